#pragma once

#include "recording_fixture.h"

#include <cstddef>
#include <string>

namespace recorder_test {

// A tmpfs of `bytes` mounted on a fresh folder: a disk that fills within seconds. It is mounted
// in a mount namespace of this thread's own, made private, so that no mount outlives the test
// process, not even one that crashed, and none is seen outside it; threads and child processes
// started afterwards see it. Unmounted when it goes. Needs the right to mount (root, or
// CAP_SYS_ADMIN); without it refusal() says why and the test skips.
class SmallTmpfs {
public:
    explicit SmallTmpfs(std::size_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return mounted_; }
    const std::string &refusal() const { return refusal_; }
    std::string file(const std::string &name) const { return mountPoint_.file(name); }

private:
    TempFolder mountPoint_;
    bool mounted_ = false;
    std::string refusal_;
};

} // namespace recorder_test
