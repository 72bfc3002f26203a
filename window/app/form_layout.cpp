// Creates every control of the main window at its design-time place and size.
#include "anchors.h"
#include "fixed_height_delegate.h"
#include "image_box.h"
#include "main_window.h"
#include "paint_box.h"
#include "result_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <vortaq/scales.h>

namespace {

// The size all the rectangles below were laid out for. It goes to both resize() and Anchors, so a
// change here also means going over the rectangles.
constexpr QSize kFormSize{711, 761};
// Left edges inside GroupBox1, indexed by bit. Bit 0 at 344 is rightmost and bit 7 at 118
// leftmost, so the row reads like a binary number. The columns are 32 pixels apart, except the
// last gap of 34.
constexpr int kBitLeft[8] = {344, 312, 280, 248, 216, 184, 152, 118};

// The geometry is relative to the parent, which also owns the widget, so nothing made here is
// deleted by hand. W needs a constructor that takes just the parent.
template <typename W> W *place(QWidget *parent, const char *name, QRect geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

QLabel *label(QWidget *parent, const char *name, QRect geometry, const QString &text, bool wrap)
{
    auto *l = place<QLabel>(parent, name, geometry);
    l->setText(text);
    l->setWordWrap(wrap);
    // QLabel centres vertically by default; this starts the text at the top of its rectangle.
    // Callers that want another alignment set it afterwards.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, QRect geometry, const QString &text)
{
    auto *b = place<QPushButton>(parent, name, geometry);
    b->setText(text);
    return b;
}

QSlider *slider(QWidget *parent, const char *name, QRect geometry, int min, int max, int pos,
                int page, int tick, QSlider::TickPosition ticks)
{
    auto *s = place<QSlider>(parent, name, geometry);
    s->setOrientation(Qt::Horizontal);
    // The range has to come before the value: a new slider runs from 0 to 99 and would cut a
    // position such as 30722 down to 99.
    s->setRange(min, max);
    s->setValue(pos);
    s->setPageStep(page);
    s->setTickInterval(tick);
    s->setTickPosition(ticks);
    return s;
}

} // namespace

// Has to run before setTabOrder() and connectHandlers(), which use the pointers set here. No
// signal is connected yet, so the initial values and checks trigger no handler. Creation order is
// also stacking order: GroupBox1 starts at y 216, inside Label11's 200 to 233, and covers the
// label's lower part because it is made later.
void TForm1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ADC Bulk Continuous \"Ring\" E-Test"));
    QFont font(QStringLiteral("MS Sans Serif"));
    // Pixels rather than points keep the text in proportion to the fixed rectangles at any screen
    // resolution.
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    move(287, 290);
    resize(kFormSize);

    Label1 = label(this, "Label1", {16, 24, 447, 17},
                   QStringLiteral("Use slider to set rate of ADC Clock (this program uses "
                                  "timer-scan-start)."),
                   true);
    tbRate =
        slider(this, "tbRate", {8, 43, 217, 41}, 1, 30722, 30722, 50, 1000, QSlider::TicksBelow);
    labRate = label(this, "labRate", {224, 51, 295, 16}, QStringLiteral("labRate"), false);
    butStart = button(this, "butStart", {8, 86, 217, 25},
                      QStringLiteral("Start Continuous Process Timed"));
    butEnd =
        button(this, "butEnd", {8, 111, 217, 25}, QStringLiteral("End Continuous Acquisition"));
    butEnd->setEnabled(false);
    ScanLabel = label(this, "ScanLabel", {8, 168, 217, 17}, QString(), false);
    // One widget under two pointers: resultPanel_ keeps the derived type for setLines(),
    // ResultPaint is the PaintBox the handlers use. The panel gets the address of S.ResultLines,
    // not a copy. Its 513 pixels hold 32 bands of 16 and one pixel more.
    resultPanel_ = place<acquisition::ResultPanel>(this, "ResultPaint", {8, 192, 217, 513});
    resultPanel_->setLines(&S.ResultLines);
    ResultPaint = resultPanel_;
    Label11 = label(this, "Label11", {240, 200, 447, 33},
                    QStringLiteral("Click output bits to change them. Inputs update on a 10Hz "
                                   "timer."),
                    true);
    GroupBox1 = place<QGroupBox>(this, "GroupBox1", {240, 216, 447, 73});
    GroupBox1->setTitle(QStringLiteral(" DIO Port A "));
    Label12 = label(this, "Label12", {240, 296, 447, 33},
                    QStringLiteral("Use these sliders to control the DACs."), true);
    GroupBox2 = place<QGroupBox>(this, "GroupBox2", {240, 312, 447, 97});
    GroupBox2->setTitle(QStringLiteral(" DACs "));
    lbStatus = place<QListWidget>(this, "lbStatus", {240, 432, 447, 273});
    // Lets the view measure one row and reuse the result, which suits the fixed row height set by
    // the delegate.
    lbStatus->setUniformItemSizes(true);
    // The list does not take ownership of a delegate, so passing it as the parent is what gets the
    // delegate deleted.
    lbStatus->setItemDelegate(new FixedHeightDelegate(13, lbStatus));
    Setup31kButton =
        button(this, "Setup31kButton", {536, 48, 145, 25}, QStringLiteral("Do 30722 Hz Setup"));
    Setup25kButton =
        button(this, "Setup25kButton", {536, 80, 145, 25}, QStringLiteral("Do 25k Hz Setup"));
    SetupTestButton =
        button(this, "SetupTestButton", {536, 112, 145, 25}, QStringLiteral("Do Test Setup"));
    createGroupBox1();
    createGroupBox2();
    createTimers();

    auto *anchors = new Anchors(this, kFormSize);
    // The casts give the braced list one element type. Controls not registered here, such as the
    // buttons and ScanLabel, keep their rectangles, as the form has no layout manager.
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(tbRate),
                       static_cast<QWidget *>(labRate), static_cast<QWidget *>(Label11),
                       static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(Label12),
                       static_cast<QWidget *>(GroupBox2)})
        anchors->add(w, Anchors::Right);
    anchors->add(ResultPaint, Anchors::Bottom);
    anchors->add(lbStatus, Anchors::Right | Anchors::Bottom);
}

