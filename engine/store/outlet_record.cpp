/*
 * Turns the outlet's properties into a row of tblEst and saves it as a new outlet or over a stored
 * one. columns() and values() are two parallel lists that Save joins by position into its INSERT
 * or UPDATE. checkedFields() is a shorter list with the users' names for the columns; readOf and
 * recordWrite both follow it, so what was read and what is to be written line up. A window takes
 * readOf from its search result, hands it to recordWrite, and passes the outcome to Save, which
 * compares it with the stored row before updating.
 */
#include "engine/store/outlet_record.h"

#include "engine/store/cell_value.h"
#include "engine/store/record_locks.h"
#include "platform/db/connections.h"

namespace {

// The columns a save is checked on, with their names for the user: all but the stamps of
// the last change, which every save renews.
const QList<std::pair<QString, QString>>& checkedFields() {
    // The positions are not those of columns(): GeographicCode is 21st here and 24th there, after
    // the three stamps. Look a column up by name to go from one list to the other.
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("EstID"), QStringLiteral("Outlet ID")},
        {QStringLiteral("EstName"), QStringLiteral("Outlet Name")},
        {QStringLiteral("EstSICcode"), QStringLiteral("Area Name (Weights)")},
        {QStringLiteral("EstSICdesc"), QStringLiteral("Area Description")},
        {QStringLiteral("FirstName"), QStringLiteral("First Name")},
        {QStringLiteral("LastName"), QStringLiteral("Data Collector's Name")},
        {QStringLiteral("Addr1"), QStringLiteral("Address 1")},
        {QStringLiteral("Addr2"), QStringLiteral("Address 2")},
        {QStringLiteral("Addr3"), QStringLiteral("Address 3")},
        {QStringLiteral("Dist"), QStringLiteral("District")},
        {QStringLiteral("Prov"), QStringLiteral("State/Province")},
        {QStringLiteral("ZipCode"), QStringLiteral("Zip Code")},
        {QStringLiteral("Phone"), QStringLiteral("Phone")},
        {QStringLiteral("CellPhone"), QStringLiteral("Data Collector's Phone")},
        {QStringLiteral("Fax"), QStringLiteral("Fax")},
        {QStringLiteral("Email"), QStringLiteral("Email")},
        {QStringLiteral("WNO"), QStringLiteral("WNO")},
        {QStringLiteral("SampleGroup"), QStringLiteral("Outlet Group")},
        {QStringLiteral("EstStatus"), QStringLiteral("Outlet Status")},
        {QStringLiteral("Country"), QStringLiteral("Country")},
        {QStringLiteral("GeographicCode"), QStringLiteral("Area Name (Compilable)")},
    };
    return fields;
}

}  // namespace

// values() must give its entries in exactly this order, for the statements match them by position:
// a column added here needs its value at the same place there. EstNote is absent, so saving an
// outlet leaves its note alone.
const QStringList& OutletRecord::columns() {
    static const QStringList columns = {QStringLiteral("EstID"),
                                        QStringLiteral("EstName"),
                                        QStringLiteral("EstSICcode"),
                                        QStringLiteral("EstSICdesc"),
                                        QStringLiteral("FirstName"),
                                        QStringLiteral("LastName"),
                                        QStringLiteral("Addr1"),
                                        QStringLiteral("Addr2"),
                                        QStringLiteral("Addr3"),
                                        QStringLiteral("Dist"),
                                        QStringLiteral("Prov"),
                                        QStringLiteral("ZipCode"),
                                        QStringLiteral("Phone"),
                                        QStringLiteral("CellPhone"),
                                        QStringLiteral("Fax"),
                                        QStringLiteral("Email"),
                                        QStringLiteral("WNO"),
                                        QStringLiteral("SampleGroup"),
                                        QStringLiteral("EstStatus"),
                                        QStringLiteral("Country"),
                                        QStringLiteral("Updated"),
                                        QStringLiteral("[User]"),
                                        QStringLiteral("[User_Machine]"),
                                        QStringLiteral("GeographicCode")};
    return columns;
}

// Makes the error without raising it; the caller throws it.
AppError outletNotStored(int estSN) {
    return AppError(ErrorNumber::NoCurrentRecord,
                    QStringLiteral("No outlet with the serial number %1 is stored.").arg(estSN));
}

void OutletRecord::setStatusText(const QString& text) {
    Status = requireWholeNumber(text, QStringLiteral("outlet status"));
}

QString OutletRecord::statusText() const { return QString::number(Status); }

