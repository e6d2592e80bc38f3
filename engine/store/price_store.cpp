/*
 * Reads and writes the price rows of tblPrice, keyed by outlet, code and date. PricesRead
 * remembers what a window read and attaches it to each record the window later saves. The three
 * saves meet in writePrices, which tests the values, locks the records, compares them with what
 * was read and then writes, all inside the caller's transaction. Deletes and date moves take their
 * locks before they touch a row too. Errors are raised to the caller, except that UpdateObsDate
 * answers False for most of its own.
 */
#include "engine/store/price_store.h"

#include "engine/store/below_zero.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/product_queries.h"
#include "engine/store/record_locks.h"
#include "engine/store/standing_records.h"
#include "platform/core/app_error.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

namespace {

// The date of the cross-outlet comparison's placeholder rows, left out of date lists.
const QDate kComparisonPlaceholder(1900, 1, 1);

// A date as the callers of the imputed-price operations pass it, "m/d/yyyy".
QDate dateFromText(const QString& text) {
    // Two spellings are accepted, month first and then ISO, so "3/1/2024" and "2024-03-01" both
    // give 1 March 2024. A text that fits neither raises TypeMismatch.
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch: \"%1\" is not a date.").arg(text));
    return date;
}

// The text ends inside its WHERE clause, so a further condition can be joined to it with AND, as
// the count for one date does.
const char* kImputed = "SELECT COUNT(*) FROM tblPrice WHERE Value1_Flag = 'Imputed'";

}  // namespace

// Keeps price and flag for each row with a valid date. A row without one leaves no entry, so a
// later save of that code treats its price as not stored when read. Where a code and date come
// twice, the later row wins.
PricesRead::PricesRead(const QueryResult& prodAndPrice) {
    // The last row is spare.
    for (int r = 0; r + 1 < prodAndPrice.rowCount(); ++r) {
        const BasketRow row = BasketRow::read(prodAndPrice, r);
        if (const QDate date = toDate(row.Date); date.isValid())
            read_.insert(key(row.Code.toString(), date), {row.Value1, row.Value1_Flag});
    }
}

// The control character keeps code and date apart, and the ISO form gives each date one spelling.
// The code is used exactly as passed, without trimming, so lookups must pass it as the rows held
// it.
QString PricesRead::key(const QString& code, const QDate& date) {
    return code + QLatin1Char('\x1f') + date.toString(Qt::ISODate);
}

// An empty read means that no row was there, which differs from a row whose price or flag is
// empty. writePrices relies on this to choose between adding and overwriting.
RecordWrite priceRecordWrite(int estSN, const QString& code, const QDate& date, double value, const QString& flag,
                             const std::optional<QVariantList>& read) {
    RecordWrite write;
    write.label = QStringLiteral("Price of %1 on %2").arg(code, dateToDay(date));
    write.table = QStringLiteral("tblPrice");
    write.keyColumns = PriceStore::priceKeyColumns();
    write.key = {estSN, code, date};
    // Columns, field names, values and the pair in read all run price first, flag second.
    // PricesRead stores its pairs in that order as well, so a field added or moved here must be
    // changed there too.
    write.columns = {QStringLiteral("Value1"), QStringLiteral("Value1_Flag")};
    write.fieldNames = {QStringLiteral("price"), QStringLiteral("flag")};
    write.read = read;
    write.values = {value, textValue(flag)};
    write.under = standingOutletAndCode(estSN, code);
    return write;
}

RecordWrite priceRowChange(int estSN, const QString& code, const QDate& date) {
    // No value read: a row there or none is alike, and only what it stands under counts.
    RecordWrite write = priceRecordWrite(estSN, code, date, 0, {}, std::nullopt);
    // The outlet number is part of the key, so a stored row cannot differ in it from the value
    // given below. Price and flag drop out of the comparison this way.
    write.columns = {QStringLiteral("EstSN")};
    write.fieldNames = {QStringLiteral("outlet")};
    write.values = {estSN};
    return write;
}

RecordWrite PricesRead::write(int estSN, const QString& code, const QDate& date, double value,
                              const QString& flag) const {
    // Stays empty when the window read no such price; the save then adds the row instead of
    // overwriting one.
    std::optional<QVariantList> read;
    if (const auto found = read_.constFind(key(code, date)); found != read_.constEnd())
        read = *found;
    return priceRecordWrite(estSN, code, date, value, flag, read);
}

