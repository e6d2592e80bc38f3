#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>

// The months of stored compilations that the archive window offers to keep.
class ArchiveMonthStore : public virtual EngineCore {
public:
    // The distinct months of stored compilations (tblReport.Curr_Date), ascending.
    QList<QDate> ArchiveReportMonths() const;
};
