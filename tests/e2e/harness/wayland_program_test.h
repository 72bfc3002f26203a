/*
 * A googletest fixture that starts a compositor and the program for each test, with helpers that
 * read the program through its accessibility tree, trace lines and cropped screenshots. SetUp()
 * fills program, a11y and window in that order. The helpers use the optionals unchecked, so they
 * may be called only once SetUp() has filled them.
 */
#pragma once

#include "wayland_desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr Millis kWaylandWait{20000};
inline const std::string kWindowCaption = "ADC Bulk Continuous \"Ring\" E-Test";

inline void save(const QImage &image, const char *name)
{
    // Without E2E_SCREENSHOT_DIR this does nothing.
    if (const QString dir = qEnvironmentVariable("E2E_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QString::fromLatin1(name)));
}

// A fresh compositor with the real program on it, its window shown and its accessibility
// tree registered.
class WaylandProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asked before ok(), so a machine without a working compositor skips, while a missing bus
        // is a failure.
        if (!desktop.compositorRunning())
            GTEST_SKIP() << "Weston's headless compositor cannot start here: " << desktop.failure();
        ASSERT_TRUE(desktop.ok()) << desktop.failure();
        ProgramOptions options;
        options.arguments = arguments();
        // Lets the message for a missing window include what the program printed.
        options.captureStderr = true;
        program.emplace(desktop.environment(), options);
        a11y.emplace(desktop.environment());
        const auto shown = desktop.waitForWindow(kWindowCaption, kWaylandWait);
        ASSERT_TRUE(shown.has_value()) << "no window captioned " << kWindowCaption << "\n"
                                       << program->stderrText();
        window = *shown;
        ASSERT_FALSE(a11y->waitForTree(program->pid(), kWaylandWait).empty())
            << "the program did not register on the accessibility bus";
    }

    // Called from SetUp(), when the derived object is complete, so an override takes effect; a
    // call from the constructor would not reach it.
    virtual std::vector<std::string> arguments() const { return {}; }

    std::vector<AccessibleNode> tree() { return a11y->tree(program->pid()); }

    // Presses a button as an assistive tool does.
    void press(const std::string &name)
    {
        // A failed ASSERT leaves only this helper; the test body goes on after the call.
        ASSERT_TRUE(a11y->doAction(program->pid(), "push button", name)) << name;
    }

    // The label whose name starts with `prefix`, once there is one.
    std::string label(const std::string &prefix)
    {
        std::string found;
        waitUntil(
            [&] {
                // The loop does not stop at a match, so the last matching label in tree order
                // wins. After a timeout the result is empty.
                for (const std::string &name : namesWithRole(tree(), "label"))
                    if (name.starts_with(prefix))
                        found = name;
                return !found.empty();
            },
            kWaylandWait);
        return found;
    }

    // The result panel's lines as an assistive tool reads them.
    std::optional<QStringList> readings()
    {
        // A node with empty text gives a list of one empty string, unlike nullopt for no such
        // node.
        for (const AccessibleNode &n : tree())
            if (n.name == "Readings")
                return QString::fromStdString(n.text).split(u'\n');
        return std::nullopt;
    }

    std::vector<std::string> traced(const std::string &prefix)
    {
        std::vector<std::string> out;
        for (const std::string &line : program->trace())
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }

    std::optional<std::string> waitForTrace(const std::string &prefix)
    {
        return program->waitForTrace([&](const std::string &l) { return l.starts_with(prefix); },
                                     kWaylandWait);
    }

    // The window's own area on the output, cut from a screenshot.
    QImage shot() { return desktop.screenshot().copy(window.opaque); }

    // Members are destroyed in reverse order, so the program is stopped while its compositor still
    // runs.
    WaylandDesktop desktop;
    std::optional<Program> program;
    std::optional<A11yReader> a11y;
    CompositorWindow window;
};

} // namespace e2e
