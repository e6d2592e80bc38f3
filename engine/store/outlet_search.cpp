/*
 * Turns a search type and key word into one SELECT on tblEst, or on its join with tblEstWeight,
 * and reshapes the rows into a fixed field order. A search passes from the argument checks through
 * a condition with bound parameters to a statement, is read, and ends in copyByName, which
 * produces the layout OutletFound::rowsOf takes by position. Select list, copy and reader share
 * the same field lists, so they stay in step when a list changes. The two reads beside the event
 * loop reuse these statements and the same copy. The plain list, status and industry code calls
 * work on the rows as read.
 */
#include "engine/store/outlet_search.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/stepped_work.h"

#include <QStringList>
#include <stdexcept>

namespace {

// Fields of an outlet search result; an empty name is a field that stays empty.
const QStringList& outletFields() {
    // The empty names keep positions 4 to 7 and 22 in place, so that for instance FirstName stays
    // field 8 and Country field 23. Removing one would shift every later field for a caller that
    // counts positions.
    static const QStringList fields = {QStringLiteral("EstSN"),
                                       QStringLiteral("EstName"),
                                       QStringLiteral("EstSICcode"),
                                       QStringLiteral("EstSICdesc"),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString(),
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
                                       QStringLiteral("EstStatus"),
                                       QString(),
                                       QStringLiteral("Country"),
                                       QStringLiteral("Updated"),
                                       QStringLiteral("User"),
                                       QStringLiteral("User_Machine"),
                                       QStringLiteral("SampleGroup"),
                                       QStringLiteral("EstID"),
                                       QStringLiteral("GeographicCode"),
                                       QStringLiteral("EstNote")};
    return fields;
}

// Fields of an area stratum result.
const QStringList& stratumFields() {
    // The first six names come from tblEst and the rest from tblEstWeight: strataStatement splits
    // the list at position 6, so a field added to the outlet part must move that split as well.
    static const QStringList fields = {QStringLiteral("EstSN"),
                                       QStringLiteral("EstName"),
                                       QStringLiteral("EstSICcode"),
                                       QStringLiteral("EstID"),
                                       QStringLiteral("SampleGroup"),
                                       QStringLiteral("EstStatus"),
                                       QString(),
                                       QStringLiteral("Date"),
                                       QStringLiteral("EstWeight"),
                                       QStringLiteral("EstAdjWeight")};
    return fields;
}

constexpr int kMostInitials = 6;

// A column matching a pattern whatever the letter case. The pattern is bound, so quotes
// stay text; "%" and "_" are wildcards and a backslash escapes one on both kinds (the
// server's default escape, which the file database only has when asked).
QString likePattern(const QString& column) { return QStringLiteral("LOWER(%1) LIKE LOWER(?) ESCAPE '\\'").arg(column); }

// A column containing the key word.
SqlStatement containing(const QString& column, const QString& keyWord) {
    // The key word goes in untrimmed: "12" is bound as "%12%". An empty one would match every
    // outlet whose column is not null, which GetEst prevents by returning earlier.
    return {likePattern(column), {textValue(QStringLiteral("%") + keyWord + QStringLiteral("%"))}};
}

// Builds one LIKE term per character, with the parameters in the same order as the terms: "ab"
// gives two terms joined by OR, bound to "a%" and "b%". Blanks are trimmed at the ends only, so
// one between two letters counts as an initial too.
SqlStatement beginningWithOneOf(const QString& keyWord) {
    const QString initials = keyWord.trimmed();
    // A key word of blanks passes GetEst's test for an empty one and is refused here; without this
    // the condition would be an empty pair of parentheses.
    if (initials.isEmpty())
        throw invalidArgumentError();
    SqlStatement condition;
    for (const QChar c : initials) {
        if (!condition.text.isEmpty())
            condition.text += QStringLiteral(" OR ");
        condition.text += likePattern(QStringLiteral("EstName"));
        condition.params << QString(c) + QStringLiteral("%");
    }
    // The parentheses keep the OR terms together if the condition is ever joined to another with
    // AND.
    condition.text = QStringLiteral("(") + condition.text + QStringLiteral(")");
    return condition;
}

// The condition of a search type other than the area stratum; empty for every outlet.
SqlStatement searchCondition(int searchType, const QString& keyWord) {
    switch (searchType) {
    case OutletSearch::ByID: return {QStringLiteral("LOWER(EstID) = LOWER(?)"), {textValue(keyWord)}};
    case OutletSearch::ByName: return containing(QStringLiteral("EstName"), keyWord);
    case OutletSearch::ByArea:
    case OutletSearch::ByAreaCode: return containing(QStringLiteral("EstSICcode"), keyWord);
    case OutletSearch::BySerialNumber:
        return {QStringLiteral("EstSN = ?"), {requireWholeNumber(keyWord, QStringLiteral("outlet serial number"))}};
    case OutletSearch::ByInitials: return beginningWithOneOf(keyWord);
    case OutletSearch::ByRegion: return containing(QStringLiteral("GeographicCode"), keyWord);
    // An empty condition tells outletSearch to leave out the WHERE clause.
    case OutletSearch::All: return {};
    case OutletSearch::ByDistrict: return containing(QStringLiteral("Dist"), keyWord);
    case OutletSearch::ByDataCollector: return containing(QStringLiteral("LastName"), keyWord);
    // AreaStratum ends up here as well, since GetEst builds that condition itself and never asks
    // for it through outletSearch.
    default: throw invalidArgumentError();
    }
}

// Copies the named columns of rows into a result of the given fields, one spare row after them.
QueryResult copyByName(const QueryResult& rows, const QStringList& fields) {
    const int found = rows.isEmpty() ? 0 : rows.rowCount();
    // Three rows found give a result of four, the last left unfilled; none found gives one
    // unfilled row.
    QueryResult result(fields, found + 1);
    // Each field found once: a national register has tens of thousands of rows.
    QList<int> from;
    for (const QString& field : fields) {
        // The value -1 marks a field that stays empty. With no rows found, nothing is looked up,
        // so a result without fields is accepted.
        const int f = field.isEmpty() || found == 0 ? -1 : rows.fieldIndex(field);
        // A named field the query did not deliver is an error, so a mismatch between select list
        // and field list does not pass as a blank column.
        if (found > 0 && !field.isEmpty() && f < 0)
            throw std::out_of_range("QueryResult has no such field");
        from << f;
    }
    for (int r = 0; r < found; ++r) {
        for (int f = 0; f < fields.size(); ++f)
            if (from.at(f) >= 0)
                result.cell(r, f) = rows.cell(r, from.at(f));
    }
    return result;
}

// The select list of the named fields; reserved names stand in brackets.
QString columnList(const QStringList& fields, const QString& table) {
    static const QStringList reserved = {QStringLiteral("User"), QStringLiteral("User_Machine"),
                                         QStringLiteral("Date")};
    // Empty names are dropped, so the 31 outlet fields give 26 columns, and copyByName later
    // restores the gaps by name. With the table tblEst, "User" becomes "tblEst.[User]".
    QStringList columns;
    for (const QString& field : fields)
        if (!field.isEmpty())
            columns << table + QLatin1Char('.') +
                           (reserved.contains(field) ? QLatin1Char('[') + field + QLatin1Char(']') : field);
    return columns.join(QStringLiteral(", "));
}

}  // namespace

