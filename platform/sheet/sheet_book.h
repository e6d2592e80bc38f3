#pragma once

#include "platform/sheet/cell_format.h"
#include "platform/sheet/sheet_data.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FormulaEngine;

// Options of Find and Replace.
struct FindOptions {
    bool matchCase = false;
    bool wholeCell = false;
    bool byColumns = false;  // search down each column first instead of along each row
};

// Kinds of Clear and of cell insertion and deletion, by the codes the callers pass.
namespace ClearKind {
constexpr int All = 1;
constexpr int Formats = 2;
constexpr int Contents = 3;
}  // namespace ClearKind
namespace ShiftKind {
constexpr int Horizontal = 1;  // cells move right on insertion, left on deletion
constexpr int Vertical = 2;    // cells move down on insertion, up on deletion
constexpr int Rows = 3;        // whole rows
constexpr int Columns = 4;     // whole columns
}  // namespace ShiftKind

// What a workbook holds for the whole book beyond its sheets, kept to be written back: its
// date system (serial day 0 on 1 January 1904: its dates are computed, shown and typed in
// those days, DateOrigin) and the names of the whole book.
struct BookFileParts {
    bool date1904 = false;
    QList<DefinedBookName> names;
};

// The workbook of the worksheet editor: named sheets of sparse cells with their formats,
// row and column settings, selection, print area and view scale, the protection switch
// and the changed flag. Rows, columns and sheets count from 1. Operations without a
// sheet argument work on the active sheet; formatting and clearing work on every
// selected sheet with the active sheet's selection, as a group of sheets does.
//
// Edits that a protected book refuses (a locked cell while protection is on) return
// false and change nothing; so do operations given bounds outside the sheet.
//
// A cell holds a value or a formula (an entry starting with "=") with its last computed
// value. Every edit computes at once the formulas that depend on what it changed; moving
// cells (insertion, deletion, sorting, filling) and renaming or deleting sheets rewrite
// the references of the formulas as a spreadsheet does.
class SheetBook : public QObject {
    Q_OBJECT
public:
    explicit SheetBook(QObject* parent = nullptr);
    ~SheetBook() override;

    // The whole book: one empty sheet "Sheet1", no formats, no protection, unchanged.
    void clear();
    // Takes over another book's content (used when a file has been read in full).
    void assign(const SheetBook& other);
    // The same without a copy: the other book's sheets move here and it is left empty.
    // The sheets replaced are given back, for the caller to let go of where it likes (a
    // large one takes a while).
    std::vector<std::unique_ptr<SheetData>> takeOver(SheetBook& other);

    // Sheets.
    int sheetCount() const { return int(sheets_.size()); }
    QString sheetName(int sheet) const;
    // False for an empty name, one longer than 31 characters, with any of : \ / ? * [ ],
    // or one another sheet carries (letter case ignored).
    bool setSheetName(int sheet, const QString& name);
    int activeSheet() const { return active_; }
    void setActiveSheet(int sheet);
    bool isSheetSelected(int sheet) const;
    void setSheetSelected(int sheet, bool selected);
    // Inserts count empty sheets before position at (1 to sheetCount() + 1), named
    // "Sheet" with the lowest free number; the active sheet stays the same sheet.
    bool insertSheets(int at, int count);
    // Deletes the active sheet and every sheet selected with it; refused when none would remain.
    bool deleteSelectedSheets();
    int sheetIndex(const QString& name) const;  // 0 when no sheet has that name

    // Cells of the active sheet (the sheet forms take the sheet first).
    QVariant value(int row, int col) const { return value(active_, row, col); }
    QVariant value(int sheet, int row, int col) const;
    bool setValue(int row, int col, const QVariant& value) { return setValue(active_, row, col, value); }
    bool setValue(int sheet, int row, int col, const QVariant& value);
    // The entry that gives the cell back: "=" and its formula, or its value as typed.
    QString entry(int row, int col) const;
    bool setEntry(int row, int col, const QString& entry);
    // A cell's formula (its text after "="), empty for none; setting one computes it. A
    // formula beyond the bounds of a formula is refused (formulaRefused()).
    QString formula(int sheet, int row, int col) const;
    bool setFormula(int sheet, int row, int col, const QString& formula);
    // The functions a cell's formula calls that the worksheet does not compute (the
    // formula shows "#NAME?"), in capitals; empty for none.
    QStringList functionsNotComputed(int sheet, int row, int col) const;
    // The text the cell shows under its number format.
    QString text(int row, int col) const { return text(active_, row, col); }
    QString text(int sheet, int row, int col) const;
    // Puts a text into the cell as text, whatever it reads like.
    bool setText(int row, int col, const QString& text);
    // The last row and column of the active sheet that hold a value, 1 and 1 when none does.
    int lastRow() const { return lastRow(active_); }
    int lastCol() const { return lastCol(active_); }
    int lastRow(int sheet) const;
    int lastCol(int sheet) const;
    // Values of a block, row by row from element [0][0] = (row1, col1); no value is
    // invalid, a formula gives its value.
    QList<QVariantList> copyToArray(int sheet, int row1, int col1, int row2, int col2) const;
    // Writes values (never formulas) into the block from its top left cell; elements
    // beyond the array leave their cells alone, cells beyond the block are not written.
    bool copyFromArray(int sheet, int row1, int col1, int row2, int col2, const QList<QVariantList>& values);

