// The two DAC sliders write their position straight to the device.
#include "dac_label.h"
#include "main_window.h"
#include "slider_notifier.h"

#include <QLabel>
#include <QSlider>

namespace {

void writeDac(device::DeviceLibrary &device, bool held, std::uint32_t channel,
              const QSlider *slider, QLabel *label)
{
    // The position, not the value: during a slider action the value still lags behind.
    const auto counts = static_cast<std::uint16_t>(slider->sliderPosition());
    if (!held) // written when the device is released
        device.DACDirect(device::TargetDevice, channel, counts); // result ignored
    label->setText(analog_out::dacLabelText(static_cast<int>(channel), counts));
}

} // namespace

void TForm1::connectDacSliders()
{
    connect(new SliderNotifier(DACTrack0), &SliderNotifier::changed, this,
            &TForm1::DACTrack0Change);
    connect(new SliderNotifier(DACTrack1), &SliderNotifier::changed, this,
            &TForm1::DACTrack1Change);
}

void TForm1::DACTrack0Change()
{
    writeDac(device_, deviceHeld(), 0, DACTrack0, DACLabel0);
}
void TForm1::DACTrack1Change()
{
    writeDac(device_, deviceHeld(), 1, DACTrack1, DACLabel1);
}
