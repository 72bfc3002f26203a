#pragma once

#include "database.h"
#include "postgres_server.h"
#include "qt_printers.h"
#include "server_database.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace results {

// A test against the line's own PostgreSQL: a server of the test's own with the database
// `line` owned by the role `station`, whose password only libpq's password file holds
// (PGPASSFILE); skipped, saying why, where the server cannot start.
class LineServerTest : public ::testing::Test {
protected:
    static constexpr const char *kPassword = "Pw-31b-never-shown";

    void SetUp() override
    {
        server = std::make_unique<pg_test::PostgresServer>();
        if (!server->refusal().empty())
            GTEST_SKIP() << "no PostgreSQL server here: " << server->refusal();
        ASSERT_EQ(server->createRole("station", kPassword), "");
        ASSERT_EQ(server->createDatabase("line", "station"), "");
        passwordFile = server->folder() + "/pgpass";
        {
            std::ofstream out(passwordFile);
            out << "*:*:*:station:" << kPassword << "\n";
        }
        chmod(passwordFile.c_str(), 0600); // libpq ignores a file others may read
        setenv("PGPASSFILE", passwordFile.c_str(), 1);
    }

    QString url() const { return QString::fromStdString(server->url("line", "station")); }
    std::unique_ptr<Database> line() const { return openServerDatabase(url()); }
    QString stationFile(const char *name) const
    {
        return QString::fromStdString(server->folder() + "/" + name + ".sqlite");
    }

    std::unique_ptr<pg_test::PostgresServer> server;
    std::string passwordFile;
};

} // namespace results