    // Formats.
    const QList<CellFormat>& formats() const { return formats_; }
    int formatId(const CellFormat& format);
    CellFormat format(int row, int col) const { return format(active_, row, col); }
    CellFormat format(int sheet, int row, int col) const;
    // The format of the active cell, which the formatting controls show.
    CellFormat selectionFormat() const;
    void formatSelection(const FormatChange& change);
    void formatRange(int sheet, const CellRange& range, const FormatChange& change);

    // Columns (widths in 1/256 of a character) and rows (heights in twips).
    int colWidth(int col) const { return sheets_[active_ - 1]->colWidth(col); }
    void setColWidth(int col1, int col2, int width);
    int defaultColWidth() const { return sheets_[active_ - 1]->defaultColWidth; }
    void setDefaultColWidth(int width);
    int rowHeight(int row) const { return sheets_[active_ - 1]->rowHeight(row); }
    void setRowHeight(int row1, int row2, int height);
    int defaultRowHeight() const { return sheets_[active_ - 1]->defaultRowHeight; }
    void setDefaultRowHeight(int height);
    bool isColHidden(int col) const { return sheets_[active_ - 1]->hiddenCols.contains(col); }
    void setColHidden(int col1, int col2, bool hidden);
    bool isRowHidden(int row) const { return sheets_[active_ - 1]->hiddenRows.contains(row); }
    void setRowHidden(int row1, int row2, bool hidden);

    // Selection of the active sheet. setSelection takes bounds, or -1 as first row (first
    // column) for every row (column), so (-1, -1, 0, 0) selects the whole sheet; the
    // active cell becomes the first cell. A reference text holds one or more ranges
    // apart by "," or blanks ("A1", "B2:D5,F1"); false when it is no such text.
    const SheetSelection& selection() const { return sheets_[active_ - 1]->selection; }
    CellRange firstRange() const { return selection().ranges.first(); }
    int activeRow() const { return selection().activeRow; }
    int activeCol() const { return selection().activeCol; }
    bool setSelection(int row1, int col1, int row2, int col2);
    bool setSelection(const QString& reference);
    bool setSelection(const SheetSelection& selection);
    // Moves the active cell; the selection stays when it holds the cell, else becomes the cell.
    bool setActiveCell(int row, int col);
    QString selectionText() const;

    // Editing the selection.
    bool clearSelection(int kind);
    bool fillDown();
    bool fillRight();
    bool insertCells(int kind);
    bool deleteCells(int kind);
    bool insertRange(const CellRange& range, int kind);
    bool deleteRange(const CellRange& range, int kind);
    // Sorts the rows of a block on up to three keys: a key is a column of the block
    // counted from its first column (1), positive for ascending and negative for
    // descending order, 0 for none. Numbers come before texts, texts (letter case
    // ignored) before Booleans, and empty cells last either way; equal rows keep their order.
    bool sort(int row1, int col1, int row2, int col2, int key1, int key2 = 0, int key3 = 0);
    // The clipboard's edits. copyText() gives the selection's first range, as far as the
    // sheet is used, as tab-separated values. cutSelection() gives the same text and marks
    // those cells as cut; they stay as they are until pasteCut() moves them to the
    // selection's top left cell as a spreadsheet's cut and paste does: the references of
    // every formula of the book to the moved cells follow them, those to the cells written
    // over become "#REF!" (false when no cut is marked or the cells cannot take it). The
    // mark ends with endCut(), a new cut, and any other edit of the book; nothing is lost
    // then. copySelection() gives the same text and keeps the block's contents as they are
    // now; pasteCopy() writes them from the selection's top left cell on any sheet, a
    // formula's relative references moved as far as the block moved (false when nothing is
    // copied or the cells cannot take it). pasteText() writes a tab-separated text from
    // there on (its values read as entries, quoted fields as texts) and selects what it wrote.
    QString copyText() const;
    QString copySelection();
    bool hasCopy() const { return copy_.has_value(); }
    bool pasteCopy();
    bool cutSelection(QString* text);
    bool hasCut() const { return cut_.has_value(); }
    // The sheet and block marked as cut; 0 and an empty block when none is.
    std::pair<int, CellRange> cutMark() const;
    void endCut();
    bool pasteCut();
    bool pasteText(const QString& text);
    // Undo takes back the last edits of the cells' contents (typed entries, values
    // written, Clear, Fill, Sort, Replace, Paste and the move of a cut, each in one step)
    // and selects what was selected before it. Inserting or deleting cells, lines or
    // sheets, renaming a sheet, a file read and a table the program writes leave nothing
    // to take back.
    bool canUndo() const { return !undo_.empty(); }
    bool undo();

