/*
 * Reads the rows of an outlet worksheet into checked outlets and works out which of them a save
 * has to write over stored ones. SheetOutlet::rowsOf does the parsing and stops at the first bad
 * cell. OutletSheetRead holds the values the sheet was written from, by serial number; writes()
 * compares the parsed outlets with them, and afterSaving() gives the state the next comparison
 * starts from. Values are matched by position, so sheetColumns() and SheetOutlet::values() must
 * keep one order.
 */
#include "engine/store/outlet_sheet.h"

#include "engine/store/cell_value.h"
#include "engine/store/outlet_record.h"
#include "platform/core/app_error.h"

namespace {

// Counted from 0, so the first outlet stands in row 3 as the spreadsheet counts.
constexpr int kFirstOutletRow = 2;
constexpr int kDefaultStatus = 5;

// The columns a save of the sheet writes over a stored outlet, in the order of its
// statement.
const QStringList& sheetColumns() {
    // The UPDATE in OutletStore::SaveOutlet binds its first seven parameters in this order too, so
    // a change here has to be made there and in SheetOutlet::values().
    static const QStringList columns = {QStringLiteral("EstID"),          QStringLiteral("EstName"),
                                        QStringLiteral("EstSICcode"),     QStringLiteral("EstSICdesc"),
                                        QStringLiteral("GeographicCode"), QStringLiteral("Dist"),
                                        QStringLiteral("EstStatus")};
    return columns;
}

// The three texts are filled in by a single arg() call, so a "%4" typed into the cell is shown as
// typed and not replaced.
AppError badCell(int sheetRow, const QString& what, const QVariant& cell, const QString& expected) {
    return AppError(ErrorNumber::TypeMismatch, QStringLiteral("Row %1 of the outlet sheet: the %2 \"%3\" is not %4. "
                                                              "Nothing of the sheet was saved.")
                                                   .arg(sheetRow)
                                                   .arg(what, cell.toString().trimmed(), expected));
}

}  // namespace

QList<SheetOutlet> SheetOutlet::rowsOf(const QList<QVariantList>& inArr) {
    QList<SheetOutlet> outlets;
    for (int r = kFirstOutletRow; r < inArr.size(); ++r) {
        const QVariantList& row = inArr.at(r);
        // QList::value() gives an invalid QVariant beyond the end, so a row shorter than seven
        // cells reads as if its missing cells were empty.
        auto cell = [&](int c) { return row.value(c); };
        SheetOutlet o;
        o.sheetRow = r + 1;
        o.id = cell(1).toString();
        o.name = cell(2).toString().trimmed();
        // Comes before the number checks, so a row without ID or name is passed over even if its
        // serial number or status is unreadable. The ID is trimmed for this test only and kept as
        // typed.
        if (o.id.trimmed().isEmpty() || o.name.isEmpty())
            continue;
        o.areaCode = cell(3).toString().trimmed();
        o.areaDesc = cell(4).toString().trimmed();
        o.compilableArea = cell(5).toString().trimmed();
        // An empty cell leaves estSN without a value, which marks the outlet as new for the save.
        if (!cell(0).toString().trimmed().isEmpty()) {
            // A serial number names one outlet: a fraction names none.
            o.estSN = wholeNumber(cell(0));
            if (!o.estSN)
                throw badCell(o.sheetRow, QStringLiteral("outlet SN"), cell(0), QStringLiteral("a whole number"));
        }
        // A status is read as the level of an item-weight sheet: a fraction is rounded.
        const std::optional<int> status = sheetInteger(cell(6));
        if (!status)
            throw badCell(o.sheetRow, QStringLiteral("outlet status"), cell(6),
                          QStringLiteral("a number from -32768 to 32767"));
        o.status = *status == 0 ? kDefaultStatus : *status;
        outlets << o;
    }
    return outlets;
}

QVariantList SheetOutlet::values() const {
    return {textValue(id),
            textValue(name),
            textValue(areaCode),
            textValue(areaDesc),
            textValue(compilableArea),
            textValue(compilableArea),
            status};
}

OutletSheetRead::OutletSheetRead(const QueryResult& outlets) {
    for (int r = 0; !outlets.isEmpty() && r < outlets.rowCount(); ++r) {
        const std::optional<int> estSN = wholeNumber(outlets.value(r, QStringLiteral("EstSN")));
        if (!estSN)
            continue;  // the query's trailing empty row
        QVariantList read;
        for (const QString& column : sheetColumns())
            read << outlets.value(r, column);
        // Stored in the order of sheetColumns(), because writes() hands this list on as the values
        // read.
        read_.insert(*estSN, read);
    }
}

QList<RecordWrite> OutletSheetRead::writes(const QList<SheetOutlet>& outlets) const {
    QList<RecordWrite> writes;
    for (const SheetOutlet& o : outlets) {
        if (!o.estSN)
            continue;
        RecordWrite write;
        write.label = QStringLiteral("Outlet ") + o.id.trimmed();
        write.table = QStringLiteral("tblEst");
        write.keyColumns = {QStringLiteral("EstSN")};
        write.key = {*o.estSN};
        write.columns = sheetColumns();
        for (const QString& column : sheetColumns())
            write.fieldNames << OutletRecord::fieldName(column);
        write.values = o.values();
        // A row the user left alone yields no record, so a save does not touch that outlet.
        if (asWritten(o))
            continue;
        // An outlet whose serial number was not in the read still gets its record, with the values
        // read left unset.
        if (const auto found = read_.constFind(*o.estSN); found != read_.constEnd())
            write.read = *found;
        writes << write;
    }
    return writes;
}

// Needs a serial number in the outlet: both callers test estSN first. An outlet that was not read
// counts as changed.
bool OutletSheetRead::asWritten(const SheetOutlet& o) const {
    const auto found = read_.constFind(*o.estSN);
    if (found == read_.constEnd())
        return false;
    // Its one "Area Compilable" column shows the compilable area, which a save also gives
    // the district, whatever district was read.
    RecordWrite shown;
    // With "N1" read as region and "D7" as district, the sheet shows "N1" and values() gives "N1"
    // for both. Putting "N1" in the district's place of the copy keeps an untouched row from
    // looking changed.
    shown.values = o.values();
    shown.read = *found;
    (*shown.read)[sheetColumns().indexOf(QStringLiteral("Dist"))] =
        found->value(sheetColumns().indexOf(QStringLiteral("GeographicCode")));
    return writesWhatWasRead(shown);
}

OutletSheetRead OutletSheetRead::afterSaving(const QList<SheetOutlet>& outlets) const {
    OutletSheetRead saved = *this;
    // Untouched outlets keep their earlier read, including their own district, because the save
    // left them as stored. New outlets have no serial number here and are left out.
    for (const SheetOutlet& o : outlets)
        if (o.estSN && !asWritten(o))
            saved.read_.insert(*o.estSN, o.values());
    return saved;
}
