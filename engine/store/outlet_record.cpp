#include "engine/store/outlet_record.h"

#include "engine/store/cell_value.h"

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

AppError outletNotStored(int estSN) {
    return AppError(ErrorNumber::NoCurrentRecord,
                    QStringLiteral("No outlet with the serial number %1 is stored.").arg(estSN));
}

void OutletRecord::setStatusText(const QString& text) {
    Status = requireWholeNumber(text, QStringLiteral("outlet status"));
}

QString OutletRecord::statusText() const { return QString::number(Status); }

int OutletRecord::Save(const QString& EstCode) const {
    return guardedAs(QStringLiteral("Save, Entity"), [&] {
        const QVariant sampleGroup = SampleGroup.trimmed().isEmpty()
                                         ? QVariant(QMetaType::fromType<int>())
                                         : QVariant(requireWholeNumber(SampleGroup, QStringLiteral("sample group")));
        const QVariant updated = Updated.isValid() ? QVariant(Updated) : QVariant(QMetaType::fromType<QDateTime>());
        QVariantList values = {textValue(ID),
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

        QSqlQuery rs;
        if (EstCode.trimmed().isEmpty()) {
            const QString marks = QStringLiteral("?, ").repeated(values.size() - 1) + QStringLiteral("?");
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
        values << estSN;
        DataReader(
            {QStringLiteral("UPDATE tblEst SET %1 = ? WHERE EstSN = ?").arg(columns().join(QStringLiteral(" = ?, "))),
             values},
            rs);
        if (rs.numRowsAffected() < 1)
            throw outletNotStored(estSN);
        return estSN;
    });
}
