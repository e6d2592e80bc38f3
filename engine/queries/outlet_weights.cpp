#include "engine/queries/outlet_weights.h"

#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_host.h"
#include "engine/store/record_locks.h"
#include "platform/db/connections.h"

namespace {

// An outlet's weight rows, its latest first (a row without a date last on both kinds).
const QString kLatestWeightFirst = QStringLiteral("CASE WHEN [Date] IS NULL THEN 1 ELSE 0 END, [Date] DESC");
// Of an outlet's rows held twice at one date, the one shown and compared: the same on
// both kinds (an empty weight last).
const QString kFirstOfOneDate = QStringLiteral(
    "CASE WHEN EstWeight IS NULL THEN 1 ELSE 0 END, EstWeight DESC, CASE WHEN EstAdjWeight IS NULL THEN 1 ELSE 0 END, "
    "EstAdjWeight DESC");

}  // namespace

RecordLocks outletWeightLocks(const QList<QVariantList>& outlets) {
    RecordLocks locks;
    locks.records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), outlets)
        .records(QStringLiteral("tblEstWeight"), {QStringLiteral("EstSN")}, outlets);
    return locks;
}

QList<QDate> OutletWeightStore::GetWeightDate() const {
    return guarded("GetWeightDate", [&] {
        // A row without a date is no weight date; the list ends in the one empty entry.
        const QueryResult rows = readRows("SELECT DISTINCT tblEstWeight.[Date] FROM tblEstWeight "
                                          "WHERE tblEstWeight.[Date] IS NOT NULL ORDER BY 1");
        QList<QDate> dates;
        if (rows.isEmpty())
            return dates;
        for (int r = 0; r < rows.rowCount(); ++r)
            dates << toDate(rows.cell(r, 0));
        dates << QDate();
        return dates;
    });
}

OutletWeightRow OutletWeightRow::read(const QueryResult& rows, int row) {
    return {rows.cell(row, 0), rows.cell(row, 1), rows.cell(row, 2),
            rows.cell(row, 3), rows.cell(row, 4), rows.cell(row, 5)};
}

OutletWeightsRead::OutletWeightsRead(const QueryResult& rotation, const QDate& at) : at_(at) {
    for (const SampleRotationRow& row : SampleRotationRow::rowsOf(rotation))
        read_.insert(row.EstSN.toInt(), {row.EstID, row.EstWeight, row.EstAdjWeight, row.AtDate});
}

int OutletWeightsRead::rowsAtDate(int estSN) const { return read_.value(estSN).value(3).toInt(); }

RecordWrite OutletWeightsRead::estWeightWrite(int estSN, double weight) const {
    const auto found = read_.constFind(estSN);
    RecordWrite write;
    write.label = QStringLiteral("Outlet weight of ") +
                  (found == read_.constEnd() ? QString::number(estSN) : found->value(0).toString().trimmed());
    write.table = QStringLiteral("tblEstWeight");
    write.keyColumns = {QStringLiteral("EstSN"), QStringLiteral("[Date]")};
    write.key = {estSN, at_};
    write.columns = {QStringLiteral("EstWeight"), QStringLiteral("EstAdjWeight")};
    write.fieldNames = {QStringLiteral("outlet weight"), QStringLiteral("adjusted weight")};
    write.values = {weight, weight};
    // The row the window read at the date; none when it showed a row of an earlier one.
    write.order = kFirstOfOneDate;
    if (found != read_.constEnd() && found->value(3).toInt() > 0)
        write.read = found->mid(1, 2);
    return write;
}

QueryResult OutletWeightStore::GetEstWeight(int EstSN) const {
    return guardedAs(QStringLiteral("GetEstWeight"), [&] {
        QSqlQuery rs = Connections::emptyQuery();
        DataReader({QStringLiteral("SELECT tblEst.EstSN, tblEst.EstName, tblEst.EstID, tblEstWeight.[Date], "
                                   "tblEstWeight.EstWeight, tblEstWeight.EstAdjWeight "
                                   "FROM tblEst INNER JOIN tblEstWeight ON tblEst.EstSN = tblEstWeight.EstSN "
                                   "WHERE tblEst.EstSN = ? ORDER BY tblEstWeight.[Date]"),
                    {EstSN}},
                   rs);
        return QueryResult::fromQuery(rs, true);
    });
}

