#include "counting_library.h"
#include "main_window.h"
#include "monitor_opener.h"
#include "vortaq_library.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    // The window keeps its pixel geometry whatever the screen's scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("monitor"), QStringLiteral("Open the Stream Monitor too.")});
    parser.addOption({QStringLiteral("ramp-channel"),
                      QStringLiteral("Check the reference ramp on this channel (0 to 15)."),
                      QStringLiteral("channel")});
    parser.process(app);
    bool rampOk = true;
    const int ramp = parser.value(QStringLiteral("ramp-channel")).toInt(&rampOk);
    if (parser.isSet(QStringLiteral("ramp-channel")) && (!rampOk || ramp < 0 || ramp > 15)) {
        qCritical("--ramp-channel takes a channel from 0 to 15");
        return 2;
    }

    device::VortaqLibrary library;
    device::CountingLibrary counting(library); // the monitor shows every failing result
    TForm1 form(counting);
    if (parser.isSet(QStringLiteral("ramp-channel")))
        form.run().setRampChannel(ramp);
    // Until the library's location is looked up, the name the loader is asked for.
    MonitorOpener opener(form, &counting, QStringLiteral("libvortaq.so"));
    form.show();
    if (parser.isSet(QStringLiteral("monitor")))
        opener.open();
    return QApplication::exec();
}
