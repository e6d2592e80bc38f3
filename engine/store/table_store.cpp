/*
 * Empties and refills lookup tables, reads the stored schema version, and builds a PostgreSQL
 * database from a script. Work on the program's own database goes through inTransaction, with row
 * locks taken ahead of the writes; work on another database opens a DedicatedConnection for that
 * call alone. Each public method runs its body inside guarded, returns true at its end, and
 * signals bad input by throwing AppError.
 */
#include "engine/store/table_store.h"

#include "engine/store/dedicated_connection.h"
#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"
#include "engine/store/schema.h"
#include "engine/store/sql_script.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"

#include <QFile>
#include <QSqlError>

namespace {

// A table name cannot be a bound parameter and has to be joined into the SQL text, so the deletes
// and inserts here use the schema's own spelling, and a name the schema does not know raises
// InvalidArgument before any statement runs.
QString checkedTable(const QString& name) {
    const QString table = Schema::canonicalTable(name);
    if (table.isEmpty())
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("\"%1\" is not a table of the VAD database.").arg(name));
    return table;
}

}  // namespace

bool TableStore::DelTableData(const QString& strTableName, const QString& DBName) const {
    return guarded("DelTableData", [&] {
        const SqlStatement statement(QStringLiteral("DELETE FROM ") + checkedTable(strTableName));
        if (DBName.trimmed().isEmpty()) {
            inTransaction([&](Transaction& tx) {
                // The locks belong to the same transaction as the delete and must come first,
                // before any row is changed.
                RecordLocks().rowsWhere(checkedTable(strTableName)).take(tx);
                tx.exec(statement);
            });
            return true;
        }
        // A non-blank DBName is opened as a SQLite file, outside the transaction and record locks
        // of the branch above.
        DedicatedConnection other(DedicatedConnection::file(DBName), nullptr, &host());
        execStatement(other.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), statement, &host());
        return true;
    });
}

bool TableStore::SaveTableData(const QList<QVariantList>& arrIn, const QString& strTableName) const {
    return guarded("SaveTableData", [&] {
        const QString table = checkedTable(strTableName);
        inTransaction([&](Transaction& tx) {
            RecordLocks().rowsWhere(table).take(tx);
            tx.exec(QStringLiteral("DELETE FROM ") + table);
            const QString insert = QStringLiteral("INSERT INTO ") + table +
                                   QStringLiteral(" (ID, [Code], Digit, [Description]) VALUES (?, ?, ?, ?)");
            // Row 0 of arrIn is skipped and the index becomes the ID: four entries give IDs 1, 2
            // and 3. With no entry past row 0 the table is left empty. A row shorter than three
            // values supplies invalid QVariants for the rest.
            for (int r = 1; r < arrIn.size(); ++r) {
                const QVariantList& row = arrIn.at(r);
                tx.exec({insert, {r, row.value(0), row.value(1), row.value(2)}});
            }
        });
        return true;
    });
}

bool TableStore::GetDBVersion(const QString& DatabaseName, int& Version) const {
    return guarded("GetDBVersion", [&] {
        if (DatabaseName.isEmpty())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
        const QVariant value = readValue("SELECT Version.DBVersion FROM Version");
        // No value, or a null one, reads as version 0.
        Version = value.isValid() && !value.isNull() ? value.toInt() : 0;
        return true;
    });
}

bool TableStore::CreateSQLDB(const QString& strConn) const {
    return guarded("CreateSQLDB", [&] {
        const DatabaseTarget target = DatabaseTarget::fromConnectionString(strConn);
        if (target.kind != DatabaseTarget::Kind::Server)
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("A new database from the schema script needs a PostgreSQL connection."));
        // The script is read and split before the connection is opened, so an unreadable file
        // fails without reaching the server.
        const QString path = context().accessLoc + QStringLiteral("CPISQLScript.txt");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(ErrorNumber::General,
                           QStringLiteral("The schema script \"%1\" cannot be read: %2").arg(path, file.errorString()));
        const QStringList batches = SqlScript::splitBatches(QString::fromUtf8(file.readAll()));

        DedicatedConnection server(target, context().passwords, &host());
        const SqlDialect& dialect = SqlDialect::forKind(SqlDialect::Kind::PostgreSQL);
        // The script runs in one transaction on the new connection's own handle beside the
        // event loop, its begin and end too: no command reaches that connection meanwhile.
        const NativeHandle handle(server.db(), dialect);
        // The lambda runs on another thread but may capture locals by reference, because
        // whileStepping returns only after it has ended.
        whileStepping(host(), [&] {
            nativeExec(handle, {SqlStatement("BEGIN")});
            try {
                for (int b = 0; b < batches.size(); ++b) {
                    QList<SqlStatement> statements;
                    for (const QString& statement : SqlScript::splitStatements(batches.at(b)))
                        statements << SqlStatement(statement);
                    try {
                        nativeExec(handle, statements);
                    } catch (const AppError& e) {
                        // The error keeps its number and gains the batch's position, counted from
                        // 1: b = 0 of 3 reads "Batch 1 of 3".
                        throw AppError(e.number(), QStringLiteral("Batch %1 of %2 of the schema script failed: %3")
                                                       .arg(b + 1)
                                                       .arg(batches.size())
                                                       .arg(e.description()));
                    }
                }
                // COMMIT stands inside the try, so a failed commit is followed by the rollback as
                // well.
                nativeExec(handle, {SqlStatement("COMMIT")});
            } catch (const AppError&) {
                try {
                    nativeExec(handle, {SqlStatement("ROLLBACK")});
                } catch (const AppError&) {
                    // the connection closes with the scope, which ends the transaction too
                }
                // Rethrows the script's error, not one from the rollback, whose handler has
                // already finished.
                throw;
            }
        });
        return true;
    });
}
