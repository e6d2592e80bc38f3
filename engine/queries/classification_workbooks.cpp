#include "engine/queries/classification_workbooks.h"

#include "engine/queries/classification_workbook.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/schema.h"
#include "engine/store/table_store.h"
#include "platform/workbook/workbook_reader.h"

namespace {

// The statement that reads a table for the export, the sheet it goes to and its
// headings. Table names come from the schema's own list, never from the caller's text.
// A classification of codes (with digits or not, as ISIC) is headed as the import of the
// user-defined classification reads it, so that it can be imported again.
struct ExportQuery {
    QString statement;
    QString sheetName;
    ClassificationHeadings headings = kCodeDigitDescription;
};

ExportQuery exportQuery(const QString& name) {
    if (name == QLatin1String("ISIC"))
        return {QStringLiteral("SELECT [Code], [Description] FROM tblISIC ORDER BY code1, [Code]"),
                QStringLiteral("ISIC Classification")};
    if (name == QLatin1String("CPC"))
        return {QStringLiteral("SELECT [Code], Digit, [Description], ID FROM tblCPC ORDER BY ID"),
                QStringLiteral("CPC Classification")};
    if (name == QLatin1String("tblCountryVCode"))
        return {QStringLiteral("SELECT vCode, vDesc, vParent, IsActive FROM tblCountryVCode ORDER BY vCode, vParent"),
                QStringLiteral("Variety List"),
                {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Parent")}};
    const QString table = Schema::canonicalTable(QStringLiteral("tbl") + name);
    if (table.isEmpty())
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("\"tbl%1\" is not a table of the VAD database.").arg(name));
    // The user-defined classification keeps its rows in ID order; the others in code order.
    const QString order = table == QLatin1String("tblUserDef") ? QStringLiteral("ID") : QStringLiteral("[Code]");
    return {QStringLiteral("SELECT [Code], Digit, [Description] FROM ") + table + QStringLiteral(" ORDER BY ") + order,
            name + QStringLiteral(" Classification")};
}

// A cell read as a text to store: numbers without a spare fraction, nothing as Null.
QVariant storedText(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    if (cell.typeId() == QMetaType::Double)
        return QString::number(cell.toDouble(), 'g', 15);
    if (cell.typeId() == QMetaType::Bool)
        return cell.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return cell.toString();
}

QString headerText(const QList<QVariantList>& rows, int col) {
    return rows.isEmpty() || col >= rows.first().size() ? QString() : storedText(rows.first().at(col)).toString();
}

// The table store's replacement of a classification table, for this part's own use.
class UserDefTable final : public TableStore {
public:
    explicit UserDefTable(const EngineContext& context) : EngineCore(context) {}
};

}  // namespace

QString ClassificationWorkbooks::ExportClass(const QString& strTableName) const {
    return guarded("ExportClass", [&] {
        if (strTableName.isEmpty())
            return QString();
        const ExportQuery query = exportQuery(strTableName);
        const QueryResult result = readRows(query.statement);
        if (result.isEmpty())
            return QString();
        const bool isic = strTableName == QLatin1String("ISIC");
        QList<ClassificationRow> rows;
        rows.reserve(result.rowCount());
        for (int r = 0; r < result.rowCount(); ++r) {
            if (isic)
                rows.append({result.cell(r, 0), QVariant(), result.cell(r, 1)});
            else
                rows.append({result.cell(r, 0), result.cell(r, 1), result.cell(r, 2)});
        }
        // The name is taken only now: a file that is never written is never named.
        const QString path = host().temporaryFileName(QStringLiteral(".xlsx"));
        if (path.isEmpty())
            throw AppError(ErrorNumber::FileAccess, QStringLiteral("No temporary file name is left for the workbook."));
        WriteClassificationWorkbook(path, query.sheetName, query.headings, rows);
        return path;
    });
}

void ClassificationWorkbooks::ImportClass(const QString& strFilename, WorksheetPrompt& prompt) const {
    EngineHost& screen = host();
    WorkbookReader reader;
    if (!reader.open(strFilename)) {
        screen.showCritical(reader.errorText());
        return;
    }
    const std::optional<QString> chosen = prompt.chooseWorksheet(reader.sheetNames());
    if (!chosen)
        return;
    SheetContent sheet;
    const int index = reader.sheetIndex(*chosen);
    if (index < 0) {
        screen.showCritical(QStringLiteral("The workbook has no worksheet \"%1\".").arg(*chosen));
        return;
    }
    if (!reader.readSheet(index, &sheet)) {
        screen.showCritical(reader.errorText());
        return;
    }
    if (sheet.lastRow == 0) {
        screen.showMessage(QStringLiteral("The worksheet \"%1\" holds no data; nothing was imported.").arg(*chosen));
        return;
    }
    // The width is checked on the cells that exist, before any row is made.
    if (sheet.lastCol >= 4) {
        screen.showMessage(ImportClassText::Revise);
        return;
    }
    const QList<QVariantList> cells = sheet.valuesFromA1(3);
    if (headerText(cells, 0).toUpper() != QLatin1String("CODE") ||
        headerText(cells, 1).toUpper() != QLatin1String("DIGIT") ||
        headerText(cells, 2).toUpper() != QLatin1String("DESCRIPTION")) {
        screen.showMessage(ImportClassText::Revise);
        return;
    }

    // Codes and descriptions are stored as texts, the digit as a whole number; a digit
    // that is none is refused before anything is stored, the same on both kinds. Rows
    // without a value all share one row of Nulls.
    const QVariantList emptyRow{storedText({}), QVariant(QMetaType(QMetaType::Int)), storedText({})};
    QList<QVariantList> rows{cells.first()};
    rows.reserve(cells.size());
    for (int r = 1; r < cells.size(); ++r) {
        const QVariantList& cell = cells.at(r);
        if (cell.isEmpty()) {
            rows.append(emptyRow);
            continue;
        }
        QVariant digit = QVariant(QMetaType(QMetaType::Int));
        const QVariant given = cell.value(1);
        if (given.isValid() && !(given.typeId() == QMetaType::QString && given.toString().trimmed().isEmpty())) {
            const std::optional<int> whole = wholeNumber(given);
            if (!whole) {
                screen.showCritical(ImportClassText::SaveFailed +
                                    QStringLiteral("\nRow %1: the digit \"%2\" is not a whole number. Nothing was "
                                                   "stored.")
                                        .arg(r + 1)
                                        .arg(storedText(given).toString()));
                return;
            }
            digit = *whole;
        }
        rows.append({storedText(cell.value(0)), digit, storedText(cell.value(2))});
    }
    try {
        UserDefTable(context()).SaveTableData(rows, QStringLiteral("tblUserDef"));
    } catch (const AppError& e) {
        screen.showCritical(ImportClassText::SaveFailed + QLatin1Char('\n') + e.description());
        return;
    }
    screen.showMessage(ImportClassText::Created);
}
