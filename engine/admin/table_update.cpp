/*
 * Replaces a table's rows in one SQLite file with those of another file. runUpdate resolves and
 * compares the names, asks the user, and passes the paths to UpdateTable, which returns its row
 * counts by reference. UpdateTable opens the destination as main and attaches the other file as
 * source, so a single connection reaches both and one transaction covers delete and insert. The
 * columns are compared before anything is deleted. UpdateTable shows an AppError itself, so
 * runUpdate adds no message after a failure.
 */
#include "engine/admin/table_update.h"

#include "engine/admin/admin_prompt.h"
#include "engine/admin/db_file_names.h"
#include "engine/admin/sqlite_file.h"
#include "engine/store/record_locks.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace TableUpdate {

namespace {

// Column names come from the file and may hold any character; an inner quote is doubled, so a"b
// becomes "a""b".
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The table's columns; none where the file has no such table.
QStringList columnsIn(SqliteFile& db, const QString& schema, const QString& table) {
    // SQLite answers table_info for an unknown table with no rows, not an error. Column 1 of each
    // row is the column's name.
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table));
    QStringList names;
    while (info.next())
        names << info.value(1).toString();
    return names;
}

// Turns the empty list into an error, since two missing tables would otherwise compare as having
// the same columns.
QStringList columnsOf(SqliteFile& db, const QString& schema, const QString& table) {
    const QStringList names = columnsIn(db, schema, table);
    if (names.isEmpty())
        throw AppError(ErrorNumber::General, QStringLiteral("no such table: %1.%2").arg(schema, table));
    return names;
}

// The lists are copies, so lowering and sorting them leaves the caller's order alone. "Code,
// Price" and "price, code" count as equal, as SQLite ignores the case of column names.
bool sameColumns(QStringList a, QStringList b) {
    for (QStringList* list : {&a, &b}) {
        for (QString& name : *list)
            name = name.toLower();
        list->sort();
    }
    return a == b;
}

AppError missingFile(const QString& path) {
    return AppError(ErrorNumber::Connection, QStringLiteral("The database file \"%1\" does not exist.").arg(path));
}

}  // namespace

const QStringList& tableNames() {
    static const QStringList names{QStringLiteral("tblICPSPD"), QStringLiteral("tblEst"), QStringLiteral("tblProd"),
                                   QStringLiteral("tblPrice")};
    return names;
}

bool UpdateTable(const QString& strSourceDB, const QString& strDesDB, const QString& strTBName, long& lngRec,
                 long& lngOldRec, AdminPrompt& prompt, EngineHost* host) {
    // The name is put into the SQL text unquoted further down, so nothing outside the fixed list
    // may pass here.
    if (!tableNames().contains(strTBName)) {
        prompt.tell(QStringLiteral("You need to select the database table."));
        return false;
    }
    // Declared outside the try so that the connection, with its attached source, lives on for the
    // update.
    std::unique_ptr<SqliteFile> destination;
    try {
        // ATTACH would create a missing file: both must exist first.
        for (const QString& path : {strSourceDB, strDesDB})
            if (!QFileInfo(path).isFile())
                throw missingFile(path);
        destination = std::make_unique<SqliteFile>(strDesDB, host);
        destination->exec({QStringLiteral("ATTACH DATABASE ? AS source"), {strSourceDB}});
    } catch (const AppError& e) {
        // A file another program holds is there: told as held, in the judge's words.
        prompt.tell(SaveClash::anotherUsersSave(e) ? e.description()
                                                   : e.description() + QStringLiteral("\nThe file does not exist? "));
        return false;
    }

    SqliteFile& db = *destination;
    try {
        const QStringList columns = columnsOf(db, QStringLiteral("main"), strTBName);
        if (!sameColumns(columns, columnsOf(db, QStringLiteral("source"), strTBName)))
            throw AppError(ErrorNumber::General,
                           QStringLiteral("The columns of %1 differ between the two files.").arg(strTBName));
        QStringList names;
        for (const QString& column : columns)
            names << quoted(column);
        // The same list names the target columns and the selected ones, so values meet by name:
        // with main (Code, Price) and source (Price, Code), both sides read "Code", "Price".
        const QString list = names.join(QStringLiteral(", "));
        // Takes the write lock before the first change, so a held file fails here. It stands
        // outside the inner try because a failed BEGIN leaves no transaction to roll back.
        db.exec("BEGIN IMMEDIATE");
        try {
            // The delete must come first: after the insert it would remove the copied rows too.
            const long deleted = db.exec(QStringLiteral("DELETE FROM main.%1").arg(strTBName)).numRowsAffected();
            const long copied =
                db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM source.%1").arg(strTBName, list))
                    .numRowsAffected();
            // None of the product rows now was made by this file's Clone Variety: the record
            // of its clones goes with the rows it marked, so that a variety added later under
            // such a code is deleted as any variety, keeping its prices.
            if (strTBName == QLatin1String("tblProd") &&
                !columnsIn(db, QStringLiteral("main"), QStringLiteral("tblClone")).isEmpty())
                db.exec("DELETE FROM main.tblClone");
            db.exec("COMMIT");
            // Set only after the commit, so a failed update leaves the caller's counts untouched.
            lngOldRec = deleted;
            lngRec = copied;
        } catch (...) {
            // SQLite ends the transaction itself on some errors, and ROLLBACK then fails. That
            // second error is swallowed so that the first one reaches the user.
            try {
                db.exec("ROLLBACK");
            } catch (const AppError&) {
                // the rollback's own failure changes nothing for the user
            }
            throw;
        }
    } catch (const AppError& e) {
        prompt.tell(QStringLiteral("There is a problem in updating ") + strTBName +
                    QStringLiteral("! The old table has been rolled back. ") + e.description());
        return false;
    }
    return true;
}

bool runUpdate(const QString& source, const QString& destination, const QString& table, const QString& dataFolder,
               AdminPrompt& prompt, EngineHost* host) {
    const QString des = destination.trimmed();
    const QString src = source.trimmed();
    const QString tb = table.trimmed();
    const QString desPath = DbFileNames::inFolder(des, dataFolder);
    const QString srcPath = DbFileNames::inFolder(src, dataFolder);
    // The plain comparison also catches two blank names, which samePath never calls equal. The
    // path comparison catches different spellings: with the data folder "/data", "a.db3" and
    // "/data/a.db3" are one file.
    if (src == des || DbFileNames::samePath(srcPath, desPath)) {
        prompt.tell(QStringLiteral("Source DB name and Destination DB name can't be the same!"));
        return false;
    }
    if (tb.isEmpty()) {
        prompt.tell(QStringLiteral("You need to select the database table."));
        return false;
    }
    const auto answer =
        prompt.ask(QStringLiteral("Are you sure you want to replace ") + tb + QStringLiteral(" table in ") + des +
                       QStringLiteral(" by the one in ") + src + QStringLiteral("?"),
                   {}, AdminPrompt::Buttons::YesNoCancel, AdminPrompt::Answer::No);
    // No and Cancel both end here, before either file is opened.
    if (answer != AdminPrompt::Answer::Yes)
        return false;
    long copied = 0;
    long deleted = 0;
    // The order matters: the copied count comes first, then the deleted one.
    if (!UpdateTable(srcPath, desPath, tb, copied, deleted, prompt, host))
        return false;
    prompt.tell(QStringLiteral("Update ") + tb + QStringLiteral(" is successful!\nTotal ") + QString::number(deleted) +
                QStringLiteral(" records in the old table!\nTotal ") + QString::number(copied) +
                QStringLiteral(" records in the updated table!"));
    return true;
}

}  // namespace TableUpdate
