#include "library_file.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace cli {

QString deviceLibraryFile()
{
    // The symbol's definition, not a stub of this program, then the object that holds it.
    void *symbol = dlsym(RTLD_DEFAULT, "ADC_ReadData");
    Dl_info info{};
    if (!symbol || dladdr(symbol, &info) == 0 || !info.dli_fname)
        return QStringLiteral("unknown");
    const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
    return file.canonicalFilePath().isEmpty() ? file.filePath() : file.canonicalFilePath();
}

} // namespace cli