    // Find the next cell whose shown text holds (or is) what, after (row, col) and around
    // the sheet's end; false when none does. Replace in one cell, or in every cell of the
    // selection (the whole sheet when one cell is selected), giving the count replaced.
    // A formula cell is searched, and replaced in, by its entry ("=" and the formula).
    bool find(const QString& what, const FindOptions& options, int* row, int* col) const;
    bool replaceIn(int row, int col, const QString& what, const QString& with, const FindOptions& options);
    int replaceAll(const QString& what, const QString& with, const FindOptions& options);

    // Print area (empty for the used range), the active sheet's protection, view scale,
    // changed flag. Protection taken off drops the password a file stored with it.
    CellRange printArea() const { return sheets_[active_ - 1]->printArea; }
    void setPrintArea(const CellRange& range);
    bool isProtected() const { return sheets_[active_ - 1]->protection.on; }
    void setProtected(bool on);
    const BookFileParts& fileParts() const { return fileParts_; }
    // Set before the sheets of a file are taken: its formulas read its names.
    void setFileParts(BookFileParts parts);
    // What the file the book was read from holds that the book does not keep, in words,
    // each once.
    QStringList partsNotKept() const;
    void forgetPartsNotKept();
    bool isLocked(int row, int col) const { return format(row, col).locked; }
    // A cell of the active sheet that its protection keeps from being changed.
    bool isCellProtected(int row, int col) const { return isProtected() && isLocked(row, col); }
    int viewScale() const { return sheets_[active_ - 1]->viewScale; }
    bool setViewScale(int percent);  // 10 to 400
    // Computes every formula of the book anew, then signals recalculated().
    void recalc();
    // How a calculation of a book of many formulas runs so that the windows keep going
    // meanwhile: the runner calls work once, on another thread, and work calls step as it
    // goes. Such a calculation works on a copy of what its formulas read of the sheets, and
    // the book takes the values computed when it has ended; a cell edited meanwhile is
    // computed after it with the formulas depending on it (sheets or lines inserted or
    // deleted meanwhile have every formula computed anew). Without a runner every
    // calculation runs at once.
    using CalculationWork = std::function<void(const std::function<void()>& step)>;
    void setCalculationRunner(std::function<void(const CalculationWork& work)> runner) { runner_ = std::move(runner); }
    // The cells the last calculation through the runner copied: those its formulas read.
    qsizetype cellsCopiedBeside() const { return cellsCopiedBeside_; }
    bool isChanged() const { return changed_; }
    quint64 programWritings() const { return programWritings_; }
    void setChanged(bool changed) { changed_ = changed; }
    // While it stands, the program writes a table of its own into the book (one read from
    // the database): no change of the user's, so the changed flag comes out as it went in.
    // Each one is counted (programWritings()), so that what a writer read is known to be
    // the book's last table.
    class ProgramWriting {
    public:
        explicit ProgramWriting(SheetBook& book) : book_(book), changed_(book.isChanged()) {
            ++book.programWritings_;
            ++book.writing_;
            book.dropHistory();
        }
        ~ProgramWriting() {
            --book_.writing_;
            book_.setChanged(changed_);
        }
        ProgramWriting(const ProgramWriting&) = delete;
        ProgramWriting& operator=(const ProgramWriting&) = delete;

    private:
        SheetBook& book_;
        bool changed_;
    };

