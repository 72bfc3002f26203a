/*
 * Drives the window's start, end and preset handlers against a fake device and a hand-moved
 * counter, then compares the device calls, the settings in form.S, the log lines and the state of
 * the controls. The form, device, counter and log() come from the fixture, which GoogleTest builds
 * anew for each TEST_F, so nothing carries over between tests. Inside a test the form keeps its
 * state, so looped rows build on the rows before them. A run goes from idle to running on a start
 * that succeeds or times out, and back to idle on end.
 */
#include "block_builder.h"
#include "qt_printers.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

using Block = std::vector<std::uint8_t>;

// The configuration block of each setting, byte for byte.
const Block kStartupBlock{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 5, 0xF0, 0, 0};
const Block k31kBlock{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 5, 0x20, 0, 0};
// The three blocks differ only at index 18, which follows the channel count as (count - 1) in the
// high four bits: 16 channels give 0xF0, 3 give 0x20 and 9 give 0x80.
const Block k25kAndTestBlock{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 5, 0x80, 0, 0};

class RunControlTest : public WindowFixture {
protected:
    // enabled state of start, end, rate, the three presets, and the poll timer
    std::vector<bool> controls() const
    {
        // The order must match idle and running below, because the vectors are compared element by
        // element.
        return {form.butStart->isEnabled(),       form.butEnd->isEnabled(),
                form.tbRate->isEnabled(),         form.Setup31kButton->isEnabled(),
                form.Setup25kButton->isEnabled(), form.SetupTestButton->isEnabled(),
                form.ADCTime->isActive()};
    }
    // Idle and running are exact opposites in all seven places: a run locks the start button, the
    // rate and the presets, and turns on the end button and the poll timer.
    const std::vector<bool> idle{true, false, true, true, true, true, false};
    const std::vector<bool> running{false, true, false, false, false, false, true};
};

TEST_F(RunControlTest, PresetsSetTheSettingsAndTheRate)
{
    const struct {
        void (TForm1::*click)();
        int rate, scans, channels, byte19, option;
        const char *label;
    } presets[] = {
        {&TForm1::SetupTestButtonClick, 360, 5000, 9, 0, 5, "360.0 Hz ADC Starts"},
        {&TForm1::Setup25kButtonClick, 25000, 5000, 9, 0, 5, "25000.0 Hz ADC Starts"},
        {&TForm1::Setup31kButtonClick, 30722, 6144, 3, 0, 6, "30722.0 Hz ADC Starts"},
    };
    // One form serves all rows. The 31k row comes last because the slider already stands at 30722
    // at creation; after 25000 it has to move, so the label is written again.
    for (const auto &p : presets) {
        (form.*p.click)();
        EXPECT_EQ(form.tbRate->value(), p.rate);
        EXPECT_EQ(form.labRate->text(), p.label);
        EXPECT_EQ(form.S.ScansPerRead, p.scans);
        EXPECT_EQ(form.S.ChannelCount, p.channels);
        EXPECT_EQ(form.S.ConfigByte19, p.byte19);
        EXPECT_EQ(form.S.RingOption, p.option);
    }
    // Presets change only settings and controls; the device first hears of them at the next start.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(RunControlTest, RateLabelChangesOnlyWhenThePresetMovesTheSlider)
{
    form.labRate->setText("untouched");
    form.Setup31kButtonClick(); // already at 30722
    EXPECT_EQ(form.labRate->text(), "untouched");
    form.tbRate->setValue(1234); // as a user's move
    EXPECT_EQ(form.labRate->text(), "1234.0 Hz ADC Starts");
    // The move from 1234 to the maximum 30722 is still a change of value, so the label follows
    // with the clamped rate and not with 99999.
    form.tbRate->setValue(99999); // clamped by the slider
    EXPECT_EQ(form.labRate->text(), "30722.0 Hz ADC Starts");
}

TEST_F(RunControlTest, ConfigurationBlockForEachSetting)
{
    const struct {
        void (TForm1::*click)();
        // The null row has to stay first: it tests the settings the form was created with, and a
        // preset clicked earlier would have replaced them.
        const Block &block;
    } cases[] = {{nullptr, kStartupBlock},
                 {&TForm1::Setup31kButtonClick, k31kBlock},
                 {&TForm1::Setup25kButtonClick, k25kAndTestBlock},
                 {&TForm1::SetupTestButtonClick, k25kAndTestBlock}};
    for (const auto &c : cases) {
        if (c.click)
            (form.*c.click)();
        // Forgets the calls of the earlier rows, so that exactly one ring start can be expected
        // below.
        device.calls.clear();
        form.butStartClick();
        const auto starts = device.callsOf("ADC_FullStartRing");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].config, c.block);
        EXPECT_EQ(Block(form.S.ConfigBlock.begin(), form.S.ConfigBlock.end()), c.block);
        // Ends the run so that the next row clicks its preset and starts from idle.
        form.butEndClick();
    }
}

TEST(ConfigBlock, ByteNineteenTakesTheLowByte)
{
    // 0x1234 does not fit in one byte, so 0x34 is kept and the high part must not spill into index
    // 18, which stays 0 for one channel.
    const auto block = acquisition::buildConfigBlock(1, 0x1234);
    EXPECT_EQ(block[18], 0x00);
    EXPECT_EQ(block[19], 0x34);
}

