// Reads the ring on every tick of the 1 ms timer while a run is on.
#include "main_window.h"
#include "paint_box.h"
#include "result_lines.h"
#include "result_panel_accessible.h"

#include <QLabel>
#include <QTimer>

#include <vector>

namespace {

constexpr double kReadTimeoutSeconds = 0.4;

} // namespace

void TForm1::ADCTimeTimer()
{
    if (!ADCTime->isActive())
        return;
    const double elapsed = StampDelay();
    S.ResultLines.clear();
    std::uint32_t scans = static_cast<std::uint32_t>(S.ScansPerRead);
    // Sized from the run's settings, never from what the library reports; zeroed so a read
    // that claims success without writing shows zeros rather than garbage.
    std::vector<double> samples(static_cast<std::size_t>(S.ScansPerRead) *
                                static_cast<std::size_t>(S.ChannelCount));
    const device::Result code = device_.ADC_ReadData(device::TargetDevice, S.ConfigBlock.data(),
                                                     &scans, samples.data(), kReadTimeoutSeconds);
    if (code == device::kTimeout) {
        ++S.TimeoutCount;
        S.ResultLines.append(acquisition::timeoutLine(S.TimeoutCount));
    } else if (code == device::kSuccess) {
        S.TimeoutCount = 0;
        ScanLabel->setText(acquisition::scanLabelText(scans, S.ScansPerRead));
        acquisition::appendScanLines(S.ResultLines, samples, scans, S.ChannelCount);
    }
    // Wraps instead of overflowing after 2^31 polls.
    S.PollCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(S.PollCount) + 1u);
    S.ResultLines.append(acquisition::pollsLine(S.PollCount, elapsed));
    if (acquisition::isCaughtUp(elapsed))
        S.ResultLines.append(acquisition::caughtUpLine());
    ResultPaint->repaint();
    acquisition::announceResultLines(ResultPaint);
}
