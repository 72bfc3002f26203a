/*
 * Formats a result code as number and meaning, for messages and tables.
 */
#include "result_code_text.h"

#include "result_meaning.h"

namespace cli {

QString resultCodeText(device::Result code)
{
    return QStringLiteral("%1 (%2)").arg(code).arg(QLatin1String(device::resultMeaning(code)));
}

} // namespace cli
