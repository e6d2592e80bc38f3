#pragma once

#include <QSqlDatabase>

class SqlDialect;

// Databases made by an earlier template or script lack columns and tables that this
// program writes. The first statement on a newly opened connection adds what is missing; the
// database version stays as it is.
class EngineHost;

namespace SchemaUpgrade {

// Runs once per opened connection; later calls on the same connection return at once.
// A failing upgrade is not raised: the operations that need the column then report the
// database's own error, and everything else keeps working.
// host: the one its statements wait through, as the windows' statements do.
void onOpen(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host = nullptr);

// Whether the database opened on db keeps tblClone, the record by which a clone is known
// (onOpen adds it to a database made before it). One whose upgrade could not add it
// marks no clone: a variety cloned there is deleted as any other.
bool keepsCloneRecord(QSqlDatabase db, const SqlDialect& dialect, EngineHost* host = nullptr);

}  // namespace SchemaUpgrade
