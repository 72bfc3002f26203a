#include "display_options.h"

#include <QByteArray>
#include <QtGlobal>

void sendPixelsOverTheConnection()
{
    // Qt's X11 platform reads this once, when it connects.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}
