/*
 * Joins the number and its meaning from vortaq::resultMeaning.
 */
#include "result_code_text.h"

namespace device {

QString resultCodeText(Result code)
{
    return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(vortaq::resultMeaning(code)));
}

} // namespace device
