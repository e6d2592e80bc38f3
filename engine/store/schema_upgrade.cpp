#include "engine/store/schema_upgrade.h"

#include "engine/store/engine_core.h"
#include "engine/store/record_locks.h"

#include <QSqlDriver>

namespace {

const char* const kChecked = "vadSchemaChecked";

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

}  // namespace

namespace SchemaUpgrade {

void onOpen(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host) {
    QSqlDriver* driver = db.driver();
    if (!driver || driver->property(kChecked).toBool())
        return;
    driver->setProperty(kChecked, true);
    try {
        addItemSequence(db, dialect, host);
    } catch (const AppError& e) {
        // A stop, or a file another program holds, ends the command here, in its own words,
        // and the next opening checks again; a database that cannot be read here fails
        // again, and is reported, where it is used.
        if (e.number() == ErrorNumber::Cancelled || SaveClash::toldPlainly(e)) {
            driver->setProperty(kChecked, false);
            throw;
        }
    }
}

}  // namespace SchemaUpgrade
