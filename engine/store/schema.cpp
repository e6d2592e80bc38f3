/*
 * Holds the fixed list of the database's table names and looks a name up in it without regard to
 * case or surrounding blanks.
 */
#include "engine/store/schema.h"

namespace Schema {

const QStringList& tableNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names = {
        QStringLiteral("tblEst"),          QStringLiteral("tblEstWeight"),  QStringLiteral("tblProd"),
        QStringLiteral("tblProdWeight"),   QStringLiteral("tblPrice"),      QStringLiteral("tblReport"),
        QStringLiteral("tblClone"),        QStringLiteral("tblItemWeight"), QStringLiteral("tblArea"),
        QStringLiteral("tblCountry"),      QStringLiteral("tblICPSPD"),     QStringLiteral("tblISIC"),
        QStringLiteral("tblCountryVCode"), QStringLiteral("tblUserDef"),    QStringLiteral("tblCPA"),
        QStringLiteral("tblCPC"),          QStringLiteral("Version")};
    return names;
}

// For example, " TBLPRICE " gives "tblPrice".
QString canonicalTable(const QString& name) {
    for (const QString& table : tableNames())
        if (table.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return table;
    return {};
}

}  // namespace Schema
