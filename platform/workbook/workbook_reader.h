#pragma once

#include "platform/workbook/cell_address.h"
#include "platform/workbook/zip_archive.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Bounds on what one workbook may hold before it is refused. Parts are read as they are
// inflated, never whole, so memory follows what the reader keeps (cells, texts and
// settings, counted against maxHeldBytes), not the size of a part.
struct WorkbookLimits {
    qint64 maxPartBytes = qint64(256) << 20;   // one part, inflated
    qint64 maxTotalBytes = qint64(512) << 20;  // all parts read, inflated
    qint64 maxCells = 4'000'000;               // of one sheet
    qint64 maxStrings = 4'000'000;
    qint64 maxHeldBytes = qint64(256) << 20;  // kept of the workbook and the sheet read
    qint64 maxPieceBytes = qint64(4) << 20;   // one text, tag or comment of a part
    int maxStyles = 65'536;                   // cell formats, fonts, fills, number formats each
};

// A name the workbook defines. sheet is the index (from 0, in workbook order) of the sheet
// it belongs to, or -1 for a name of the whole workbook.
struct DefinedName {
    QString name;
    QString reference;  // as written, e.g. "'Sheet 1'!$A$2:$D$5"
    int sheet = -1;
    bool hidden = false;
};

// How a sheet shows in the workbook's tabs.
enum class SheetState { Visible, Hidden, VeryHidden };

// How a sheet prints: the attributes of its page setup, margins and print options as
// written, and whether it fits its pages to the setup's counts.
struct PageLayout {
    QList<std::pair<QString, QString>> setup;
    QList<std::pair<QString, QString>> margins;
    QList<std::pair<QString, QString>> options;
    bool fitToPage = false;
    bool isEmpty() const { return setup.isEmpty() && margins.isEmpty() && options.isEmpty() && !fitToPage; }
    friend bool operator==(const PageLayout&, const PageLayout&) = default;
};

// A formula entered as an array over a block: written in the block's first cell.
struct ArrayFormulaRef {
    int row = 0;
    int col = 0;
    QString ref;  // the block, e.g. "B12:B14"
};

// A cell style as far as the program reads it. Colours are 0xAARRGGBB with alpha 0xFF;
// 0 means none (automatic text colour, no fill).
struct CellStyle {
    QString numberFormat = QStringLiteral("General");
    int numberFormatId = 0;  // the number the workbook gave the format
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    quint32 fontColor = 0;
    quint32 fill = 0;
    QString horizontal;  // "left", "center", "right", "centerContinuous", ... or empty
    QString vertical;    // "top", "center", "bottom", "justify", "distributed" or empty
    bool wrap = false;
    int rotation = 0;
    int indent = 0;
    // The border's sides, left, right, top and bottom: the line's number (0 none, 1 thin,
    // ... 13 slanted dash-dot) and colour.
    struct Side {
        int style = 0;
        quint32 color = 0;
    };
    Side borders[4];
    bool locked = true;
};

struct SheetCell {
    int row = 0;           // from 1
    int col = 0;           // from 1
    QVariant value;        // double, QString or bool; invalid for a cell with a style only
    int style = 0;         // index into WorkbookReader::styles()
    bool isError = false;  // the value is an error's text ("#DIV/0!")
    // The cell's formula as written, without "=" (empty for none), and for a formula
    // shared by a block of cells its group: the first cell of a group writes the text,
    // the others only the group.
    QString formula;
    int sharedGroup = -1;
};
// Moved in memory as bytes: a list of millions grows in place instead of copying.
Q_DECLARE_TYPEINFO(SheetCell, Q_RELOCATABLE_TYPE);

struct ColumnInfo {
    int first = 0;
    int last = 0;
    double width = -1;  // as stored (characters with padding), -1 when not given
    bool hidden = false;
    int style = -1;
};

struct RowInfo {
    int row = 0;
    double height = -1;  // points, -1 when not given
    bool hidden = false;
    int style = -1;
};

// What a sheet holds: its cells in the order written and the used range of the cells
// that hold a value (0 and 0 when none does), with the column, row and view settings.
struct SheetContent {
    QList<SheetCell> cells;
    int lastRow = 0;
    int lastCol = 0;
    QList<ColumnInfo> columns;
    QList<RowInfo> rows;
    double defaultRowHeight = -1;  // points
    double defaultColWidth = -1;   // characters with padding
    bool isProtected = false;
    QList<std::pair<QString, QString>> protection;  // the attributes of its protection, as written
    QList<ArrayFormulaRef> arrays;
    QStringList merges;  // the blocks of merged cells, e.g. "A1:C1"
    QString autoFilter;  // the filter's block, empty for none
    int frozenRows = 0;  // rows and columns kept in view at the top and left
    int frozenCols = 0;
    PageLayout pageLayout;
    quint32 tabColor = 0;  // 0 for none
    bool gridlinesHidden = false;
    // What the sheet holds beyond cells, sizes, views and protection ("merged cells",
    // "comments"), in words for the user, each once.
    QStringList otherParts;
    int zoom = 100;
    QString selection;   // the sqref of the first pane, e.g. "A1:B3 D4"
    QString activeCell;  // e.g. "B2"

    // The values of the first `columns` columns from row 1 to the last used row, row by row:
    // a row is as long as its last value among those columns (a row without one is empty),
    // a cell without a value an invalid QVariant. Its size follows the cells that exist,
    // never the sheet's width.
    QList<QVariantList> valuesFromA1(int columns) const;
};

// Reads ".xlsx" workbooks: sheet names in workbook order, defined names, the cell styles
// and each sheet's cells. Every part is read within WorkbookLimits; a file that is not a
// workbook, is damaged or is too large, and a part that declares a document type (the
// only source of entities) is refused with errorText() saying why.
class WorkbookReader {
public:
    explicit WorkbookReader(WorkbookLimits limits = {});

    bool open(const QString& path);
    const QString& errorText() const { return error_; }

    const QStringList& sheetNames() const { return sheetNames_; }
    const QList<SheetState>& sheetStates() const { return sheetStates_; }
    // Whether the workbook counts its serial days from 1904 (else from 1900).
    bool date1904() const { return date1904_; }
    const QList<DefinedName>& definedNames() const { return names_; }
    const QList<CellStyle>& styles() const { return styles_; }
    int activeSheet() const { return activeSheet_; }  // from 0
    // Index of the sheet with that name (letter case ignored, as workbooks compare them), or -1.
    int sheetIndex(const QString& name) const;

    bool readSheet(int index, SheetContent* content);

private:
    class PartXml;

    bool fail(const QString& text);
    bool hold(qint64 bytes);
    bool tooMuchHeld();
    bool openXml(const QString& name, PartXml* xml, bool optional = false);
    bool closeXml(PartXml& xml);
    bool readRelationships(const QString& part, QHash<QString, QString>* targets, QHash<QString, QString>* types);
    bool readWorkbook(const QString& part);
    bool readSharedStrings(const QString& part);
    bool readTheme(const QString& part);
    bool readStyles(const QString& part);

    WorkbookLimits limits_;
    ZipArchive zip_;
    QString path_;
    QString error_;
    qint64 bytesRead_ = 0;
    qint64 held_ = 0;
    QStringList sheetNames_;
    QStringList sheetParts_;
    QList<SheetState> sheetStates_;
    bool date1904_ = false;
    QList<DefinedName> names_;
    QStringList strings_;
    QList<CellStyle> styles_;
    QList<quint32> themeColors_;
    int activeSheet_ = 0;
};
