/*
 * Loads a bit picture from the compiled-in resources as 32-bit RGB.
 */
#include "level_images.h"

#include <QString>

static void initResources()
{
    Q_INIT_RESOURCE(level_images);
}

QImage levelImage(int index)
{
    // A static's initialiser runs once, so the resources are registered on the first call only.
    static const bool registered = (initResources(), true);
    Q_UNUSED(registered);
    const QString path = index == 0 ? QStringLiteral(":/level_images/level_low.xpm")
                                    : QStringLiteral(":/level_images/level_high.xpm");
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}