TEST_F(RunControlTest, StartCallsTheDeviceInOrderAndSwitchesToRunning)
{
    form.SetupTestButtonClick();
    // The log is expected to show 12346.00, which is 12345.678 rounded to five significant digits
    // and then printed with two decimals. Plain two-decimal formatting would give 12345.68.
    counter.ticks += 123'456'780; // 12345.678 ms after creation
    form.butStartClick();

    std::vector<std::string> expected;
    // Device numbers 0 to 31 are closed before the devices are listed and the ring is started,
    // which makes 34 calls in a successful start.
    for (int i = 0; i < 32; ++i)
        expected.push_back("CloseDevice");
    expected.push_back("GetDevices");
    expected.push_back("ADC_FullStartRing");
    EXPECT_EQ(device.names(), expected);
    for (std::uint64_t i = 0; i < 32; ++i)
        EXPECT_EQ(device.calls[i].args, std::vector<std::uint64_t>{i});
    const FakeDevice::Call &start = device.calls.back();
    // The second argument is the length of the configuration block, 21 bytes, and the last is the
    // ring option 5 chosen by the test preset.
    EXPECT_EQ(start.args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 21, 0x4000000, 5}));
    EXPECT_EQ(start.text, ":NONE:");
    EXPECT_EQ(start.number, 360.0);

    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Operation Started @ "));
    EXPECT_TRUE(lines[0].endsWith(" after 12346.00 ms")) << lines[0].toStdString();
    EXPECT_EQ(controls(), running);
    EXPECT_EQ(form.ScanLabel->text(), "");
}

TEST_F(RunControlTest, StartResetsPollsButKeepsTimeOuts)
{
    // Nonzero values are planted in both counters, so a reset can be told from a counter that was
    // 0 anyway.
    form.S.PollCount = 41;
    form.S.TimeoutCount = 7;
    form.ScanLabel->setText("2/2 scans");
    form.butStartClick();
    EXPECT_EQ(form.S.PollCount, 0);
    EXPECT_EQ(form.S.TimeoutCount, 7);
    EXPECT_EQ(form.ScanLabel->text(), "");
}

TEST_F(RunControlTest, ATimeOutFromTheRingStartCountsAsStarted)
{
    device.results["ADC_FullStartRing"] = 1460;
    form.butStartClick();
    EXPECT_EQ(controls(), running);
    EXPECT_TRUE(log().at(0).startsWith("Operation Started @ "));
}

TEST_F(RunControlTest, FailedStartLogsOneErrorAndStaysIdle)
{
    // The last code is the largest 32-bit value; it would print as -1 if the result were treated
    // as signed.
    for (device::Result code : {87u, 170u, 4294967295u}) {
        device.calls.clear();
        form.lbStatus->clear();
        device.results["ADC_FullStartRing"] = code;
        form.butStartClick();
        EXPECT_EQ(device.names().back(), "ADC_FullStartRing");
        // 32 closes, one device listing and the failed ring start: a failure adds no further call,
        // not even one to end the ring.
        EXPECT_EQ(device.calls.size(), 34u);
        const QStringList lines = log();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(
            lines[0].startsWith(QStringLiteral("Operation ended due to error %1 @ ").arg(code)))
            << lines[0].toStdString();
        EXPECT_EQ(controls(), idle) << code;
        // The block is all zeros at creation, so finding the start-up bytes after the first
        // failure shows they were filled in before the device answered.
        EXPECT_EQ(Block(form.S.ConfigBlock.begin(), form.S.ConfigBlock.end()), kStartupBlock)
            << "the block is rebuilt before the start";
    }
}

TEST_F(RunControlTest, EndLogsThePollsAndGoesIdleThenEndsTheRing)
{
    form.butStartClick();
    form.S.PollCount = 17;
    // Drops the calls made by the start, leaving only those of the end handler to compare.
    device.calls.clear();
    form.butEndClick();
    EXPECT_EQ(device.names(), std::vector<std::string>{"ADC_BulkContinuousEnd"});
    EXPECT_EQ(device.calls[0].args, (std::vector<std::uint64_t>{0xFFFFFFFDu, 0}));
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("Operation Ended by User @ "));
    EXPECT_EQ(lines[2], "  -- after 17 calls to ADC_ReadData().");
    EXPECT_EQ(controls(), idle);
}

TEST_F(RunControlTest, FailedEndLogsTheErrorAfterTheEndLinesAndStaysIdle)
{
    form.butStartClick();
    device.results["ADC_BulkContinuousEnd"] = 21;
    form.butEndClick();
    const QStringList lines = log();
    // One line from the start, two from the end and then the error. The end lines are therefore
    // logged before the result of ending the ring is checked, and a failure there does not bring
    // the running state back.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("Operation Ended by User @ "));
    EXPECT_EQ(lines[2], "  -- after 0 calls to ADC_ReadData().");
    EXPECT_TRUE(lines[3].startsWith("Operation ended due to error 21 @ "));
    EXPECT_EQ(controls(), idle);
}

TEST_F(RunControlTest, ALaterStartReportsTheTimeSinceThePreviousStamp)
{
    form.butStartClick();
    form.butEndClick();
    // The fake counter stands still from the first start through the end, so the 159,600 ticks, at
    // 10,000 per millisecond, are the whole delay.
    counter.ticks += 159'600; // 15.96 ms
    form.butStartClick();
    EXPECT_TRUE(log().last().endsWith(" after 15.96 ms")) << log().last().toStdString();
}

// The tests above call the handlers directly; this one goes through the buttons, so it also covers
// the signal connections. QPushButton::click() does nothing on a disabled button, so the click on
// end works only because the start enabled it.
TEST_F(RunControlTest, ButtonClicksReachTheHandlers)
{
    form.butStart->click();
    EXPECT_EQ(controls(), running);
    form.butEnd->click();
    EXPECT_EQ(controls(), idle);
    form.SetupTestButton->click();
    EXPECT_EQ(form.S.ScansPerRead, 5000);
    EXPECT_EQ(form.tbRate->value(), 360);
}

} // namespace
