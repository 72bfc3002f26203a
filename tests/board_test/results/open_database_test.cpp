#include "open_database.h"
#include "qt_printers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace results {
namespace {

TEST(OpenDatabase, AServerUrlIsNeverTakenForAFile)
{
    struct Case {
        const char *location;
        bool server;
    };
    const Case cases[] = {{"postgresql://127.0.0.1:1/line", true},
                          {"postgres://127.0.0.1:1/line", true},
                          {"station.sqlite", false},
                          {"./postgresql:/x.sqlite", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isServerUrl(QString::fromLatin1(c.location)), c.server) << c.location;
}

// Nothing listens on port 1: the server cannot be reached (or this build has no PostgreSQL);
// either way it is an error with its reason, and no file named after the URL appears.
TEST(OpenDatabase, AServerThatCannotBeReachedIsAnErrorNotAFile)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_THROW(
        openDatabase(QStringLiteral("postgresql://127.0.0.1:1/line"), OpenMode::CreateOrWrite),
        DatabaseError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QDir::setCurrent(before);
}

TEST(OpenDatabase, TheDefaultFileIsInTheUsersDataFolder)
{
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(defaultDatabaseFile(), QStringLiteral("/srv/data/ring-etest/results.sqlite"));
    if (wasSet)
        qputenv("XDG_DATA_HOME", saved);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace results
