// Values set through the accessibility interface, as a screen reader or a switch control sets
// them, against the window with a recording device.
#include "fake_device.h"
#include "main_window.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QSlider>

#include <string>
#include <vector>

namespace {

// Returns null when the slider has no accessible interface or that interface offers no value. Qt
// keeps ownership of the result, so callers don't delete it.
QAccessibleValueInterface *valueInterface(QSlider *slider)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(slider);
    return a ? a->valueInterface() : nullptr;
}

struct DacSet {
    int channel;
    QVariant value;    // as the client sends it
    int counts;        // written and shown
    const char *label; // after the set
};

// GoogleTest calls this to print the parameter in its messages, in place of a dump of the struct's
// bytes.
void PrintTo(const DacSet &r, std::ostream *os)
{
    *os << "DAC " << r.channel << " set to " << r.value.toString().toStdString();
}

// `device` must stay above `form`: the form is built on it, and members are destroyed in reverse
// order, so the device outlives the form.
class AssistedDacSet : public ::testing::TestWithParam<DacSet> {
protected:
    FakeDevice device;
    TForm1 form{device};
};

TEST_P(AssistedDacSet, WritesOnceAndSetsTheLabelAsAUserChange)
{
    const DacSet &p = GetParam();
    QSlider *slider = p.channel == 0 ? form.DACTrack0 : form.DACTrack1;
    QLabel *label = p.channel == 0 ? form.DACLabel0 : form.DACLabel1;
    QAccessibleValueInterface *value = valueInterface(slider);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 65535);

    // The device call, label, slider and accessible value must all agree on p.counts. For 70000
    // that is 65535, so the clamp has to come before the write.
    value->setCurrentValue(p.value);
    ASSERT_EQ(device.calls.size(), 1u) << "one write per change";
    EXPECT_EQ(device.calls[0].name, "DACDirect");
    EXPECT_EQ(device.calls[0].args,
              (std::vector<std::uint64_t>{device::TargetDevice, std::uint64_t(p.channel),
                                          std::uint64_t(p.counts)}));
    EXPECT_EQ(label->text(), QString::fromLatin1(p.label));
    EXPECT_EQ(slider->value(), p.counts);
    EXPECT_EQ(value->currentValue().toInt(), p.counts);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Value),
              QString::number(p.counts));
}

// The 32768 row equals the start value, so it covers a set that changes nothing but must still
// write and replace the plain "DAC 0" text. In the fractional row 8192.4 becomes 8192, exactly
// 12.5 percent, shown as 12.
INSTANTIATE_TEST_SUITE_P(
    Values, AssistedDacSet,
    ::testing::Values(DacSet{0, 40000, 40000, "DAC 0: 61% [9C40]"},
                      DacSet{1, 255, 255, "DAC 1: 0% [00FF]"},
                      DacSet{0, 32768, 32768, "DAC 0: 50% [8000]"}, // the start position
                      DacSet{1, 8192.4, 8192, "DAC 1: 12% [2000]"},
                      DacSet{0, 70000, 65535, "DAC 0: 100% [FFFF]"}, // clamped to the range
                      DacSet{1, -5, 0, "DAC 1: 0% [0000]"}),
    [](const ::testing::TestParamInfo<DacSet> &info) {
        // Test names must be unique and made of letters, digits or underscores. Channels repeat,
        // so the row index tells them apart.
        return "Dac" + std::to_string(info.param.channel) + "Row" + std::to_string(info.index);
    });

TEST(AssistedSliderSet, RepeatedValueWritesAgainAndTheOtherChannelStays)
{
    FakeDevice device;
    TForm1 form{device};
    QAccessibleValueInterface *value = valueInterface(form.DACTrack1);
    ASSERT_NE(value, nullptr);
    value->setCurrentValue(1000);
    // The slider is already at 1000, so this second write can't come from a change of value.
    value->setCurrentValue(1000);
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[1].args, (std::vector<std::uint64_t>{device::TargetDevice, 1, 1000}));
    EXPECT_EQ(form.DACLabel0->text(), "DAC 0");
}

TEST(AssistedSliderSet, NonNumberIsIgnored)
{
    FakeDevice device;
    TForm1 form{device};
    // QVariant turns a string that isn't a number into 0, so an unchecked conversion would write 0
    // and move the slider. Staying at 32768 with no call rules that out.
    valueInterface(form.DACTrack0)->setCurrentValue(QStringLiteral("loud"));
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(form.DACTrack0->value(), 32768);
    EXPECT_EQ(form.DACLabel0->text(), "DAC 0");
}

TEST(AssistedSliderSet, RateLabelFollowsWithoutADeviceCall)
{
    FakeDevice device;
    TForm1 form{device};
    QAccessibleValueInterface *value = valueInterface(form.tbRate);
    ASSERT_NE(value, nullptr);
    // Unlike a DAC slider, the rate slider changes just its own value and label here.
    value->setCurrentValue(12345);
    EXPECT_EQ(form.tbRate->value(), 12345);
    EXPECT_EQ(form.labRate->text(), "12345.0 Hz ADC Starts");
    EXPECT_TRUE(device.calls.empty());
}

} // namespace
