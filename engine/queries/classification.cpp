/*
 * Reads the classification table in ID order and hands out its rows in ten columns, in four, or as
 * product codes made of a level 6 code and an SPD part. The hierarchy is read from that order: an
 * entry's children are the deeper levels that follow it, so GetCPI's helpers and GetCPIByCode walk
 * neighbouring rows, and productOfEntry looks back by ID. Changing the order breaks all of these.
 * GetSIC stands apart and reads the industry codes.
 */
#include "engine/queries/classification.h"

#include "engine/queries/query_support.h"

namespace {

// The column order must match the positions in the enum below, since cells are addressed by
// number.
const QString TenFields =
    QStringLiteral("SELECT ID, OCode, Digit, OTitle, ONote, CCode, CTitle, CNote, SPD, STitle FROM tblICPSPD");
const QString InStoredOrder = QStringLiteral(" ORDER BY ID");
const QStringList FourFieldNames{QStringLiteral("OCode"), QStringLiteral("Ccode"), QStringLiteral("Digit"),
                                 QStringLiteral("OTitle")};

// Ten-field layout positions.
enum { FId, FOCode, FDigit, FOTitle, FONote, FCCode, FCTitle, FCNote, FSPD, FSTitle };

bool isBlank(const QVariant& value) { return value.isNull() || value.toString().trimmed().isEmpty(); }

QueryResult copyRows(const QueryResult& from, int first, int last) {
    QueryResult out(from.fieldNames(), 0);
    for (int r = first; r <= last; ++r) {
        out.appendRow();
        for (int f = 0; f < from.fieldCount(); ++f)
            out.cell(out.rowCount() - 1, f) = from.cell(r, f);
    }
    return out;
}

// OCode, CCode, Digit, OTitle of ten-field rows, the texts trimmed.
QueryResult toFourFields(const QueryResult& rows, bool tenFields) {
    QueryResult out(FourFieldNames, rows.rowCount());
    const QList<int> source = tenFields ? QList<int>{FOCode, FCCode, FDigit, FOTitle} : QList<int>{0, 1, 2, 3};
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int f = 0; f < 4; ++f) {
            const QVariant& value = rows.cell(r, source[f]);
            // Digit is copied as it is so that it keeps its type, and a null stays null instead of
            // becoming an empty text.
            out.cell(r, f) = (f == 2 || value.isNull()) ? value : QVariant(value.toString().trimmed());
        }
    return out;
}

// Only the first two characters decide: "01.1 rice" is judged by "01" and counts as a code, while
// "1a" does not.
bool readsAsNumber(const QString& text) {
    bool ok = false;
    text.left(2).trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

QList<ClassificationEntry> ClassificationEntry::rowsOf(const QueryResult& rows) {
    QList<ClassificationEntry> entries;
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r) {
        const auto field = [&](int f) { return rows.cell(r, f); };
        entries.append({field(FId), field(FOCode), field(FDigit), field(FOTitle), field(FONote), field(FCCode),
                        field(FCTitle), field(FCNote), field(FSPD), field(FSTitle)});
    }
    return entries;
}

// Reads by position the three columns in the order GetSIC selects them.
QList<IndustryCode> IndustryCode::rowsOf(const QueryResult& rows) {
    QList<IndustryCode> codes;
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
        codes.append({rows.cell(r, 0), rows.cell(r, 1), rows.cell(r, 2)});
    return codes;
}

