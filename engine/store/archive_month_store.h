#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>

// The months the archive window offers, read from the working database.
class ArchiveMonthStore : public virtual EngineCore {
public:
    // The distinct price dates, ascending, without the placeholder date 1/1/1900.
    QList<QDate> ArchivePriceMonths() const;
    // The distinct months of stored compilations (tblReport.Curr_Date), ascending.
    QList<QDate> ArchiveReportMonths() const;

private:
    QList<QDate> distinctDates(const SqlStatement& statement) const;
};