// Expects the layout of outletFields(), as GetEst gives it for types other than AreaStratum, whose
// fields stand at other positions. The positions are looked up once and kept for later calls.
QList<OutletFound> OutletFound::rowsOf(const QueryResult& found) {
    static const auto field = [](const char* name) { return int(outletFields().indexOf(QLatin1String(name))); };
    static const int sn = field("EstSN"), id = field("EstID"), name = field("EstName"), area = field("EstSICcode"),
                     region = field("GeographicCode"), dist = field("Dist"), collector = field("LastName"),
                     status = field("EstStatus"), note = field("EstNote");
    QList<OutletFound> outlets;
    // Stops one row early to leave out the spare row copyByName adds: of four rows, 0 to 2 are
    // read.
    for (int r = 0; !found.isEmpty() && r + 1 < found.rowCount(); ++r)
        outlets.append({found.cell(r, sn), found.cell(r, id), found.cell(r, name), found.cell(r, area),
                        found.cell(r, region), found.cell(r, dist), found.cell(r, collector), found.cell(r, status),
                        found.cell(r, note)});
    return outlets;
}

QueryResult OutletSearch::GetEst(int SearchType, const QString& KeyWord) const {
    // The test relies on ByID and ByDataCollector being the lowest and highest types. A type added
    // beyond them needs this range widened and a case in searchCondition.
    if (SearchType < ByID || SearchType > ByDataCollector)
        throw invalidArgumentError().withSource(QStringLiteral("GetEst, ZOREngine"));
    if (SearchType != All && KeyWord.isEmpty())
        return {};
    // Counted after trimming, as beginningWithOneOf does: six letters with a blank on either side
    // still run a query, seven letters give an empty result.
    if (SearchType == ByInitials && KeyWord.trimmed().size() > kMostInitials)
        return {};

    // There is no test for an empty read here, so a search without matches still returns the one
    // spare row, where the other types return a result without rows.
    if (SearchType == AreaStratum)
        return copyByName(readRows(strataStatement({QStringLiteral("tblEst.EstSICcode = ?"), {textValue(KeyWord)}})),
                          stratumFields());

    const QueryResult rows = readRows(outletSearch(SearchType, KeyWord));
    if (rows.isEmpty())
        return {};
    return copyByName(rows, outletFields());
}