void PricesRead::moved(const QString& code, const QDate& from, const QDate& to) {
    if (const auto found = read_.constFind(key(code, from)); found != read_.constEnd()) {
        // The values are copied out first because removing the entry invalidates the iterator. An
        // entry already held for the new date is replaced, and a date that was not read changes
        // nothing.
        const QVariantList values = *found;
        read_.remove(key(code, from));
        read_.insert(key(code, to), values);
    }
}

// With the entry gone, a later save of the same code and date is checked as a new price and not
// against the deleted one.
void PricesRead::removed(const QString& code, const QDate& date) { read_.remove(key(code, date)); }

bool PricesRead::holds(const QString& code, const QDate& date) const { return read_.contains(key(code, date)); }

// Key lists in this file are built in this order: outlet, code, date. writePrices and fillGaps put
// an index behind them at place 3, so a further key column would shift that place.
QStringList PriceStore::priceKeyColumns() {
    return {QStringLiteral("EstSN"), QStringLiteral("[Code]"), QStringLiteral("[Date]")};
}

// A row already stored under the key is left alone and no error is raised. The affected row count
// is then 0, which writePrices uses to notice a price stored in the meantime.
SqlStatement PriceStore::obsInsert(int estSN, const QString& code, const QDate& date, double value,
                                   const QString& flag) {
    return {QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag, Updated) "
                           "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (EstSN, [Code], [Date]) DO NOTHING"),
            {estSN, code, date, value, textValue(flag), QDateTime::currentDateTime()}};
}

// "excluded" is the row offered for insertion. Columns not named in the update keep their stored
// values, which is how the note survives an overwrite.
SqlStatement PriceStore::obsWrite(int estSN, const QString& code, const QDate& date, double value,
                                  const QString& flag) {
    return {QStringLiteral(
                "INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag, Updated) VALUES (?, ?, ?, ?, ?, ?) "
                "ON CONFLICT (EstSN, [Code], [Date]) DO UPDATE SET Value1 = excluded.Value1, "
                "Value1_Flag = excluded.Value1_Flag, Updated = excluded.Updated"),
            {estSN, code, date, value, textValue(flag), QDateTime::currentDateTime()}};
}

// A series of one. Without a checked record the list of checks is empty, and the price overwrites
// whatever is stored, uncompared.
bool PriceStore::SaveObs(const QString& iCode, int iEstSN, const QDate& iDate, double iValue,
                         const QString& iValue_Flag, const RecordWrite* checked) const {
    return guarded("SaveObs", [&] {
        inTransaction([&](Transaction& tx) {
            writePrices(tx, {{iCode, iEstSN, iDate, iValue, iValue_Flag}},
                        checked ? QList<RecordWrite>{*checked} : QList<RecordWrite>{}, {});
        });
        return true;
    });
}

bool PriceStore::SaveObsArr(int EstSN, const QString& iCode, const QList<PricePoint>& prices,
                            const QList<RecordWrite>& checked) const {
    return guarded("SaveObsArr", [&] {
        const auto progress = host().openProgress(QStringLiteral("Saving VAD prices"),
                                                  QStringLiteral("Saving VAD Prices, please wait..."));
        // writePrices reports its writes counted from 0, so 12 prices run from 0 to 11. The count
        // follows the order of writing, not the order of the list passed in.
        progress->setRange(0, int(prices.size()) - 1);
        QList<PriceObservation> observations;
        for (const PricePoint& p : prices)
            observations.append({iCode, EstSN, p.date, p.value, p.flag});
        inTransaction([&](Transaction& tx) {
            writePrices(tx, observations, checked, [&](int written) { progress->setValue(written); });
        });
        return true;
    });
}

bool PriceStore::SavePrices(const QList<PriceObservation>& prices, const QList<RecordWrite>& checked,
                            const QList<PriceObservation>& gaps) const {
    return guarded("SavePrices", [&] {
        inTransaction([&](Transaction& tx) {
            // Prices go first so that fillGaps sees them in the same transaction. With a price
            // saved for 15 March, a gap of 1 March for the same outlet and code is left out.
            writePrices(tx, prices, checked, {});
            fillGaps(tx, gaps);
        });
        return true;
    });
}

