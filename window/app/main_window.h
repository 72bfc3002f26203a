#pragma once

#include "acquisition_run.h"
#include "device_library.h"
#include "form_state.h"
#include "perf_counter.h"
#include "presets.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;
class QRegion;
class QSlider;
class QTimer;
class Anchors;
class ImageBox;
class PaintBox;
namespace acquisition {
class ResultPanel;
class ResultPanelPainter;
} // namespace acquisition

// The one window of the program. Controls and state are public and named as in the
// layout, so the handler files beside this one and the tests reach them by name.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(device::DeviceLibrary &device, const PerfCounter &counter = steadyCounter(),
                    QWidget *parent = nullptr);
    ~TForm1() override;

    static const PerfCounter &steadyCounter();

    // The run behind the start, the polls and the end; other views listen to it.
    acquisition::AcquisitionRun &run() { return run_; }

    FormState S;

    QLabel *Label1 = nullptr;
    QSlider *tbRate = nullptr;
    QLabel *labRate = nullptr;
    QPushButton *butStart = nullptr;
    QPushButton *butEnd = nullptr;
    QLabel *ScanLabel = nullptr;
    PaintBox *ResultPaint = nullptr;
    QLabel *Label11 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label12 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QListWidget *lbStatus = nullptr;
    QPushButton *Setup31kButton = nullptr;
    QPushButton *Setup25kButton = nullptr;
    QPushButton *SetupTestButton = nullptr;

    QRadioButton *DIORadioIgnore = nullptr;
    QRadioButton *DIORadioInput = nullptr;
    QRadioButton *DIORadioOutput = nullptr;
    std::array<QLabel *, 8> BitLabels{};    // Label3 to Label10, bit 0 first
    std::array<ImageBox *, 8> LevelImage{}; // LevelImage0 to LevelImage7

    QLabel *DACLabel0 = nullptr;
    QLabel *DACLabel1 = nullptr;
    QSlider *DACTrack0 = nullptr;
    QSlider *DACTrack1 = nullptr;

    QTimer *ADCTime = nullptr;
    QTimer *DIOReadTime = nullptr;
    std::array<QImage, 2> LevelImages; // image list: 0 low, 1 high

    // Main window and status log
    void FormCreate();
    void FormDestroy();
    void tbRateChange();
    void LogLine(const QString &text);
    bool CheckResult(device::Result code);
    double StampDelay();

    // Acquisition
    void butStartClick();
    void butEndClick();
    void Setup31kButtonClick();
    void Setup25kButtonClick();
    void SetupTestButtonClick();
    void ADCTimeTimer();
    // `changed`, when given, receives the part of the panel the drawing changed.
    void ResultPaintPaint(QPainter &painter, QRegion *changed = nullptr);

    // Digital port A
    void DIORadioClick();
    void DIOReadTimeTimer();
    void LevelImageMouseDown(ImageBox *sender);
    void UpdateLevelImages(std::uint32_t mask);

    // Analog outputs
    void DACTrack0Change();
    void DACTrack1Change();

    // Another user of the device (the board test) holds it: Start only logs `why`, the port
    // and the outputs make no call. Releasing puts the outputs and port A back as shown.
    void holdDevice(const QString &why);
    void releaseDevice();
    bool deviceHeld() const { return !heldBecause_.isEmpty(); }

private:
    void createControls();
    void createGroupBox1();
    void createGroupBox2();
    void createTimers();
    void connectHandlers();
    void connectDacSliders();
    void setTabOrder();
    void applyPreset(const acquisition::Preset &preset);

    device::DeviceLibrary &device_;
    const PerfCounter &counter_;
    QString heldBecause_;
    acquisition::AcquisitionRun run_;
    acquisition::ResultPanel *resultPanel_ = nullptr;
    std::unique_ptr<acquisition::ResultPanelPainter> resultPainter_; // glyphs kept between polls
};
