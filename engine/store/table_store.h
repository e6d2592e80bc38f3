#pragma once

#include "engine/store/engine_core.h"

#include <QList>
#include <QVariantList>

// Operations on whole tables and on the database as a whole.
class TableStore : public virtual EngineCore {
public:
    // Empties one of the system's tables, in the working database or, with DBName, in
    // the database file at that path (an archive copy).
    bool DelTableData(const QString& strTableName, const QString& DBName = {}) const;

    // Replaces the rows of a classification table (ID, Code, Digit, Description) by a
    // worksheet's rows: arrIn[0] is the title row, arrIn[r] (r >= 1) a row of code,
    // level and description, stored with ID r. One transaction: all rows or none.
    bool SaveTableData(const QList<QVariantList>& arrIn, const QString& strTableName) const;

    // The database version of the working database (0 when the table is empty).
    bool GetDBVersion(const QString& DatabaseName, int& Version) const;

    // Creates the tables and reference rows of a new, empty server database from the
    // schema script "CPISQLScript.txt" of the data folder, batch by batch in one
    // transaction: a failing batch leaves the database as empty as it was.
    bool CreateSQLDB(const QString& strConn) const;
};