void PriceStore::fillGaps(Transaction& tx, const QList<PriceObservation>& gaps) {
    // The months of every gap's outlet and code that hold a price now, a few hundred
    // outlets a statement: a gap there is left out, whatever day the price is of.
    const auto monthOf = [](const QString& code, const QVariant& estSN, const QDate& date) {
        // The outlet number goes through toLongLong so that the int of a gap and the value read
        // from the database give the same text. The day is dropped: 1 March and 15 March 2024 both
        // end in "2024-03".
        return code + QLatin1Char('\x1f') + QString::number(estSN.toLongLong()) + QLatin1Char('\x1f') +
               date.toString(QStringLiteral("yyyy-MM"));
    };
    QHash<QString, QList<QVariantList>> outletsOf;  // by code
    QHash<QString, QSet<int>> seen;                 // by code, the outlets in outletsOf
    QHash<QString, QSet<QDate>> monthsOf;           // by code, the first of each month
    for (const PriceObservation& g : gaps) {
        // An outlet with several gaps for one code is listed once, which keeps the statements
        // short.
        if (!seen[g.code].contains(g.estSN)) {
            seen[g.code].insert(g.estSN);
            outletsOf[g.code].append({g.estSN});
        }
        monthsOf[g.code].insert(QDate(g.date.year(), g.date.month(), 1));
    }
    constexpr int kOutletsAStatement = 300;
    QSet<QString> priced;
    for (auto it = outletsOf.cbegin(); it != outletsOf.cend(); ++it) {
        QString months;
        QVariantList monthValues;
        for (const QDate& first : monthsOf.value(it.key())) {
            // Each month is a half-open range: March 2024 is from 1 March up to but not including
            // 1 April. This needs no month length and carries December over into the next year.
            months += (months.isEmpty() ? QString() : QStringLiteral(" OR ")) +
                      QStringLiteral("([Date] >= ? AND [Date] < ?)");
            monthValues << first << first.addMonths(1);
        }
        // Slices of at most 300 outlets bound the size of a statement: 650 outlets of one code
        // take three reads, of 300, 300 and 50. Each read covers all the code's gap months, so it
        // may find months that some outlet has no gap in; these do no harm, since each gap is
        // looked up by its own outlet and month.
        for (qsizetype from = 0; from < it->size(); from += kOutletsAStatement) {
            QList<const QVariantList*> outlets;
            for (qsizetype i = from; i < std::min(it->size(), from + kOutletsAStatement); ++i)
                outlets << &it->at(i);
            const SqlStatement among = keysCondition({QStringLiteral("EstSN")}, outlets);
            // The values must follow the order of the marks in the text: code, then outlets, then
            // the two bounds of each month.
            SqlStatement read{QStringLiteral("SELECT EstSN, [Date] FROM tblPrice WHERE [Code] = ? AND (%1) AND (%2)")
                                  .arg(among.text, months),
                              QVariantList{it.key()} + among.params + monthValues};
            QSqlQuery stored = tx.exec(read);
            while (stored.next())
                priced.insert(monthOf(it.key(), stored.value(0), toDate(stored.value(1))));
        }
    }
    QList<QVariantList> keys;
    // The index i travels behind the three key columns, so the gap can be found again after
    // sorting.
    for (int i = 0; i < gaps.size(); ++i)
        if (const PriceObservation& g = gaps.at(i); !priced.contains(monthOf(g.code, g.estSN, g.date)))
            keys.append({g.estSN, g.code, g.date, i});
    // In key order, as every save of prices writes.
    RecordLocks::sortKeys(priceKeyColumns(), keys);
    for (const QVariantList& key : keys) {
        const PriceObservation& g = gaps.at(key.at(3).toInt());
        // The plain insert leaves a row stored under the same key as it is, so filling a gap
        // cannot overwrite a price.
        tx.exec(obsInsert(g.estSN, g.code, g.date, g.value, g.flag));
    }
}

