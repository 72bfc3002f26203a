/*
 * Runs a throwaway PostgreSQL server as a child process and gives tests superuser access to it
 * over a Unix socket. Construction finds the programs, makes a folder, runs initdb and starts the
 * server, stopping at the first step that returns a non-empty error text. postmaster_ holds the
 * child's pid while it runs and -1 otherwise, and start, stop and the readiness wait all keep to
 * that. SQL helpers open a fresh connection per call, and the destructor stops the server before
 * deleting its folder.
 */
#include "postgres_server.h"

#include "unprivileged.h"

#include <libpq-fe.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace pg_test {

namespace fs = std::filesystem;

namespace {

constexpr const char *kPort = "5432"; // names the socket file only: each server has its folder
constexpr auto kReadyLimit = std::chrono::seconds(120);
constexpr const char *kSetpriv = "/usr/bin/setpriv";

// Closes the connection on every return path. libpq wants PQfinish even after a failed connect,
// since the object still holds the error text.
struct Connection {
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn{nullptr, &PQfinish};
};

// Starts `argv` (with the prefix that drops root), its output into `logFile`, in `folder`. It
// gets SIGQUIT (the server's immediate shutdown) if this process dies first, so that a test or
// a benchmark that crashes or is killed leaves no server running.
pid_t spawn(const std::vector<std::string> &argv, const std::string &logFile,
            const std::string &folder)
{
    std::vector<std::string> all = recorder_test::unprivileged().prefix;
    // With no prefix to drop root, setpriv is still put in front when it is installed, just to
    // carry the death signal.
    if (all.empty() && access(kSetpriv, X_OK) == 0)
        all.push_back(kSetpriv);
    // Inserted right after the first word, so that these are options of the prefix command and not
    // of the program it runs.
    if (!all.empty())
        all.insert(all.begin() + 1, {"--pdeathsig", "SIGQUIT"});
    all.insert(all.end(), argv.begin(), argv.end());
    std::vector<char *> args;
    // The pointers lead into the strings of `all`, which must not change until posix_spawn has
    // returned.
    for (std::string &a : all)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in order, so stderr is joined to stdout only once stdout is the
    // log. Appending keeps the output of initdb and of earlier starts.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid unspecified, so failure is turned into
    // -1 here.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    // A signal handled by this process can interrupt the wait; the child is then still to be
    // reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives 128 plus its number, as in a shell: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives the folder to the user the server runs as (when we are root).
void handOver(const fs::path &path)
{
    if (geteuid() != 0)
        return;
    if (const passwd *user = getpwnam("nobody"))
        if (chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
            return;
}

// Returns the text with its quotes already around it. The connection is needed because escaping
// depends on its encoding.
std::string quoteLiteral(PGconn *conn, const std::string &text)
{
    char *quoted = PQescapeLiteral(conn, text.data(), text.size());
    std::string out = quoted ? quoted : "''";
    PQfreemem(quoted);
    return out;
}

// As quoteLiteral, but in double quotes, which also keep capitals and spaces in a name.
std::string quoteIdentifier(PGconn *conn, const std::string &text)
{
    char *quoted = PQescapeIdentifier(conn, text.data(), text.size());
    std::string out = quoted ? quoted : "\"\"";
    PQfreemem(quoted);
    return out;
}

std::string percentEncoded(const std::string &text)
{
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum must not get a negative value and the shift must give an index
    // from 0 to 15. A slash, 0x2F, becomes %2F.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

// Picks the highest version folder that holds both programs as executables. Names are compared as
// numbers, so 10 beats 9, and a name that is no number counts as 0 and is passed over. A missing
// parent folder sets ec and leaves the result empty.
std::string serverBinFolder()
{
    std::string best;
    int bestVersion = 0;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        const int version = std::atoi(name.c_str());
        const fs::path bin = entry.path() / "bin";
        if (version > bestVersion && access((bin / "initdb").c_str(), X_OK) == 0 &&
            access((bin / "postgres").c_str(), X_OK) == 0) {
            best = bin.string();
            bestVersion = version;
        }
    }
    return best;
}

// Does not throw for a server that cannot be set up: the reason stays in refusal_, and start() is
// not tried after a failed initialise().
PostgresServer::PostgresServer(std::vector<std::string> settings) : settings_(std::move(settings))
{
    refusal_ = initialise();
    if (refusal_.empty())
        refusal_ = start();
}

PostgresServer::~PostgresServer()
{
    // The server must have ended before its files go. The folder name is empty if setup stopped
    // before making one, and the error code keeps remove_all from throwing out of the destructor.
    stop(false);
    std::error_code ec;
    if (!folder_.empty())
        fs::remove_all(folder_, ec);
}

std::string PostgresServer::initialise()
{
    binFolder_ = serverBinFolder();
    if (binFolder_.empty())
        return "PostgreSQL's server is not installed (Debian package postgresql)";
    const recorder_test::Unprivileged user = recorder_test::unprivileged();
    if (!user.refusal.empty())
        return "PostgreSQL refuses to run as root and " + user.refusal;
    // The server's user (nobody, under root) must reach the folder: TMPDIR, else /tmp.
    fs::path parent = fs::temp_directory_path();
    // Whether others can enter the folder matters only when the server runs as another user. A
    // closed temporary folder is swapped for /tmp, which is then checked in its turn.
    const bool asOther = !user.prefix.empty();
    if (asOther && !recorder_test::firstClosedFolder(parent).empty())
        parent = "/tmp";
    if (const std::string closed = recorder_test::firstClosedFolder(parent);
        asOther && !closed.empty())
        return "the server's user cannot reach " + fs::temp_directory_path().string() + " or " +
               parent.string() + " (" + closed +
               " is closed to others): set TMPDIR to a folder all may enter";
    std::string pattern = (parent / "pg-XXXXXX").string();
    // mkdtemp replaces the X's in place. folder_ is set only after success, so the destructor
    // deletes nothing that was not made here.
    if (!mkdtemp(pattern.data()))
        return "cannot make a folder in " + parent.string();
    folder_ = pattern;
    // mkdtemp makes the folder for its owner alone; the server's user must be able to pass through
    // it to the data and socket folders.
    fs::permissions(folder_, fs::perms(0755));
    dataFolder_ = folder_ + "/data";
    socketFolder_ = folder_ + "/socket";
    logFile_ = folder_ + "/server.log";
    // A socket address has a fixed length. sizeof counts the closing null too, so the suffix takes
    // 15 bytes; with Linux's 108 the folder may have up to 93. The port in this text must match
    // kPort.
    if (socketFolder_.size() + sizeof("/.s.PGSQL.5432") > sizeof(sockaddr_un{}.sun_path))
        return "the socket's path under " + folder_ + " is too long: set TMPDIR to a shorter one";
    fs::create_directory(dataFolder_);
    // PostgreSQL refuses to start on a data folder that is open to other users.
    fs::permissions(dataFolder_, fs::perms(0700));
    fs::create_directory(socketFolder_);
    handOver(dataFolder_);
    handOver(socketFolder_);
    const pid_t initdb = spawn({binFolder_ + "/initdb", "-D", dataFolder_, "-U", "postgres",
                                "--auth=trust", "--no-sync", "--locale=C", "--encoding=UTF8"},
                               logFile_, folder_);
    // Waits for initdb to end, since the next step replaces a file it writes.
    if (initdb < 0 || waitFor(initdb) != 0)
        return "initdb failed: " + logTail();
    // First match wins: the superuser trusted, every other role by its password.
    std::ofstream hba(dataFolder_ + "/pg_hba.conf", std::ios::trunc);
    // Takes the place of initdb's own rules before the server first reads them.
    hba << "local all postgres trust\nlocal all all scram-sha-256\n";
    return hba.good() ? std::string() : "cannot write pg_hba.conf";
}

// Does nothing when the server already runs. After stop() it starts again on the same data folder
// and settings.
std::string PostgresServer::start()
{
    if (running())
        return {};
    // fsync off: a test stops the server, never the machine, so what was committed stays.
    std::vector<std::string> argv{binFolder_ + "/postgres",
                                  "-D",
                                  dataFolder_,
                                  "-k",
                                  socketFolder_,
                                  "-p",
                                  kPort,
                                  "-c",
                                  "listen_addresses=",
                                  "-c",
                                  "fsync=off",
                                  "-c",
                                  "full_page_writes=off",
                                  "-c",
                                  "max_connections=40",
                                  "-c",
                                  "shared_buffers=32MB"};
    // Added last, because PostgreSQL lets the later of two equal settings win: a caller's
    // shared_buffers replaces the one above.
    for (const std::string &setting : settings_)
        argv.insert(argv.end(), {"-c", setting});
    postmaster_ = spawn(argv, logFile_, folder_);
    if (postmaster_ < 0)
        return "cannot start postgres";
    return waitUntilReady();
}

// Polls every 50 ms until the server accepts connections, it exits, or the limit passes.
std::string PostgresServer::waitUntilReady()
{
    const std::string info = conninfo("postgres");
    const auto limit = std::chrono::steady_clock::now() + kReadyLimit;
    while (std::chrono::steady_clock::now() < limit) {
        if (PQping(info.c_str()) == PQPING_OK)
            return {};
        int status = 0;
        // Notices a server that gave up, so that its error is returned at once and not after two
        // minutes. This call has reaped the child, so the pid is cleared and stop() cannot signal
        // a process that later gets the same number.
        if (waitpid(postmaster_, &status, WNOHANG) == postmaster_) {
            postmaster_ = -1;
            return "postgres ended at its start: " + logTail();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The process is still there but not usable; ending it leaves running() false for the caller.
    stop(true);
    return "postgres did not accept connections within two minutes: " + logTail();
}

void PostgresServer::stop(bool immediate)
{
    if (!running())
        return;
    // SIGINT is the fast shutdown, which cuts off clients; SIGTERM would wait for them to leave.
    // Waiting for the exit frees the data folder for a restart or for removal.
    kill(postmaster_, immediate ? SIGQUIT : SIGINT);
    waitFor(postmaster_);
    postmaster_ = -1;
}

std::string PostgresServer::conninfo(const std::string &database, const std::string &user) const
{
    // Values quoted as conninfo wants, since the folder may hold spaces.
    const auto quoted = [](const std::string &v) {
        std::string out = "'";
        for (const char c : v) {
            // A quote or backslash gets a backslash before it: it's becomes 'it\'s'.
            if (c == '\'' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "'";
    };
    return "host=" + quoted(socketFolder_) + " port=" + kPort + " dbname=" + quoted(database) +
           " user=" + quoted(user);
}

std::string PostgresServer::socketFile() const
{
    return socketFolder_ + "/.s.PGSQL." + kPort;
}

std::string PostgresServer::url(const std::string &database, const std::string &user) const
{
    // The folder stands where the host goes, so its slashes must be encoded or the first would end
    // the host part. libpq takes a host that decodes to a leading slash as a socket folder.
    return "postgresql://" + percentEncoded(user) + "@" + percentEncoded(socketFolder_) + ":" +
           kPort + "/" + percentEncoded(database);
}

// Session settings made in one call do not reach the next, as each has its own connection. Rows
// that a query returns are dropped.
std::string PostgresServer::execute(const std::string &database, const std::string &sql)
{
    Connection c;
    c.conn.reset(PQconnectdb(conninfo(database).c_str()));
    if (PQstatus(c.conn.get()) != CONNECTION_OK)
        return PQerrorMessage(c.conn.get());
    PGresult *result = PQexec(c.conn.get(), sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // Copied before PQclear, which frees the message along with the result.
    std::string error = (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
                            ? std::string()
                            : std::string(PQresultErrorMessage(result));
    PQclear(result);
    return error;
}

// This connection serves only to quote the names; execute() opens its own for the statement.
std::string PostgresServer::createDatabase(const std::string &name, const std::string &owner)
{
    Connection c;
    c.conn.reset(PQconnectdb(conninfo("postgres").c_str()));
    if (PQstatus(c.conn.get()) != CONNECTION_OK)
        return PQerrorMessage(c.conn.get());
    return execute("postgres", "CREATE DATABASE " + quoteIdentifier(c.conn.get(), name) +
                                   " OWNER " + quoteIdentifier(c.conn.get(), owner));
}

// The password is hashed on this side, so the statement, and a server log that might record it,
// holds only the verifier. The null algorithm means the server's own password_encryption setting
// is used.
std::string PostgresServer::createRole(const std::string &name, const std::string &password)
{
    Connection c;
    c.conn.reset(PQconnectdb(conninfo("postgres").c_str()));
    if (PQstatus(c.conn.get()) != CONNECTION_OK)
        return PQerrorMessage(c.conn.get());
    // DDL takes no parameters: the values are quoted by libpq.
    char *hashed = PQencryptPasswordConn(c.conn.get(), password.c_str(), name.c_str(), nullptr);
    if (!hashed)
        return PQerrorMessage(c.conn.get());
    const std::string verifier = hashed;
    PQfreemem(hashed);
    return execute("postgres", "CREATE ROLE " + quoteIdentifier(c.conn.get(), name) +
                                   " LOGIN PASSWORD " + quoteLiteral(c.conn.get(), verifier));
}

// Gives at most the last three lines of the log as one line for an error text: of five lines,
// those at indexes 2 to 4. A log that cannot be opened gives an empty text.
std::string PostgresServer::logTail() const
{
    std::ifstream log(logFile_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    std::ostringstream tail;
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        tail << (i ? " | " : "") << lines[i];
    return tail.str();
}

} // namespace pg_test
