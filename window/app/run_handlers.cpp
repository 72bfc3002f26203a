// Presets and the start and end of a ring acquisition.
#include "main_window.h"
#include "text_format.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

// The three setup buttons differ only in the preset they pass here. Only the rate goes through a
// control; the other four values go straight into S, where the next start reads them.
void TForm1::applyPreset(const acquisition::Preset &preset)
{
    tbRate->setValue(preset.rate); // the slider clamps, and reports only a real move
    S.ScansPerRead = preset.scansPerRead;
    S.ChannelCount = preset.channelCount;
    S.ConfigByte19 = preset.configByte19;
    S.RingOption = preset.ringOption;
}

void TForm1::Setup31kButtonClick()
{
    applyPreset(acquisition::kPreset31k);
}
void TForm1::Setup25kButtonClick()
{
    applyPreset(acquisition::kPreset25k);
}
void TForm1::SetupTestButtonClick()
{
    applyPreset(acquisition::kPresetTest);
}

void TForm1::butStartClick()
{
    // A held device refuses the start before anything is closed or changed, and the log gives the
    // reason.
    if (deviceHeld()) {
        LogLine(QStringLiteral("Not started: ") + heldBecause_);
        return;
    }
    run_.closeAndFindDevices();
    const double elapsed = StampDelay();
    const device::Result code = run_.startRing(
        {double(tbRate->value()), S.ScansPerRead, S.ChannelCount, S.ConfigByte19, S.RingOption});
    // Copied before the result is checked, so a failed start also updates S.ConfigBlock.
    S.ConfigBlock = run_.configBlock();
    // On failure the controls and the timer stay as they were, so Start can be pressed again.
    if (!CheckResult(code))
        return;
    LogLine(QStringLiteral("Operation Started @ ") + text::nowText() + QStringLiteral(" after ") +
            text::fixedText(elapsed, 2) + QStringLiteral(" ms"));
    ScanLabel->setText(QString());
    // Restarts the count that butEndClick reports, so it covers one run.
    S.PollCount = 0;
    butEnd->setEnabled(true);
    butStart->setEnabled(false);
    tbRate->setEnabled(false);
    ADCTime->start();
    for (QPushButton *b : {Setup31kButton, Setup25kButton, SetupTestButton})
        b->setEnabled(false);
}

void TForm1::butEndClick()
{
    // Stopped before run_.end(), so that no later tick falls on an ended run.
    ADCTime->stop();
    LogLine(QStringLiteral("Operation Ended by User @ ") + text::nowText());
    LogLine(QStringLiteral("  -- after ") + text::decimalText(S.PollCount) +
            QStringLiteral(" calls to ADC_ReadData()."));
    butEnd->setEnabled(false);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget *w :
         {static_cast<QWidget *>(butStart), static_cast<QWidget *>(tbRate),
          static_cast<QWidget *>(Setup31kButton), static_cast<QWidget *>(Setup25kButton),
          static_cast<QWidget *>(SetupTestButton)})
        w->setEnabled(true);
    // Checked last, so the controls are usable again even if ending the run fails.
    CheckResult(run_.end());
}