QueryResult ClassificationQueries::GetCPI(const QString& strSearch, const QString&, int DigitLevel, bool mixLevel,
                                          int selectMode) const {
    return guarded("GetCPI", [&] {
        // In other modes the text is ignored, as is the word "all" in any letter case.
        const bool search =
            strSearch.toLower() != QLatin1String("all") &&
            (selectMode == PickerSearch || selectMode == VarietyPicker || selectMode == ProductGridPicker);
        // Level 7 is left out because ConvertoSPDFormat needs all ten fields; without a search it
        // reads the whole table instead.
        const bool byLevel = !search && DigitLevel >= 1 && DigitLevel <= 6;
        SqlStatement statement;
        if (search && readsAsNumber(strSearch)) {
            // A code typed, taken without the blanks around it.
            statement = {TenFields + QStringLiteral(" WHERE ") + likeCondition(QStringLiteral("OCode")) + InStoredOrder,
                         {strSearch.trimmed() + u'%'}};
        } else if (search) {
            const QString pattern = u'%' + strSearch + u'%';
            QStringList anyOf;
            for (const char* column : {"OTitle", "STitle", "ONote", "CNote"})
                anyOf << likeCondition(QString::fromLatin1(column));
            statement = {TenFields + QStringLiteral(" WHERE ") + anyOf.join(QStringLiteral(" OR ")) + InStoredOrder,
                         {pattern, pattern, pattern, pattern}};
        } else if (byLevel) {
            statement = {QStringLiteral("SELECT OCode, CCode, Digit, OTitle FROM tblICPSPD WHERE Digit ") +
                             (mixLevel ? QStringLiteral("<= ?") : QStringLiteral("= ?")) + InStoredOrder,
                         {DigitLevel}};
        } else {
            statement = TenFields + InStoredOrder;
        }
        QueryResult rows = readRows(statement);
        if (rows.isEmpty())
            return rows;
        // The level does not filter a search: hits of any level come back, cut to four columns.
        // Only the by-level query has the four columns already.
        if (DigitLevel != 0 && DigitLevel != 7)
            return toFourFields(rows, !byLevel);
        // From here on the rows have ten fields, as levels 1 to 6 have returned. A lone level 7
        // hit is widened to its whole block, because its full code needs the level 6 row before
        // it.
        const bool block = rows.rowCount() == 1 && rows.cell(0, FDigit).toInt() == 7 && !rows.cell(0, FId).isNull();
        if (block)
            rows = singleHitBlock(rows.cell(0, FId));
        if (DigitLevel == 7)
            return ConvertoSPDFormat(rows, mixLevel);
        if (block)
            rows.appendRow();
        return rows;
    });
}

QueryResult ClassificationQueries::singleHitBlock(const QVariant& id) const {
    // Neighbours are found by position in the whole table, so gaps between IDs do not matter.
    const QueryResult all = readRows(TenFields + InStoredOrder);
    int hit = -1;
    for (int r = 0; r < all.rowCount() && hit < 0; ++r)
        if (!all.cell(r, FId).isNull() && all.cell(r, FId).toLongLong() == id.toLongLong())
            hit = r;
    if (hit < 0)
        return {};
    // With levels 6, 7, 7, 7 and the hit on the third row, node goes back to the first and last on
    // to the fourth, so four rows are copied.
    int node = hit;
    while (node > 0 && all.cell(node, FDigit).toInt() == 7)
        --node;
    int last = node;
    while (last + 1 < all.rowCount() && all.cell(last + 1, FDigit).toInt() == 7)
        ++last;
    return copyRows(all, node, last);
}

QueryResult ClassificationQueries::ConvertoSPDFormat(const QueryResult& rows, bool mixLevel) const {
    return guarded("ConvertoSPDFormat", [&] {
        if (rows.isEmpty())
            return QueryResult();
        QueryResult out(FourFieldNames, 0);
        auto add = [&](const QVariant& code, const QVariant& ccode, const QVariant& level, const QVariant& title) {
            if (!mixLevel && level.toInt() != 7)
                return;
            out.appendRow();
            const int r = out.rowCount() - 1;
            out.cell(r, 0) = code;
            out.cell(r, 1) = ccode;
            out.cell(r, 2) = level;
            out.cell(r, 3) = title;
        };
        // Carries the level 6 code to the level 7 rows after it. A level 6 row A1 with SPD 01,
        // followed by a level 7 row with SPD 02, gives A1, A1_01 and A1_02; without mixLevel A1 is
        // dropped.
        QString prefix;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant digit = rows.cell(r, FDigit);
            const QString spd = rows.cell(r, FSPD).toString();
            const QVariant ocode = rows.cell(r, FOCode);
            const QVariant title = isBlank(ocode) ? rows.cell(r, FCTitle) : rows.cell(r, FOTitle);
            const int level = digit.isNull() ? 0 : digit.toInt();
            if (level == 7) {
                if (!isBlank(spd))
                    add(prefix + u'_' + spd, rows.cell(r, FCCode), 7, rows.cell(r, FSTitle));
            } else if (level == 6 && !isBlank(spd)) {
                add(ocode, rows.cell(r, FCCode), digit, rows.cell(r, FOTitle));
                add(ocode.toString() + u'_' + spd, QString(), 7, rows.cell(r, FSTitle));
                prefix = ocode.toString();
            } else {
                add(ocode, rows.cell(r, FCCode), level, title);
            }
        }
        return out;
    });
}