// For ByID this gives the select list, "WHERE LOWER(EstID) = LOWER(?)" and the order by serial
// number, with the key word as the one parameter. Errors in building the condition are raised
// under the same source name as GetEst's own range check.
SqlStatement OutletSearch::outletSearch(int SearchType, const QString& KeyWord) const {
    const SqlStatement condition =
        guardedAs(QStringLiteral("GetEst, ZOREngine"), [&] { return searchCondition(SearchType, KeyWord); });
    SqlStatement statement(
        QStringLiteral("SELECT %1 FROM tblEst").arg(columnList(outletFields(), QStringLiteral("tblEst"))),
        condition.params);
    if (!condition.isEmpty())
        statement.text += QStringLiteral(" WHERE ") + condition.text;
    statement.text += QStringLiteral(" ORDER BY EstSN");
    return statement;
}

// The inner join repeats an outlet for each of its weight rows and leaves out an outlet that has
// none. EstSN exists in both tables, so columns carry their table's name, and a condition passed
// in should do the same.
SqlStatement OutletSearch::strataStatement(const SqlStatement& condition) {
    SqlStatement statement(QStringLiteral(
                               "SELECT %1, %2 FROM tblEst INNER JOIN tblEstWeight ON tblEst.EstSN = tblEstWeight.EstSN")
                               .arg(columnList(stratumFields().mid(0, 6), QStringLiteral("tblEst")),
                                    columnList(stratumFields().mid(6), QStringLiteral("tblEstWeight"))),
                           condition.params);
    if (!condition.isEmpty())
        statement.text += QStringLiteral(" WHERE ") + condition.text;
    statement.text += QStringLiteral(" ORDER BY tblEst.EstSN, tblEstWeight.[Date]");
    return statement;
}

std::optional<OutletSearch::EveryStratum> OutletSearch::everyStratumBeside() const {
    // The results are taken in the order of the statements: the outlets at 0, the weight rows at
    // 1.
    const std::optional<QList<QueryResult>> read = readRowsBeside({outletSearch(All, {}), strataStatement({})});
    if (!read)
        return std::nullopt;
    // A read without rows is passed on as it is, so strata gets no spare row then, unlike
    // GetEst(AreaStratum).
    const auto copied = [](const QueryResult& rows, const QStringList& fields) {
        return rows.isEmpty() ? rows : copyByName(rows, fields);
    };
    // A national register's rows are copied beside the event loop.
    return whileStepping(host(), [&] {
        return EveryStratum{copied(read->at(0), outletFields()), copied(read->at(1), stratumFields())};
    });
}

std::optional<QueryResult> OutletSearch::everyOutletBeside() const {
    const std::optional<QueryResult> rows = readRowsBeside(outletSearch(All, {}));
    // Two different outcomes leave here uncopied: no value for a read that was abandoned, and an
    // empty result for a register without outlets. A caller has to tell them apart.
    if (!rows || rows->isEmpty())
        return rows;
    return whileStepping(host(), [&] { return copyByName(*rows, outletFields()); });
}

// The rows come without the spare row of GetEst, so a loop that stops one row early would lose the
// last outlet.
QueryResult OutletSearch::GetOutletList() const {
    return guardedAs(QStringLiteral("GetOutList, ZOREngine"),
                     [&] { return readRows("SELECT EstID, EstName, EstSN FROM tblEst ORDER BY EstSN"); });
}

bool OutletSearch::GetEstStatus(int EstSN, int& EstStatus) const {
    return guardedAs(QStringLiteral("GetEstStatus"), [&] {
        if (EstSN == 0)
            throw invalidArgumentError();
        const QueryResult rows = readRows({QStringLiteral("SELECT EstStatus FROM tblEst WHERE EstSN = ?"), {EstSN}});
        // An unknown outlet counts as success with status 0, so the return value alone does not
        // show whether it is stored.
        if (rows.isEmpty()) {
            EstStatus = 0;
            return true;
        }
        // A stored null would turn into 0 in toInt() and look like an outlet that is not stored,
        // so it is raised as an error.
        if (rows.cell(0, 0).isNull())
            throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        EstStatus = rows.cell(0, 0).toInt();
        return true;
    });
}

QString OutletSearch::GetIndustryCode(int intEstSN) const {
    const QueryResult rows =
        readRows({QStringLiteral("SELECT EstSICcode, EstSICdesc FROM tblEst WHERE EstSN = ?"), {intEstSN}});
    if (rows.isEmpty())
        return QStringLiteral("null");
    // Keeps a stored outlet without a code apart from the text "null", which stands for an outlet
    // that is not stored. The source is given by hand because this method does not run inside
    // guardedAs.
    if (rows.cell(0, 0).isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"),
                       QStringLiteral("GetIndustryCode, ZOREngine"));
    return rows.cell(0, 0).toString();
}
