/*
 * Looks for a style choice in the environment first, then in the arguments after the program name.
 */
#include "style_choice.h"

namespace startup {

bool userChoseStyle(const QStringList &arguments, const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_STYLE_OVERRIDE")).isEmpty())
        return true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Drops one dash of two, so "--style=Fusion" is compared as "-style=Fusion".
        const QStringView option = a.startsWith(u"--") ? QStringView(a).mid(1) : QStringView(a);
        if ((option == u"-style" && i + 1 < arguments.size()) || option.startsWith(u"-style="))
            return true;
    }
    return false;
}

} // namespace startup
