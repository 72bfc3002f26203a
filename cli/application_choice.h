#pragma once

#include <QCoreApplication>

#include <memory>

namespace cli {

// The application the arguments need: Qt's GUI one, on the offscreen platform, when they ask
// for a PDF report (its text needs fonts, never a display); the core one otherwise.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);

} // namespace cli
