#pragma once

#include "database.h"
#include "result.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace results {

// A record file written for a run: its kind (json, junit, raw, report) and where it went.
struct RecordFile {
    QString kind;
    QString path;
};

// A finished board-test run as a station stores it.
struct StationRun {
    const board_test::BoardTestResult *result = nullptr;
    QString runId; // a UUID, the run's key in every database
    QString station;
    QString operatorName;
    int exitCode = 0;
    std::vector<RecordFile> files;
};

// This machine's name, and the name of the user logged in, for a run's station and operator.
QString thisStation();
QString thisOperator();
QString newRunId();

// Writes runs into a database at the current schema: one prepared statement per table, each run
// in one transaction, so a run is there whole or not at all however the program ends.
class RunWriter {
public:
    explicit RunWriter(Database &db); // migrates the database first
    ~RunWriter();
    // The run's attempt number for its serial and plan on this database (1 for the first).
    int write(const StationRun &run);

private:
    struct Statements;
    Database &db_;
    std::unique_ptr<Statements> s_;
};

// The station's end of a run: stores it in the SQLite file `file`, making the file and its
// folder where needed. The reason when it could not, else nothing.
std::optional<QString> storeRun(const QString &file, const StationRun &run);

// A record file written after its run was stored (the Board Test window saves them on demand):
// joins the run's files, or takes the place of the one of its kind.
std::optional<QString> addRecordFile(const QString &file, const QString &runId,
                                     const RecordFile &record);

} // namespace results
