#pragma once

#include <QString>

namespace results {

// Why a server's address (a postgresql:// URL or libpq's key=value pairs) may not be used: it
// holds a password or another secret (those belong in libpq's password or service file, not in
// arguments that every process list shows), or libpq cannot read it. Empty when it may be used.
// The reason never repeats the address, which may hold the secret.
QString serverAddressRefusal(const QString &address);

// One line from libpq's message, which may run over several.
QString oneLine(const QString &message);

} // namespace results
