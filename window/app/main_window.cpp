/*
 * Builds the main window, wires its signals, and looks after the status log and the poll timing.
 * The constructor's order matters: the controls must exist before they are ordered and connected,
 * and FormCreate() comes last because it needs the controls and the level images. From then on
 * control arrives through the signals bound in connectHandlers(), and the handlers share their
 * data through S. The device and the counter are kept by reference, so both must outlive the
 * window.
 */
#include "main_window.h"

#include "image_box.h"
#include "level_images.h"
#include "paint_box.h"
#include "result_panel.h"
#include "result_panel_accessible.h"
#include "result_panel_painter.h"
#include "slider_accessible.h"
#include "text_format.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

TForm1::TForm1(device::DeviceLibrary &device, const PerfCounter &counter, QWidget *parent)
    : QWidget(parent), device_(device), counter_(counter), run_(device, counter)
{
    // Before any interface is made and cached.
    acquisition::installResultPanelAccessibility();
    installSliderAccessibility();
    LevelImages = {levelImage(0), levelImage(1)};
    createControls();
    setTabOrder();
    connectHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
    resultPanel_->setLines(nullptr); // the panel outlives the state while the window goes
}

// The static object is made on the first call and lasts until the program ends, so a window can
// keep a reference to it.
const PerfCounter &TForm1::steadyCounter()
{
    static const SteadyCounter counter;
    return counter;
}

void TForm1::connectHandlers()
{
    connect(tbRate, &QSlider::valueChanged, this, &TForm1::tbRateChange);
    connect(butStart, &QPushButton::clicked, this, &TForm1::butStartClick);
    connect(butEnd, &QPushButton::clicked, this, &TForm1::butEndClick);
    connect(Setup31kButton, &QPushButton::clicked, this, &TForm1::Setup31kButtonClick);
    connect(Setup25kButton, &QPushButton::clicked, this, &TForm1::Setup25kButtonClick);
    connect(SetupTestButton, &QPushButton::clicked, this, &TForm1::SetupTestButtonClick);
    connect(ADCTime, &QTimer::timeout, this, &TForm1::ADCTimeTimer);
    connect(ResultPaint, &PaintBox::paint, this, &TForm1::ResultPaintPaint);
    connect(DIOReadTime, &QTimer::timeout, this, &TForm1::DIOReadTimeTimer);
    // A change of choice toggles two buttons, one off and one on. Acting only on the one going on
    // gives a single DIORadioClick() per change.
    for (QRadioButton *r : {DIORadioIgnore, DIORadioInput, DIORadioOutput})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                DIORadioClick();
        });
    for (ImageBox *image : LevelImage)
        connect(image, &ImageBox::mouseDown, this, &TForm1::LevelImageMouseDown);
    connectDacSliders();
}

void TForm1::FormCreate()
{
    S.ResultLines.clear();
    S.BitImages = LevelImage;
    S.LowBitmap = QPixmap::fromImage(LevelImages[0]);
    S.HighBitmap = QPixmap::fromImage(LevelImages[1]);
    // Called by hand: the slider got its value before its signal was connected, so labRate still
    // shows its placeholder.
    tbRateChange();
    S.PerfFrequency = counter_.frequency();
    S.MsPerTick = 1000.0 / static_cast<double>(S.PerfFrequency);
    // Gives the first StampDelay() a real starting point instead of zero.
    S.LastStamp = counter_.now();
}

void TForm1::FormDestroy()
{
    S.LowBitmap = QPixmap();
    S.HighBitmap = QPixmap();
    S.ResultLines.clear();
    S.BitImages.fill(nullptr);
}

void TForm1::tbRateChange()
{
    labRate->setText(text::decimalText(tbRate->value()) + QStringLiteral(".0 Hz ADC Starts"));
}

void TForm1::LogLine(const QString &line)
{
    lbStatus->addItem(line);
}

// A timeout counts as good and logs nothing; any other code but success is logged and gives false.
bool TForm1::CheckResult(device::Result code)
{
    if (code == device::kSuccess || code == device::kTimeout)
        return true;
    LogLine(QStringLiteral("Operation ended due to error ") + text::unsignedText(code) +
            QStringLiteral(" @ ") + text::nowText());
    return false;
}

// Returns the milliseconds since the previous stamp and moves the stamp on, so a second call
// within one poll would split the interval. At 1,000,000 ticks a second, stamps of 5000 and 7500
// give 2500 ticks, or 2.5 ms.
double TForm1::StampDelay()
{
    S.PrevStamp = S.LastStamp;
    S.LastStamp = counter_.now();
    // Unsigned subtraction: a counter that wraps or steps back cannot overflow.
    const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(S.LastStamp) -
                                                 static_cast<std::uint64_t>(S.PrevStamp));
    return static_cast<double>(ticks) * S.MsPerTick;
}
