#pragma once

#include "x_session.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {

inline const std::string kCaption = "ADC Bulk Continuous \"Ring\" E-Test";

// A fresh desktop with the real program on it, its window found by caption.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() = default;
    // The one program of the desktop, started with these options: a second program beside it
    // would show a window of the same caption, and which of the two is found would be a race.
    explicit ProgramTest(const ProgramOptions &options) : program(desktop, options) {}

    void SetUp() override
    {
        ASSERT_TRUE(desktop.ok()) << "Xvfb and dbus-daemon must be installed";
        ASSERT_TRUE(x.ok());
        window = x.waitForWindow(kCaption, Millis(15000));
        ASSERT_NE(window, 0u) << "no window captioned " << kCaption;
    }

    Desktop desktop;
    Program program{desktop};
    XClient x{desktop};
    A11yReader a11y{desktop};
    unsigned long window = 0;
};

} // namespace e2e
