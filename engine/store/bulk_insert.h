#pragma once

#include "engine/store/engine_core.h"
#include "engine/store/native_sql.h"

#include <functional>

// Inserts many rows into one table inside an open transaction, through the native
// writer (one prepared statement on SQLite, COPY ... FROM STDIN on PostgreSQL).
// row(i, values) fills the values of row i in the order of columns (dates as QDate,
// time stamps as QDateTime, Null as a null QVariant). The table and column names are
// the program's own, never outside text. For hot paths, nativeInsert takes typed
// values without a QVariant per cell.
void bulkInsert(Transaction& tx, const QString& table, const QStringList& columns, int rows,
                const std::function<void(int, QVariantList&)>& row);
// The same on tx's handle taken before (in a work of whileStepping).
void bulkInsert(const NativeHandle& tx, const QString& table, const QStringList& columns, int rows,
                const std::function<void(int, QVariantList&)>& row);