    // Direct reading for the files, the view and printing.
    const SheetData& sheet(int sheet) const { return *sheets_[sheet - 1]; }
    // Takes the sheets and formats a file reader has built (formats[0] is the default).
    void setSheets(std::vector<std::unique_ptr<SheetData>> sheets, QList<CellFormat> formats, int active);

signals:
    void cellsChanged(int sheet, const CellRange& range);
    // Rows or columns inserted or deleted, or a whole sheet changed.
    void layoutChanged(int sheet);
    // Widths, heights, hidden rows or columns, or the view scale changed.
    void sizesChanged(int sheet);
    void sheetsChanged();
    void selectionChanged(int sheet);
    // A calculation has ended: after an edit that computed formulas, and after recalc().
    void recalculated();
    // A block was marked as cut, or its mark ended.
    void cutMarkChanged();
    // A formula was refused where it was to be stored; why, in words for the user.
    void formulaRefused(const QString& why);
    // An edit was refused: it would change cells that the sheet's protection keeps. The
    // first locked cell met, or the whole block where it moves cells (an insertion, a
    // deletion) or is too large to look through.
    void protectionRefused(int sheet, const CellRange& cells);

private:
    bool validSheet(int sheet) const { return sheet >= 1 && sheet <= sheetCount(); }
    // Whether the edit of range may go on; where the sheet's protection refuses it, says
    // so (protectionRefused).
    bool editable(int sheet, const CellRange& range);
    void touch(int sheet, const CellRange& range);
    // Cells whose content changed: touched, and the formulas depending on them computed.
    void edited(int sheet, const CellRange& range);
    // Computes what the formulas have pending; false when nothing was computed.
    bool calculate();
    // The same, giving the cells computed: at once, or through the runner.
    bool compute(QList<std::pair<int, CellRange>>* computed);
    bool computeBeside(QList<std::pair<int, CellRange>>* computed);
    // Sheets inserted, deleted or renamed, lines inserted or deleted: any formula may read
    // other cells than before with the same text (a run of sheets, ROW(), INDEX over a
    // column, INDIRECT), so every one is computed anew at once.
    void computeAllAnew();
    FormulaEngine& formulas();
    // Rewrites the formula of every cell of every sheet (the rewrite gets the formula and
    // the name of its sheet); calls changed with the sheet, row and column of each one
    // whose text changed, and its text before.
    void rewriteFormulas(const std::function<QString(const QString&, const QString&)>& rewrite,
                         const std::function<void(int, int, int, const QString&)>& changed = {});
    // The same for the names the book defines (the rewrite gets the name's reference and the
    // name of its sheet, empty for a name of the whole book): lines inserted or deleted and
    // sheets renamed or deleted move them as they move references.
    void rewriteNames(const std::function<QString(const QString&, const QString&)>& rewrite);
    void touchLayout(int sheet);
    void touchSizes(int sheet);
    void putCell(SheetData& s, int row, int col, const QVariant& value);
    bool formatOne(SheetData& s, const CellRange& range, const FormatChange& change);
    QList<int> groupedSheets() const;
    bool shiftRange(int sheet, const CellRange& range, int kind, bool insert);
    bool shiftSelection(int kind, bool insert);
    bool fill(bool down);
    QString uniqueSheetName() const;
    int sheetNumber(const SheetData* sheet) const;  // 0 for a sheet no longer in the book
    CellRange copiedRange() const;

    // What Undo puts back: the contents of a block of a sheet as they were (its cells
    // that held a value or a formula), the records of a step restored last to first.
    struct Before {
        SheetData* sheet = nullptr;
        CellRange range;
        QList<std::pair<quint64, CellData>> cells;
    };
    struct UndoStep {
        QList<Before> before;
        SheetData* activeSheet = nullptr;
        SheetSelection selection;
    };
    // Cells marked as cut and not yet pasted.
    struct PendingCut {
        SheetData* sheet = nullptr;
        CellRange range;
    };
    // The contents of a copied block, as they were when copied.
    struct CopiedCells {
        CellRange range;
        QList<std::pair<quint64, CellData>> cells;
    };
    void beginUndoStep();
    // Keeps the contents of a block for the step being recorded.
    void remember(int sheet, const CellRange& range);
    // Keeps the contents of a block before an edit changes them: in the step being
    // recorded, or in a step of its own. The caller then records (recording_) until its
    // edit is done; a table the program writes keeps nothing.
    void recordBefore(int sheet, const CellRange& range);
    // A change that Undo does not take back: what it could take back is dropped, and the
    // cut mark ends.
    void dropHistory();
    // setSheets, with the formulas of the book the sheets come from when it computed them.
    void putSheets(std::vector<std::unique_ptr<SheetData>> sheets, QList<CellFormat> formats, int active,
                   std::unique_ptr<FormulaEngine> computed);

    std::vector<std::unique_ptr<SheetData>> sheets_;
    std::unique_ptr<FormulaEngine> formulas_;  // none while the book has held no formula
    QList<CellFormat> formats_;
    QHash<CellFormat, int> formatIds_;
    int active_ = 1;
    BookFileParts fileParts_;
    bool changed_ = false;
    quint64 programWritings_ = 0;  // tables the program wrote into the book
    std::vector<UndoStep> undo_;
    std::optional<PendingCut> cut_;
    std::optional<CopiedCells> copy_;
    bool recording_ = false;  // an edit that Undo can take back is under way
    int writing_ = 0;         // program writings standing
    std::function<void(const CalculationWork&)> runner_;
    bool computingBeside_ = false;
    qsizetype cellsCopiedBeside_ = 0;
};
