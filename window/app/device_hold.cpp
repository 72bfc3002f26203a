// The device lent to another user of it, and taken back.
#include "main_window.h"

void TForm1::holdDevice(const QString &why)
{
    heldBecause_ = why.isEmpty() ? QStringLiteral("the device is in use") : why;
}

void TForm1::releaseDevice()
{
    heldBecause_.clear();
    DACTrack0Change();
    DACTrack1Change();
    DIORadioClick();
}
