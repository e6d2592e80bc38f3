#include "engine/store/reference_lists.h"

#include "engine/store/engine_host.h"

QueryResult ReferenceLists::GetArea() const {
    return guardedAs(QStringLiteral("GetArea, Entity"),
                     [&] { return readRows("SELECT AreaCode, AreaDesc FROM tblArea ORDER BY ID"); });
}

bool ReferenceLists::SaveAreaData(const QueryResult& arrIn) const {
    return guardedAs(QStringLiteral("SaveAreaData"), [&] {
        if (!arrIn.isEmpty() && arrIn.fieldCount() < 2)
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("An area list has two fields: code and description."));
        inTransaction([&](Transaction& tx) {
            tx.exec("DELETE FROM tblArea");
            for (int r = 0; !arrIn.isEmpty() && r < arrIn.rowCount(); ++r)
                tx.exec({QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)"),
                         {arrIn.at(0, r), arrIn.at(1, r)}});
        });
        return true;
    });
}

QueryResult ReferenceLists::GetCountryName() const {
    if (context().connString.isEmpty())
        return {};
    try {
        return readRows("SELECT cty_code, display_name FROM tblCountry ORDER BY display_name");
    } catch (const AppError&) {
        return {};
    }
}

void ReferenceLists::AddEstNew() const {
    if (GetCountryName().isEmpty())
        return;
    guarded("AddEstNew", [&] { host().openNewOutletWindow(); });
}