// The order of the steps matters: values are tested before anything is locked, records are locked
// before they are compared, and all are compared before the first write. The caller's transaction
// must span the whole call, since a check can still raise an error part way through the writing.
void PriceStore::writePrices(Transaction& tx, const QList<PriceObservation>& prices, const QList<RecordWrite>& checked,
                             const std::function<void(int)>& written) {
    // No price below 0, by whatever path it came.
    for (const PriceObservation& p : prices)
        BelowZero::requirePrice(p.value, [&] {
            return QStringLiteral("The price of %1 of outlet %2 on %3").arg(p.code).arg(p.estSN).arg(dateToDay(p.date));
        });
    // Every record is locked before the first write, all in the one lock order, and
    // written in that order: two saves of the same prices go one after the other, never
    // crosswise.
    const QStringList keyColumns = priceKeyColumns();
    QList<QVariantList> keys;
    for (const PriceObservation& p : prices)
        keys.append({p.estSN, p.code, p.date});
    // Checks and prices are paired by index. Surplus checks are cut off here, and prices beyond
    // the last check are written without comparison.
    const QList<RecordWrite> checks = checked.mid(0, prices.size());
    RecordLocks locks;
    locks.records(QStringLiteral("tblPrice"), keyColumns, keys);
    // With the outlets and codes the checked prices stand under.
    addRecordLocks(locks, checks);
    locks.take(tx);
    // Comparing under the locks leaves no moment between check and write in which another save
    // could change these rows.
    requireUnchangedLocked(tx, checks);
    // The keys again with their places (beyond the key columns, which alone order them).
    for (int i = 0; i < keys.size(); ++i)
        keys[i] << i;
    // The index was added after the locks had received the bare three-part keys. Sorting moves it
    // along with its key: if the second of two prices sorts first, keys.at(0) carries index 1 and
    // that price is written first.
    RecordLocks::sortKeys(keyColumns, keys);
    for (int n = 0; n < keys.size(); ++n) {
        const int i = keys.at(n).at(3).toInt();
        const PriceObservation& p = prices.at(i);
        // A check with nothing read means the window saw no price, so the row may be added but not
        // overwritten. Prices with a read value, already compared above, and prices without a
        // check take the overwriting branch.
        if (i < checks.size() && !checks.at(i).read) {
            // Not stored when read nor when checked: another user's save of it at the same
            // moment stored it first (the unique index waited for theirs) when nothing is
            // added here, and the check then names their price.
            if (tx.exec(obsInsert(p.estSN, p.code, p.date, p.value, p.flag)).numRowsAffected() == 0)
                requireUnchangedLocked(tx, {checks.at(i)});
        } else {
            tx.exec(obsWrite(p.estSN, p.code, p.date, p.value, p.flag));
        }
        if (written)
            written(n);
    }
}

bool PriceStore::PriceExist(int EstSN, const QString& ProdCode) const {
    // Selecting the literal 1 makes the test depend on the row alone, so a row with an empty price
    // counts as well.
    return readValue({"SELECT 1 FROM tblPrice WHERE EstSN = ? AND [Code] = ?", {EstSN, ProdCode}}).isValid();
}

bool PriceStore::DelObs(int EstSN, const QString& iCode, const QDate& iDate, const RecordWrite* checked) const {
    return guarded("DelObs", [&] {
        inTransaction([&](Transaction& tx) {
            // One list serves as lock key and as statement values, so the record locked is the
            // record deleted. Deleting a price that is not stored removes nothing and still
            // answers true.
            const QVariantList key{EstSN, iCode, iDate};
            RecordLocks locks;
            locks.records(QStringLiteral("tblPrice"), priceKeyColumns(), {key});
            takeAndRequireUnchanged(tx, locks, checked);
            tx.exec({"DELETE FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND [Date] = ?", key});
        });
        return true;
    });
}

bool PriceStore::UpdateObsDate(int EstSN, const QString& iCode, const QDate& OldDate, const QDate& NewDate,
                               const RecordWrite* checked) const {
    const QString code = iCode.trimmed();
    // Both flags are set inside the transaction and read after it. The clash message therefore
    // waits until the transaction has ended, and no lock is held while the user reads it.
    bool moved = false;
    bool clash = false;
    // Errors are sorted out here and not by guarded: ChangedSinceRead is raised again under this
    // method's name, while other AppErrors end as False.
    try {
        if (!NewDate.isValid())
            return false;
        inTransaction([&](Transaction& tx) {
            // The observation and the one of the new date, were there one.
            RecordLocks locks;
            locks.records(QStringLiteral("tblPrice"), priceKeyColumns(),
                          {{EstSN, code, OldDate}, {EstSN, code, NewDate}});
            takeAndRequireUnchanged(tx, locks, checked);
            QSqlQuery found = tx.exec(
                {"SELECT 1 FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND [Date] = ?", {EstSN, code, OldDate}});
            // Nothing to move leaves both flags false, so the answer is False without a message.
            if (!found.next())
                return;
            // One price per outlet, code and month: an observation there is never overwritten.
            const QString sameMonth = QStringLiteral("SELECT 1 FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND %1 = ? "
                                                     "AND [Date] <> ?")
                                          .arg(dialect().monthKey(QStringLiteral("[Date]")));
            // Leaving out the old date keeps the observation from clashing with itself. A move
            // from 1 to 15 March passes when March holds no other price, while a move to 10 April
            // is refused if the outlet has a price of 1 April.
            QSqlQuery other = tx.exec({sameMonth, {EstSN, code, NewDate.toString(QStringLiteral("yyyy-MM")), OldDate}});
            if (other.next()) {
                clash = true;
                return;
            }
            tx.exec({"UPDATE tblPrice SET [Date] = ?, Updated = ? WHERE EstSN = ? AND [Code] = ? AND [Date] = ?",
                     {NewDate, QDateTime::currentDateTime(), EstSN, code, OldDate}});
            moved = true;
        });
    } catch (const AppError& e) {
        // Its outlet or code gone since read is its window's to tell.
        if (e.number() == ErrorNumber::ChangedSinceRead)
            throw e.withSource(QStringLiteral("UpdateObsDate, ZOREngine"));
        // Another user's save of it is told; the cell shows the stored date again.
        if (SaveClash::anotherUsersSave(e))
            host().showMessage(e.description());
        return false;
    }
    if (clash)
        host().showMessage(QStringLiteral("Cannot move the price of %1 from %2 to %3: this outlet already has a "
                                          "price of the product for %4. Nothing was changed.")
                               .arg(code, dateToDay(OldDate), dateToDay(NewDate), dateToMonth(NewDate)));
    return moved;
}