// The outlet's row at the date is rewritten; without one, its first row (by date), the
// one the system keeps, moves to the date; a row is added when the outlet has none. So
// a write never leaves the outlet two rows at one date: rows it held twice there, as
// earlier versions wrote them, are rewritten together and then made one.
void OutletWeightStore::writeOutletWeight(int EstSN, const QDate& date, double weight,
                                          const std::optional<double>& adjustedWeight,
                                          const RecordWrite* checked) const {
    const QString at = QStringLiteral(" of outlet %1 at %2").arg(EstSN).arg(dateToDay(date));
    BelowZero::requireWeight(weight, [&] { return QStringLiteral("The outlet weight") + at; });
    if (adjustedWeight)
        BelowZero::requireWeight(*adjustedWeight, [&] { return QStringLiteral("The adjusted weight") + at; });
    const bool withAdjusted = adjustedWeight.has_value();
    inTransaction([&](Transaction& tx) {
        RecordLocks locks = outletWeightLocks({{EstSN}});
        if (checked)
            locks.records(checked->table, checked->keyColumns, {checked->key});
        locks.take(tx);
        if (checked)
            requireUnchangedLocked(tx, {*checked});
        QSqlQuery dates = tx.exec({QStringLiteral("SELECT [Date] FROM tblEstWeight WHERE EstSN = ? "
                                                  "ORDER BY [Date]"),
                                   {EstSN}});
        const QString adjusted = withAdjusted ? QStringLiteral(", EstAdjWeight = ?") : QString();
        QVariantList params{date, weight};
        if (withAdjusted)
            params << *adjustedWeight;
        bool hasRow = false;
        QDate current;
        while (dates.next()) {
            const QDate stored = toDate(dates.value(0));
            if (!hasRow || (stored.isValid() && stored == date))
                current = stored;
            hasRow = true;
        }
        dates.finish();
        if (!hasRow) {
            tx.exec({withAdjusted
                         ? QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) "
                                          "VALUES (?, ?, ?, ?)")
                         : QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight) VALUES (?, ?, ?)"),
                     QVariantList{EstSN} + params});
            return;
        }
        params << EstSN;
        QString where = QStringLiteral(" WHERE EstSN = ? AND [Date] IS NULL");
        if (current.isValid()) {
            where = QStringLiteral(" WHERE EstSN = ? AND [Date] = ?");
            params << current;
        }
        tx.exec({QStringLiteral("UPDATE tblEstWeight SET [Date] = ?, EstWeight = ?") + adjusted + where, params});
        if (!date.isValid())
            return;
        const SqlStatement atDate(QStringLiteral("EstSN = ? AND [Date] = ?"), {EstSN, date});
        QSqlQuery rows = tx.exec(
            {QStringLiteral("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE ") + atDate.text, atDate.params});
        QVariantList kept;  // of the first row: the adjusted weight stays when not written
        bool twice = false;
        if (rows.next()) {
            kept = {rows.value(0), rows.value(1)};
            twice = rows.next();
        }
        rows.finish();
        if (!twice)
            return;
        tx.exec({QStringLiteral("DELETE FROM tblEstWeight WHERE ") + atDate.text, atDate.params});
        tx.exec(
            {QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (?, ?, ?, ?)"),
             atDate.params + kept});
    });
}

bool OutletWeightStore::SaveWeight(int EstSN, double EstWeight, const QDate& WeightDate, const RecordWrite* checked,
                                   const std::optional<double>& adjustedWeight) const {
    return guarded("SaveWeight", [&] {
        writeOutletWeight(EstSN, WeightDate, EstWeight, adjustedWeight, checked);
        return true;
    });
}

bool OutletWeightStore::SaveEstWeight(int EstSN, double dblWeight, const QDate& wDate) const {
    writeOutletWeight(EstSN, wDate, dblWeight, dblWeight);
    return true;
}

bool OutletWeightStore::SaveAdjWeight(int intEstSN, const QDate& iDate, double dblAdjWeight) const {
    BelowZero::requireWeight(dblAdjWeight, [&] {
        return QStringLiteral("The adjusted weight of outlet %1 at %2").arg(intEstSN).arg(dateToDay(iDate));
    });
    inTransaction([&](Transaction& tx) {
        const SqlStatement row(QStringLiteral("EstSN = ? AND [Date] = ?"), {intEstSN, iDate});
        RecordLocks().rowsWhere(QStringLiteral("tblEstWeight"), row).take(tx);
        tx.exec({QStringLiteral("UPDATE tblEstWeight SET EstAdjWeight = ? WHERE ") + row.text,
                 QVariantList{dblAdjWeight} + row.params});
    });
    return true;
}

