#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace startup {

// Whether the user chose a widget style: "-style NAME", "-style=NAME" (either with two
// dashes) on the command line, or QT_STYLE_OVERRIDE. Qt applies that choice itself.
bool userChoseStyle(const QStringList &arguments, const QProcessEnvironment &environment);

} // namespace startup
