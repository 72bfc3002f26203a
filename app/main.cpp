#include "display_options.h"
#include "main_window.h"
#include "vortaq_library.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    // The window keeps its pixel geometry whatever the screen's scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    sendPixelsOverTheConnection();
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    device::VortaqLibrary library;
    TForm1 form(library);
    form.show();
    return QApplication::exec();
}