// Raises an error when the sample group is neither blank nor a whole number. Save and recordWrite
// both call this first, so such a text stops them before any statement is run.
QVariantList OutletRecord::values() const {
    // A blank group becomes a Null that still has the integer type, not an empty text: "" and "  "
    // give Null, "3" gives 3.
    const QVariant sampleGroup = SampleGroup.trimmed().isEmpty()
                                     ? QVariant(QMetaType::fromType<int>())
                                     : QVariant(requireWholeNumber(SampleGroup, QStringLiteral("sample group")));
    // The same for the time of the change: a Null of the date and time type stands for an invalid
    // Updated.
    const QVariant updated = Updated.isValid() ? QVariant(Updated) : QVariant(QMetaType::fromType<QDateTime>());
    return {textValue(ID),
            textValue(Name),
            textValue(SICcode),
            textValue(SICDesc),
            textValue(FirstName),
            textValue(LastName),
            textValue(Address1),
            textValue(Address2),
            textValue(Address3),
            textValue(District),
            textValue(Province),
            textValue(ZipCode),
            textValue(Phone),
            textValue(CellPhone),
            textValue(Fax),
            textValue(Email),
            textValue(WNO),
            sampleGroup,
            Status,
            textValue(Country),
            updated,
            textValue(User),
            textValue(User_Machine),
            textValue(GeographicCode)};
}

// The stamps are left out of the comparison, though Save writes them too. estSN must be the outlet
// later given to Save as EstCode, since the two are not compared there.
RecordWrite OutletRecord::recordWrite(int estSN, const std::optional<QVariantList>& read) const {
    RecordWrite write;
    write.label = QStringLiteral("Outlet ") + ID.trimmed();
    write.table = QStringLiteral("tblEst");
    write.keyColumns = {QStringLiteral("EstSN")};
    write.key = {estSN};
    write.read = read;
    const QVariantList all = values();
    for (const auto& [column, name] : checkedFields()) {
        write.columns << column;
        write.fieldNames << name;
        // Found by name because the two lists differ in order. A checked column missing from
        // columns() would give index -1 and so an invalid value without any error, so every
        // checked column must also stand there.
        write.values << all.value(columns().indexOf(column));
    }
    return write;
}

// A column that is not checked, such as Updated, comes back under its own name.
QString OutletRecord::fieldName(const QString& column) {
    for (const auto& [checked, name] : checkedFields())
        if (checked == column)
            return name;
    return column;
}

// The values come in the order of checkedFields(), which is also the order of recordWrite's
// columns. They are taken from the result by column name, so its own column order does not matter.
QVariantList OutletRecord::readOf(const QueryResult& list, int row) {
    QVariantList read;
    for (const auto& field : checkedFields())
        read << list.value(row, field.first);
    return read;
}

// Every column of columns() is written, changed or not. A property left at its default is stored
// as such, Status as 0, so the object must be filled completely before an update.
int OutletRecord::Save(const QString& EstCode, const RecordWrite* checked) const {
    return guardedAs(QStringLiteral("Save, Entity"), [&] {
        // The local list hides the method of the same name, hence this->. It is a copy, to which
        // the update adds its key.
        QVariantList values = this->values();
        QSqlQuery rs = Connections::emptyQuery();
        // A blank code means a new outlet, and checked is then not looked at, as there is no
        // stored row to compare with.
        if (EstCode.trimmed().isEmpty()) {
            // One placeholder per column: for 24 values, "?, " 23 times and a last "?" without a
            // comma.
            const QString marks = QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?");
            // RETURNING hands back the serial number the database gave the row in the same
            // statement, so no second query has to find the new outlet.
            DataReader({QStringLiteral("INSERT INTO tblEst (%1) VALUES (%2) RETURNING EstSN")
                            .arg(columns().join(QStringLiteral(", ")), marks),
                        values},
                       rs);
            if (!rs.next())
                throw AppError(ErrorNumber::General,
                               QStringLiteral("The new outlet's serial number was not returned."));
            return rs.value(0).toInt();
        }

        const int estSN = requireWholeNumber(EstCode, QStringLiteral("outlet serial number"));
        // The serial number goes last because the WHERE placeholder follows those of SET: 24
        // values and then the key make 25.
        values << estSN;
        inTransaction([&](Transaction& tx) {
            // Either way this comes before the UPDATE in the same transaction. Without checked,
            // the row is locked and changes made since the window read it are overwritten.
            if (checked)
                requireUnchanged(tx, *checked);
            else
                RecordLocks()
                    .records(QStringLiteral("tblEst"), RecordLocks::keyOf(QStringLiteral("tblEst")), {{estSN}})
                    .take(tx);
            // The join puts " = ?, " between the names and the pattern adds the last " = ?",
            // giving "EstID = ?, EstName = ?, ... GeographicCode = ?".
            rs = tx.exec({QStringLiteral("UPDATE tblEst SET %1 = ? WHERE EstSN = ?")
                              .arg(columns().join(QStringLiteral(" = ?, "))),
                          values});
            // No matched row means the serial number names no outlet; an update must not pass
            // silently or add one.
            if (rs.numRowsAffected() < 1)
                throw outletNotStored(estSN);
        });
        return estSN;
    });
}
