// Reads the ring on every tick of the 1 ms timer while a run is on.
#include "main_window.h"
#include "paint_box.h"
#include "read_pace.h"
#include "result_lines.h"
#include "result_panel_accessible.h"

#include <QLabel>
#include <QTimer>

void TForm1::ADCTimeTimer()
{
    // A direct call while the timer is stopped does no read and leaves the stamps alone.
    if (!ADCTime->isActive())
        return;
    const double elapsed = StampDelay();
    // Cleared before the read, so a code that is neither success nor timeout leaves only the lines
    // about the poll itself.
    S.ResultLines.clear();
    const acquisition::ReadEvent &read = run_.read();
    if (read.code == device::kTimeout) {
        ++S.TimeoutCount;
        S.ResultLines.append(acquisition::timeoutLine(S.TimeoutCount));
    } else if (read.code == device::kSuccess) {
        // The count is of timeouts since the last good read: two timeouts, a success and another
        // timeout show 1, not 3.
        S.TimeoutCount = 0;
        ScanLabel->setText(acquisition::scanLabelText(read.scansReported, S.ScansPerRead));
        acquisition::appendScanLines(S.ResultLines, read.samples, read.scansReported,
                                     S.ChannelCount);
    }
    // Wraps instead of overflowing after 2^31 polls.
    S.PollCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(S.PollCount) + 1u);
    S.ResultLines.append(acquisition::pollsLine(S.PollCount, elapsed));
    if (acquisition::isCaughtUp(elapsed))
        S.ResultLines.append(acquisition::caughtUpLine());
    // Drawn and announced only once the list is complete, so neither sees half a poll.
    ResultPaint->drawNow();
    acquisition::announceResultLines(ResultPaint);
}