double PriceStore::GetPriceObs(int iEstSN, const QString& iCode, const QDate& iDate) const {
    return guarded("GetPriceObs", [&] {
        const QVariant value = readValue(
            {"SELECT Value1 FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND [Date] = ?", {iEstSN, iCode, iDate}});
        // This test must come before isNull, because an invalid QVariant is null too. No row gives
        // 0, whereas a row with an empty price raises an error and is not mistaken for 0.
        if (!value.isValid())
            return 0.0;
        if (value.isNull())
            throw AppError(ErrorNumber::InvalidUseOfNull,
                           QStringLiteral("Invalid use of Null: the stored price is empty."));
        return value.toDouble();
    });
}

QList<PriceRow> PriceRow::rowsOf(const QueryResult& prices) {
    QList<PriceRow> rows;
    // Cells are taken by position, so the order of the columns in GetPrice's SELECT and of the
    // fields of PriceRow must stay the same.
    for (int r = 0; !prices.isEmpty() && r < prices.rowCount(); ++r)
        rows.append({prices.cell(r, 0), prices.cell(r, 1), prices.cell(r, 2), prices.cell(r, 3), prices.cell(r, 4),
                     prices.cell(r, 5)});
    return rows;
}

QueryResult PriceStore::GetPrice(int iEstSN, const QString& iCode) const {
    return guarded("GetPrice", [&] {
        return readRows({"SELECT EstSN, [Code], [Date], Value1, Value1_Flag, Updated FROM tblPrice "
                         "WHERE EstSN = ? AND [Code] = ? ORDER BY [Date]",
                         {iEstSN, iCode}});
    });
}

std::optional<QList<QDate>> PriceStore::getPriceDates() const {
    const QueryResult rows = readRows("SELECT DISTINCT [Date] FROM tblPrice ORDER BY [Date]");
    // No rows at all gives nullopt; a table holding placeholder rows alone gives an empty list, so
    // callers must tell the two apart.
    if (rows.isEmpty())
        return std::nullopt;
    QList<QDate> dates;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QDate date = toDate(rows.cell(r, 0));
        if (date != kComparisonPlaceholder)
            dates << date;
    }
    return dates;
}

int PriceStore::getNoImpPrice() const { return readValue(kImputed).toInt(); }

int PriceStore::getNoImpPrice(QString& iDate) const {
    if (iDate.trimmed().isEmpty())
        return getNoImpPrice();
    const QDate date = guarded("getNoImpPrice", [&] { return dateFromText(iDate); });
    // The caller's text is rewritten once it has been understood: "3/1/2024" comes back as
    // "03/01/2024". A text that is no date raises an error before this and stays unchanged.
    iDate = date.toString(QStringLiteral("MM/dd/yyyy"));
    return readValue({QString::fromUtf8(kImputed) + QStringLiteral(" AND [Date] = ?"), {date}}).toInt();
}

bool PriceStore::DelImputedPrice(const QString& iDate) const {
    return guardedAs(QStringLiteral("Save Imputed Price Error"), [&] {
        // One condition serves both the locks and the DELETE, so the two cover the same rows. Text
        // and values must grow together, one value for each mark added.
        SqlStatement imputed("Value1_Flag = 'Imputed'");
        if (!iDate.trimmed().isEmpty()) {
            imputed.text += QStringLiteral(" AND [Date] = ?");
            imputed.params << dateFromText(iDate);
        }
        inTransaction([&](Transaction& tx) {
            RecordLocks().rowsWhere(QStringLiteral("tblPrice"), imputed).take(tx);
            tx.exec({QStringLiteral("DELETE FROM tblPrice WHERE ") + imputed.text, imputed.params});
        });
        return true;
    });
}
