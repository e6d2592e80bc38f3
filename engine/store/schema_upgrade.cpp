#include "engine/store/schema_upgrade.h"

#include "engine/store/engine_core.h"
#include "engine/store/record_locks.h"

#include <QSqlDriver>
#include <functional>

namespace {

const char* const kChecked = "vadSchemaChecked";
const char* const kCloneRecord = "vadCloneRecord";

QStringList columnsOf(QSqlDatabase db, const SqlDialect& dialect, const QString& table, EngineHost* host) {
    QSqlQuery q = execStatement(db, dialect, {dialect.columnNames(), {table}}, host);
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

// tblItemWeight keeps the order in which a sheet was saved. Rows stored before the
// column existed are numbered in the order the table returns them.
void addItemSequence(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host) {
    const QStringList columns = columnsOf(db, dialect, QStringLiteral("tblItemWeight"), host);
    if (columns.isEmpty() || columns.contains(QStringLiteral("itemseq")))
        return;
    // Its transaction's begin and end too run beside the windows.
    execStatement(db, dialect, QStringLiteral("BEGIN"), host);
    try {
        execStatement(db, dialect, QStringLiteral("ALTER TABLE tblItemWeight ADD COLUMN ItemSeq INTEGER"), host);
        execStatement(db, dialect,
                      QStringLiteral("UPDATE tblItemWeight SET ItemSeq = n.rn FROM (SELECT %1 AS r, "
                                     "ROW_NUMBER() OVER () AS rn FROM tblItemWeight) AS n "
                                     "WHERE tblItemWeight.%1 = n.r")
                          .arg(dialect.rowLocator()),
                      host);
        execStatement(db, dialect, QStringLiteral("COMMIT"), host);
    } catch (const AppError&) {
        // Taken back, and the cause goes on to onOpen, which tells a stop or a held file.
        try {
            execStatement(db, dialect, QStringLiteral("ROLLBACK"), host);
        } catch (const AppError&) {
            // a connection stopped or gone has nothing left to take back
        }
        throw;
    }
}

// tblClone, the record of what each clone's making copied, with its index; the same
// as the schema files make it.
void addCloneRecord(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host) {
    // Not a database of the program's yet (a new one before its schema script): left as it is.
    if (columnsOf(db, dialect, QStringLiteral("tblProd"), host).isEmpty() ||
        !columnsOf(db, dialect, QStringLiteral("tblClone"), host).isEmpty())
        return;
    execStatement(db, dialect,
                  QStringLiteral("CREATE TABLE IF NOT EXISTS tblClone (EstSN INTEGER NOT NULL, [Code] TEXT NOT NULL, "
                                 "Source TEXT NOT NULL, CopyOf TEXT NOT NULL, [Date] DATE, CompileMethod INTEGER, "
                                 "ImputeFormula INTEGER, Stamp TIMESTAMP)"),
                  host);
    execStatement(db, dialect, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_tblClone_key ON tblClone (EstSN, [Code])"),
                  host);
}

// Runs one step of the upgrade. A stop, or a file another program holds, ends the
// command here, in its own words, and the next opening checks again; a database that
// cannot be changed here goes on without the step, and one that cannot be read fails
// again, and is reported, where it is used.
void upgradeStep(QSqlDriver* driver, const std::function<void()>& step) {
    try {
        step();
    } catch (const AppError& e) {
        if (e.number() == ErrorNumber::Cancelled || SaveClash::toldPlainly(e)) {
            driver->setProperty(kChecked, false);
            throw;
        }
    }
}

}  // namespace

namespace SchemaUpgrade {

void onOpen(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host) {
    QSqlDriver* driver = db.driver();
    if (!driver || driver->property(kChecked).toBool())
        return;
    driver->setProperty(kChecked, true);
    upgradeStep(driver, [&] { addItemSequence(db, dialect, host); });
    upgradeStep(driver, [&] { addCloneRecord(db, dialect, host); });
}

bool keepsCloneRecord(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host) {
    QSqlDriver* driver = db.driver();
    if (!driver)
        return false;
    if (driver->property(kCloneRecord).toBool())
        return true;
    // Asked again until it stands: a schema script or another program's opening may make
    // it after this connection's opening found none.
    const bool kept = !columnsOf(db, dialect, QStringLiteral("tblClone"), host).isEmpty();
    driver->setProperty(kCloneRecord, kept);
    return kept;
}

}  // namespace SchemaUpgrade
