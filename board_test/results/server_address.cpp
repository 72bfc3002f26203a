/*
 * Vets a PostgreSQL address before any connection is tried, and flattens libpq's messages to one
 * line. libpq's own parser splits the address, so a secret is found alike in a URL and in
 * key=value pairs.
 */
#include "server_address.h"

#include <libpq-fe.h>

#include <QRegularExpression>

#include <memory>

namespace results {

QString serverAddressRefusal(const QString &address)
{
    const QByteArray text = address.toUtf8();
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(text.constData(), &error), &PQconninfoFree);
    // libpq's own message quotes the text, which may hold the password: not shown.
    PQfreemem(error);
    if (!options)
        return QStringLiteral("the server's address is neither a postgresql:// URL nor libpq's "
                              "key=value pairs");
    // The parser lists the options libpq knows, with val null where the address gives none; a null
    // keyword ends the array.
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o) {
        // libpq marks the options that hold secrets (password, sslpassword) with '*'.
        if (o->dispchar && o->dispchar[0] == '*' && o->val && o->val[0])
            return QStringLiteral(
                       "the server's address holds a %1, which would show in the process "
                       "list: put it in libpq's password file (~/.pgpass, or the file PGPASSFILE "
                       "names) or in a service file (PGSERVICE) instead")
                .arg(QString::fromLatin1(o->keyword));
    }
    return {};
}

QString oneLine(const QString &message)
{
    // Trimming first keeps a message's final line break from leaving a trailing "; ": "a\n  b\n"
    // becomes "a; b".
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*\\n\\s*"));
    return message.trimmed().replace(lineBreaks, QStringLiteral("; "));
}

} // namespace results
