// Port A: leave alone, watch as inputs, or drive as outputs.
#include "image_box.h"
#include "main_window.h"
#include "port_words.h"

#include <QRadioButton>
#include <QTimer>

using digital_io::kAllBits;
using digital_io::kAllInputs;
using digital_io::kAllOutputs;

void TForm1::DIORadioClick()
{
    if (deviceHeld())
        return; // applied when the device is released
    if (DIORadioInput->isChecked()) {
        std::uint8_t outputMask = kAllInputs;
        device_.DIO_ConfigureMasked(device::TargetDevice, &outputMask, nullptr, nullptr, 0, 0,
                                    0); // result ignored
        S.DIOFirstRead = true;
        DIOReadTime->start();
        DIOReadTimeTimer();
    } else if (DIORadioOutput->isChecked()) {
        DIOReadTime->stop();
        std::uint8_t outputMask = kAllOutputs;
        S.DIOBits = kAllBits;
        device_.DIO_ConfigureMasked(device::TargetDevice, &outputMask, nullptr, &S.DIOBits, 0, 0,
                                    0); // result ignored
        UpdateLevelImages(kAllBits);
    } else {
        // Leave the device as it is; only the pictures go blank.
        DIOReadTime->stop();
        for (ImageBox *image : S.BitImages)
            image->clear();
    }
}

void TForm1::DIOReadTimeTimer()
{
    if (deviceHeld())
        return;
    const std::uint32_t old = S.DIOBits;
    // The word always holds a value, so a failed read that writes nothing leaves the old one.
    device_.DIO_ReadAll(device::TargetDevice, &S.DIOBits); // result ignored
    std::uint32_t changed = S.DIOBits ^ old;
    if (S.DIOFirstRead) {
        changed = kAllBits;
        S.DIOFirstRead = false;
    }
    UpdateLevelImages(changed);
}

void TForm1::LevelImageMouseDown(ImageBox *sender)
{
    if (!DIORadioOutput->isChecked() || sender == nullptr || deviceHeld())
        return;
    if (sender->Tag < 0 || sender->Tag >= static_cast<int>(S.BitImages.size()))
        return; // only the eight bit pictures carry a bit
    const std::uint32_t mask = 1u << sender->Tag;
    S.DIOBits ^= mask;
    device_.DIO_WriteAll(device::TargetDevice, &S.DIOBits); // result ignored
    UpdateLevelImages(mask);
}

void TForm1::UpdateLevelImages(std::uint32_t mask)
{
    for (std::size_t bit = 0; bit < S.BitImages.size(); ++bit) {
        const std::uint32_t bitMask = 1u << bit;
        if (mask & bitMask)
            S.BitImages[bit]->setPixmap((S.DIOBits & bitMask) ? S.HighBitmap : S.LowBitmap);
    }
}