QueryResult OutletWeightStore::GetAdjWeightsAt(const QDate& date) const {
    return guarded("GetAdjWeightsAt", [&] {
        return readRows({QStringLiteral("SELECT EstSN, EstAdjWeight FROM tblEstWeight WHERE [Date] = ?"), {date}});
    });
}

bool OutletWeightStore::UpDateWeight(const QDate& bDate, const QDate& aDate) const {
    return guarded("UpDateWeight", [&] {
        inTransaction([&](Transaction& tx) {
            const SqlStatement ofDate(QStringLiteral("[Date] = ?"), {bDate});
            RecordLocks()
                .rowsWhere(QStringLiteral("tblEstWeight"), ofDate)
                .rowsWhere(QStringLiteral("tblProdWeight"), ofDate)
                .take(tx);
            tx.exec({QStringLiteral("UPDATE tblEstWeight SET [Date] = ? WHERE [Date] = ?"), {aDate, bDate}});
            tx.exec({QStringLiteral("UPDATE tblProdWeight SET [Date] = ? WHERE [Date] = ?"), {aDate, bDate}});
        });
        return true;
    });
}

QList<SampleRotationRow> SampleRotationRow::rowsOf(const QueryResult& rotation) {
    QList<SampleRotationRow> rows;
    for (int r = 0; !rotation.isEmpty() && r + 1 < rotation.rowCount(); ++r)
        rows.append({rotation.cell(r, 0), rotation.cell(r, 1), rotation.cell(r, 2), rotation.cell(r, 3),
                     rotation.cell(r, 4), rotation.cell(r, 5), rotation.cell(r, 6), rotation.cell(r, 7),
                     rotation.cell(r, 8), rotation.cell(r, 9)});
    return rows;
}

QueryResult OutletWeightStore::GetSampleRotationData(const QDate& at) const {
    // Outlets without an area come first on both kinds: the server would put them last.
    // An outlet is listed once, with its weight at the date: its row there, else its
    // latest before it (a row without a date last); rows of later dates are not its
    // weight then. Of rows held twice at one date, the one estWeightWrite compares.
    const SqlStatement statement(
        QStringLiteral("SELECT tblEst.EstSN, tblEst.EstID, tblEst.EstName, w.EstWeight, w.EstAdjWeight, "
                       "tblEst.SampleGroup, tblEst.EstStatus, tblEst.EstSICcode, tblEst.EstSICdesc, w.AtDate "
                       "FROM tblEst INNER JOIN (SELECT EstSN, EstWeight, EstAdjWeight, SUM(CASE WHEN [Date] = ? "
                       "THEN 1 ELSE 0 END) OVER (PARTITION BY EstSN) AS AtDate, ROW_NUMBER() OVER "
                       "(PARTITION BY EstSN ORDER BY %1, %2) AS Shown FROM tblEstWeight WHERE [Date] IS NULL OR "
                       "[Date] <= ?) AS w ON tblEst.EstSN = w.EstSN WHERE w.Shown = 1 "
                       "ORDER BY CASE WHEN tblEst.EstSICcode IS NULL THEN 0 ELSE 1 END, tblEst.EstSICcode, "
                       "tblEst.EstSN")
            .arg(kLatestWeightFirst, kFirstOfOneDate),
        {at, at});
    // A national register's outlets are read beside the event loop.
    QueryResult rows = readRowsBeside(statement, true).value_or(QueryResult());
    if (rows.isEmpty())
        return QueryResult({QStringLiteral("EstSN"), QStringLiteral("EstID"), QStringLiteral("EstName"),
                            QStringLiteral("EstWeight"), QStringLiteral("EstAdjWeight"), QStringLiteral("SampleGroup"),
                            QStringLiteral("EstStatus"), QStringLiteral("EstSICcode"), QStringLiteral("EstSICdesc"),
                            QStringLiteral("AtDate")},
                           1);
    return rows;
}