// Coordinates are relative to GroupBox1. The three radio buttons exclude each other because they
// share that parent.
void TForm1::createGroupBox1()
{
    DIORadioIgnore = place<QRadioButton>(GroupBox1, "DIORadioIgnore", {8, 16, 105, 17});
    DIORadioIgnore->setText(QStringLiteral("Leave Alone"));
    // Checked before the handlers are connected, so opening the window does not run
    // DIORadioClick().
    DIORadioIgnore->setChecked(true);
    DIORadioInput = place<QRadioButton>(GroupBox1, "DIORadioInput", {8, 32, 105, 17});
    DIORadioInput->setText(QStringLiteral("Input"));
    DIORadioOutput = place<QRadioButton>(GroupBox1, "DIORadioOutput", {8, 48, 105, 17});
    DIORadioOutput->setText(QStringLiteral("Output"));
    for (int bit = 0; bit < 8; ++bit) {
        const QByteArray labelName = "Label" + QByteArray::number(bit + 3);
        const QByteArray imageName = "LevelImage" + QByteArray::number(bit);
        BitLabels[bit] = label(GroupBox1, labelName.constData(), {kBitLeft[bit], 16, 25, 16},
                               QString::number(bit), false);
        BitLabels[bit]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        LevelImage[bit] =
            place<ImageBox>(GroupBox1, imageName.constData(), {kBitLeft[bit], 32, 24, 24});
        // LevelImageMouseDown() turns the tag into the bit to flip: tag 3 gives the mask 1 << 3 =
        // 8.
        LevelImage[bit]->Tag = bit;
    }
}

void TForm1::createGroupBox2()
{
    DACLabel0 = label(GroupBox2, "DACLabel0", {8, 16, 81, 41}, QStringLiteral("DAC 0"), true);
    DACLabel1 = label(GroupBox2, "DACLabel1", {8, 48, 81, 41}, QStringLiteral("DAC 1"), true);
    for (QLabel *l : {DACLabel0, DACLabel1})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The handlers narrow the position to 16 bits, so the maximum must stay within 65535. One page
    // step up from the start goes from 32768 to 36864.
    DACTrack0 = slider(GroupBox2, "DACTrack0", {88, 8, 351, 41}, 0, vortaq::kDacMaxCounts, 32768,
                       4096, 4096, QSlider::TicksBothSides);
    DACTrack1 = slider(GroupBox2, "DACTrack1", {88, 48, 351, 41}, 0, vortaq::kDacMaxCounts, 32768,
                       4096, 4096, QSlider::TicksBothSides);
    // The sliders are placed relative to the group box, so they need anchors of their own, based
    // on its size before any resizing.
    auto *anchors = new Anchors(GroupBox2, GroupBox2->size());
    anchors->add(DACTrack0, Anchors::Right);
    anchors->add(DACTrack1, Anchors::Right);
}

// Both timers are created stopped. DIORadioClick() starts and stops DIOReadTime.
void TForm1::createTimers()
{
    ADCTime = new QTimer(this);
    ADCTime->setObjectName(QStringLiteral("ADCTime"));
    ADCTime->setInterval(1);
    // The default coarse type may shift timeouts to group wakeups; this asks for millisecond
    // accuracy.
    ADCTime->setTimerType(Qt::PreciseTimer);
    DIOReadTime = new QTimer(this);
    DIOReadTime->setObjectName(QStringLiteral("DIOReadTime"));
    // 100 ms is the 10 Hz promised by the text of Label11.
    DIOReadTime->setInterval(100);
}

void TForm1::setTabOrder()
{
    // Focus order of the form: start, end, status log, rate, port A, DACs, presets.
    QWidget *const order[] = {butStart,       butEnd,         lbStatus,       tbRate,
                              DIORadioIgnore, DIORadioInput,  DIORadioOutput, DACTrack0,
                              DACTrack1,      Setup31kButton, Setup25kButton, SetupTestButton};
    // Each call links one pair, so the 12 controls take 11 calls, made front to back because later
    // links build on earlier ones. The QWidget:: prefix is needed as this method hides the static
    // function of the same name.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(labRate),
                       static_cast<QWidget *>(ScanLabel), static_cast<QWidget *>(ResultPaint),
                       static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox2)})
        w->setFocusPolicy(Qt::NoFocus);
}
