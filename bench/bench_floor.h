#pragma once

#include "engine/compile/report_table.h"
#include "engine/store/engine_context.h"

#include <QDate>
#include <QList>

// The reading and writing that no compilation can avoid: one plain SELECT of the
// three months' price rows, and one insert of the report's rows into a scratch table
// (dropped afterwards), the fastest way each kind offers. Returns its wall time in
// seconds.
double measureFloor(const EngineContext& ctx, const QList<QDate>& months, const ReportTable& report);