// Returns the first entry in ID order whose code starts with the text, with everything below it;
// later matches are not looked at.
QueryResult ClassificationQueries::GetCPIByCode(const QString& strSearch) const {
    return guarded("GetCPIByCode", [&] {
        const QueryResult all = readRows(TenFields + InStoredOrder);
        const QString key = strSearch.trimmed();
        for (int r = 0; r < all.rowCount(); ++r) {
            const QVariant ocode = all.cell(r, FOCode);
            if (ocode.isNull() || !ocode.toString().startsWith(key))
                continue;
            const int level = all.cell(r, FDigit).toInt();
            int last = r;
            // From a level 3 row, following levels 4, 5, 5 and 3 give four rows: the next 3 ends
            // the run, as would a null level.
            while (last + 1 < all.rowCount() && !all.cell(last + 1, FDigit).isNull() &&
                   all.cell(last + 1, FDigit).toInt() > level)
                ++last;
            return copyRows(all, r, last);
        }
        return QueryResult();
    });
}

// Builds the same form of code as ConvertoSPDFormat. An empty pick comes back for a null or
// unknown ID, an entry with no SPD part, a level other than 6 or 7, or when the level 6 entry is
// not found or has no code.
ClassificationPick ClassificationQueries::productOfEntry(const QVariant& id) const {
    return guarded("productOfEntry", [&] {
        if (id.isNull() || !id.isValid())
            return ClassificationPick{};
        const QueryResult entry =
            readRows({QStringLiteral("SELECT Digit, SPD, STitle FROM tblICPSPD WHERE ID = ?"), {id}});
        if (entry.isEmpty() || isBlank(entry.cell(0, 1)))
            return ClassificationPick{};
        const int level = entry.cell(0, 0).toInt();
        if (level != 6 && level != 7)
            return ClassificationPick{};
        // Takes the last level 6 entry up to this ID: a level 6 entry finds itself, a level 7 one
        // the node it follows.
        const QueryResult node =
            readRows({QStringLiteral("SELECT OCode, OTitle FROM tblICPSPD WHERE Digit = 6 AND ID <= ? "
                                     "ORDER BY ID DESC LIMIT 1"),
                      {id}});
        if (node.isEmpty() || isBlank(node.cell(0, 0)))
            return ClassificationPick{};
        return ClassificationPick{node.cell(0, 0).toString() + u'_' + entry.cell(0, 1).toString(),
                                  node.cell(0, 1).toString() + u'/' + entry.cell(0, 2).toString()};
    });
}

// Only the description is searched, and the text is used with its blanks.
QueryResult ClassificationQueries::GetSIC(const QString& strSearch) const {
    return guardedAs(QStringLiteral("GetSIC Module"), [&] {
        const QString columns = QStringLiteral("SELECT code1, [code], [description] FROM tblISIC");
        const QString order = QStringLiteral(" ORDER BY code1, [code]");
        if (strSearch.toLower() == QLatin1String("all"))
            return readRows(columns + order);
        return readRows({columns + QStringLiteral(" WHERE ") + likeCondition(QStringLiteral("[description]")) + order,
                         {u'%' + strSearch + u'%'}});
    });
}
