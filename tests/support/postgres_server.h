#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace pg_test {

// A real PostgreSQL server of its own in a private temporary folder, for one test or benchmark:
// initdb'ed there, listening only on a Unix socket in that folder (no TCP), run as an ordinary
// user when we are root (the server refuses root), stopped and removed with this object.
// `refusal()` says why it could not start; the rest is then not to be used.
//
// Logins: `postgres` (superuser, trusted on the socket) for the fixture's own work, and any
// role made with createRole(), which must give its password (SCRAM).
class PostgresServer {
public:
    // `settings`: more of the server's settings ("name=value"), e.g. for a benchmark.
    explicit PostgresServer(std::vector<std::string> settings = {});
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    const std::string &refusal() const { return refusal_; }

    // The folder of the socket, and a conninfo string for `database` as `user` (no password).
    const std::string &socketFolder() const { return socketFolder_; }
    std::string socketFile() const;
    std::string conninfo(const std::string &database, const std::string &user = "postgres") const;
    // The same as a postgresql:// URL (the socket folder percent-encoded as its host).
    std::string url(const std::string &database, const std::string &user) const;
    // A folder of the fixture's own for files a test writes (password files, station stores).
    const std::string &folder() const { return folder_; }

    // Superuser work; each returns an error text, empty when it worked.
    std::string createDatabase(const std::string &name, const std::string &owner = "postgres");
    std::string createRole(const std::string &name, const std::string &password);
    std::string execute(const std::string &database, const std::string &sql);

    // Stops the server: `immediate` as a crash would (no shutdown checkpoint, connections cut),
    // otherwise a fast shutdown. start() brings it back on the same data.
    void stop(bool immediate = false);
    std::string start();
    bool running() const { return postmaster_ > 0; }
    pid_t postmasterPid() const { return postmaster_; }

private:
    std::string initialise();
    std::string waitUntilReady();
    std::string logTail() const;

    std::string folder_, dataFolder_, socketFolder_, logFile_, binFolder_;
    std::vector<std::string> settings_;
    std::string refusal_;
    pid_t postmaster_ = -1;
};

// Where PostgreSQL's server programs are (initdb, postgres), or "" with none installed.
std::string serverBinFolder();

} // namespace pg_test
