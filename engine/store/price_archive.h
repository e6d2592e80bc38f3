#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>

// Trims an archive copy of the database (another SQLite file, named by its path) to the
// dates the archive keeps. The working database is never touched: a path naming it is
// refused.
class PriceArchive : public virtual EngineCore {
public:
    // Deletes every price whose date is none of the three (base, previous and current month).
    bool DelPrice(const QString& DBName, const QDate& iDate1, const QDate& iDate2, const QDate& iDate3) const;
    // Deletes every stored compilation row whose current month is none of keepMonths
    // (the first days of the months the archive keeps). False when the list is empty.
    bool DelIndex(const QString& DBName, const QList<QDate>& keepMonths) const;

    // What DelPrice and DelIndex do, raising the error instead of answering False, for
    // the archive window, which reports it and removes the copy.
    void KeepPriceDates(const QString& DBName, const QList<QDate>& keepDates) const;
    void KeepIndexMonths(const QString& DBName, const QList<QDate>& keepMonths) const;

private:
    void deleteOutside(const QString& path, const char* table, const char* column, const QList<QDate>& keep) const;
    bool isWorkingFile(const QString& path) const;
};
