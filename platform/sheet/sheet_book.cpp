/*
 * Holds a workbook in memory and carries out the edits made to it: sheets, cell values, formulas,
 * formats, sizes, selection and protection. Sheets, rows and columns count from 1, and cells refer
 * to formats by index into the shared list formats_. A cell edit checks protection, records the
 * old contents, writes to the store and ends in edited(), which sends the signal and has the
 * formula engine recompute what depends on the range. The engine exists only once a formula needs
 * it. Changes to the set or names of sheets drop the history, and those that go on to touch
 * formulas end in computeAllAnew().
 */
#include "platform/sheet/sheet_book.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/date_origin.h"
#include "platform/sheet/formula_engine.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_parser.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_number_format.h"
#include "platform/ui/number_format.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>
#include <tuple>
#include <utility>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// Ranges beyond this many cells are refused where every cell would be touched one by one.
constexpr qint64 MaxCellsAtOnce = 4'000'000;

bool ValidCell(int row, int col) { return row >= 1 && row <= MaxRow && col >= 1 && col <= MaxCol; }

// Merged blocks dropped for lying over others, in words for the question before a save.
QString MergesDropped(const QList<CellRange>& dropped) {
    QStringList blocks;
    // At most three blocks are named: for five dropped, the text lists three and adds "2 more".
    for (qsizetype i = 0; i < dropped.size() && i < 3; ++i)
        blocks << dropped.at(i).toString();
    if (dropped.size() > 3)
        blocks << QStringLiteral("%1 more").arg(dropped.size() - 3);
    return QStringLiteral("merged cells over other merged cells (%1)").arg(blocks.join(QStringLiteral(", ")));
}

// Brings an incoming value to the few forms a cell stores: bool, double, non-empty text or
// nothing. An int 5 becomes 5.0, and an empty string becomes an invalid QVariant, which putCell()
// takes as clearing the cell.
QVariant Normalized(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumberValue(value))
        return value.toDouble();
    const QString text = value.toString();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

SheetBook::SheetBook(QObject* parent) : QObject(parent) { clear(); }

SheetBook::~SheetBook() = default;

// Leaves one sheet and one default format with id 0. formats_ and formatIds_ are reset together
// because they must mirror each other: the id of a format is its place in the list.
void SheetBook::clear() {
    dropHistory();
    sheets_.clear();
    sheets_.push_back(std::make_unique<SheetData>());
    sheets_.back()->name = QStringLiteral("Sheet1");
    formats_ = {CellFormat()};
    formatIds_.clear();
    formatIds_.insert(formats_.first(), 0);
    formulas_.reset();
    active_ = 1;
    fileParts_ = {};
    changed_ = false;
    emit sheetsChanged();
    emit layoutChanged(1);
    emit selectionChanged(1);
}

// Copies each sheet's data, so the two books share no SheetData afterwards. The engine is not
// copied; putSheets() builds a new one if the sheets hold formulas.
void SheetBook::assign(const SheetBook& other) {
    std::vector<std::unique_ptr<SheetData>> copy;
    for (const auto& s : other.sheets_)
        copy.push_back(std::make_unique<SheetData>(*s));
    setFileParts(other.fileParts_);
    setSheets(std::move(copy), other.formats_, other.active_);
    changed_ = false;
}

// Moves the other book's sheets, formats and engine in without copying cells. The old contents go
// back to the caller, who decides when they are destroyed, and the other book ends as an empty one
// with a single sheet.
std::vector<std::unique_ptr<SheetData>> SheetBook::takeOver(SheetBook& other) {
    // The book keeps as many sheets, empty, until the new ones are in.
    std::vector<std::unique_ptr<SheetData>> replaced;
    for (auto& s : sheets_) {
        replaced.push_back(std::make_unique<SheetData>());
        std::swap(*replaced.back(), *s);
    }
    // Must come before putSheets(): if the other book brings no engine, one may be created there,
    // and formulas() gives it the names and date system found in fileParts_ at that moment.
    setFileParts(std::exchange(other.fileParts_, {}));
    putSheets(std::exchange(other.sheets_, {}), std::exchange(other.formats_, {}), other.active_,
              std::move(other.formulas_));
    changed_ = false;
    other.clear();
    return replaced;
}

void SheetBook::setSheets(std::vector<std::unique_ptr<SheetData>> sheets, QList<CellFormat> formats, int active) {
    putSheets(std::move(sheets), std::move(formats), active, nullptr);
}

// The common end of setSheets() and takeOver(). A null computed means that no engine belongs to
// these sheets yet; a given one must have been built for exactly these sheets, since it is used as
// it is. An empty list of sheets gives a cleared book, because the rest of the class counts on at
// least one sheet.
void SheetBook::putSheets(std::vector<std::unique_ptr<SheetData>> sheets, QList<CellFormat> formats, int active,
                          std::unique_ptr<FormulaEngine> computed) {
    if (sheets.empty()) {
        clear();
        return;
    }
    dropHistory();
    if (formats.isEmpty())
        formats.append(CellFormat());
    sheets_ = std::move(sheets);
    // A file may give merged blocks that lie over one another, which no workbook holds:
    // the later ones go, and the question before a save names them.
    for (const auto& s : sheets_)
        if (const QList<CellRange> dropped = s->keepMergesApart(); !dropped.isEmpty())
            s->partsNotKept.append(MergesDropped(dropped));
    formats_ = std::move(formats);
    formatIds_.clear();
    // Runs backwards so that, of equal formats in the list, the lowest id is entered last and
    // wins. With the same format at 0 and 4, formatId() later answers 0; id 4 stays valid for the
    // cells that use it.
    for (int i = int(formats_.size()) - 1; i >= 0; --i)
        formatIds_.insert(formats_.at(i), i);
    active_ = std::clamp(active, 1, sheetCount());
    changed_ = false;
    // The formulas of a book that computed these very sheets keep its model: a large book's
    // dependencies are not followed anew.
    formulas_ = std::move(computed);
    if (!formulas_) {
        // Formulas read without a value are computed; the others keep theirs, but for those
        // beyond the bounds of a formula, which show their error whatever the file gave them.
        bool anyFormula = false, anyUncomputed = false;
        for (const auto& s : sheets_)
            for (auto it = s->cells.formulas().cbegin(); it != s->cells.formulas().cend(); ++it) {
                anyFormula = true;
                // The loop holds an iterator over the formulas meanwhile, so this may change only
                // the value, never add or remove a formula.
                if (FormulaBeyondBounds(it.value()))
                    s->cells.replaceValue(it.key(), QVariant());
                // Asked after the replacement above, so a formula whose value was just taken away
                // counts as uncomputed as well.
                anyUncomputed |= !s->cells.value(it.key()).isValid();
            }
        if (anyFormula && anyUncomputed)
            formulas().loaded();
        else if (anyFormula)
            formulas();
    }
    emit sheetsChanged();
    emit layoutChanged(active_);
    emit selectionChanged(active_);
    calculate();
}

QString SheetBook::sheetName(int sheet) const { return validSheet(sheet) ? sheets_[sheet - 1]->name : QString(); }

// Names match without regard to letter case, and 0 stands for no such sheet, which callers use to
// test whether a name is free.
int SheetBook::sheetIndex(const QString& name) const {
    for (int i = 1; i <= sheetCount(); ++i)
        if (sheets_[i - 1]->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

bool SheetBook::setSheetName(int sheet, const QString& name) {
    static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (!validSheet(sheet) || name.trimmed().isEmpty() || name.size() > 31 || name.contains(forbidden))
        return false;
    const int other = sheetIndex(name);
    // Finding the sheet itself is no clash, so a rename that only changes letter case, such as
    // "Data" to "DATA", goes through.
    if (other != 0 && other != sheet)
        return false;
    dropHistory();
    // A copy, since the stored name is overwritten further down while the rewriting needs the old
    // one to find the references.
    const QString old = sheets_[sheet - 1]->name;
    const auto renamed = [&](const QString& f, const QString&) { return RenameSheetInFormula(f, old, name); };
    rewriteFormulas(renamed);
    rewriteNames(renamed);
    sheets_[sheet - 1]->name = name;
    changed_ = true;
    emit sheetsChanged();
    computeAllAnew();
    return true;
}

void SheetBook::setActiveSheet(int sheet) {
    if (!validSheet(sheet) || sheet == active_)
        return;
    active_ = sheet;
    emit sheetsChanged();
    emit layoutChanged(active_);
    emit selectionChanged(active_);
}

// The active sheet counts as selected even when its flag is off, so groupedSheets() always has at
// least one entry.
bool SheetBook::isSheetSelected(int sheet) const {
    return validSheet(sheet) && (sheet == active_ || sheets_[sheet - 1]->selected);
}

void SheetBook::setSheetSelected(int sheet, bool selected) {
    if (!validSheet(sheet) || sheets_[sheet - 1]->selected == selected)
        return;
    sheets_[sheet - 1]->selected = selected;
    emit sheetsChanged();
}

// Takes the first free number rather than the next one: beside Sheet1 and Sheet3 it gives Sheet2.
// The loop ends because a book has finitely many sheets.
QString SheetBook::uniqueSheetName() const {
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Sheet") + QString::number(n);
        if (sheetIndex(name) == 0)
            return name;
    }
}

// The new sheets go before sheet number at; sheetCount() + 1 appends them.
bool SheetBook::insertSheets(int at, int count) {
    if (at < 1 || at > sheetCount() + 1 || count < 1 || count > 255)
        return false;
    dropHistory();
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<SheetData>();
        // Asked anew in each round, after the previous sheet went in, so sheets of the same call
        // get different names too.
        s->name = uniqueSheetName();
        sheets_.insert(sheets_.begin() + (at - 1 + i), std::move(s));
    }
    // Keeps the same sheet active: with sheet 2 active, three sheets inserted at 2 push it to 5.
    if (at <= active_)
        active_ += count;
    changed_ = true;
    emit sheetsChanged();
    computeAllAnew();
    return true;
}

bool SheetBook::deleteSelectedSheets() {
    const QList<int> group = groupedSheets();
    // A book must keep one sheet, so a group that covers all of them is refused before anything
    // changes.
    if (group.size() >= sheetCount())
        return false;
    dropHistory();
    QStringList gone;
    // Erases from the back so that the lower numbers in group stay right: for sheets 2 and 4,
    // number 4 goes first and 2 still means the same sheet.
    for (int i = int(group.size()) - 1; i >= 0; --i) {
        gone << sheets_[group.at(i) - 1]->name;
        sheets_.erase(sheets_.begin() + (group.at(i) - 1));
    }
    for (auto& s : sheets_)
        s->selected = false;
    // Lands on the sheet that moved into the first gap, or on the last one: after deleting 3 and 4
    // of four sheets, 3 is clamped to 2.
    active_ = std::clamp(group.first(), 1, sheetCount());
    // References to a deleted sheet become "#REF!".
    const auto dropped = [&](const QString& f, const QString&) {
        QString out = f;
        for (const QString& name : std::as_const(gone))
            out = DropSheetInFormula(out, name);
        return out;
    };
    // Runs after the sheets are erased, so only formulas of the remaining sheets are rewritten.
    rewriteFormulas(dropped);
    rewriteNames(dropped);
    changed_ = true;
    emit sheetsChanged();
    emit layoutChanged(active_);
    emit selectionChanged(active_);
    computeAllAnew();
    return true;
}

// The numbers come in ascending order, which deleteSelectedSheets() needs both for erasing from
// the back and for taking first() as the lowest.
QList<int> SheetBook::groupedSheets() const {
    QList<int> group;
    for (int i = 1; i <= sheetCount(); ++i)
        if (isSheetSelected(i))
            group.append(i);
    return group;
}

QVariant SheetBook::value(int sheet, int row, int col) const {
    return validSheet(sheet) ? sheets_[sheet - 1]->value(row, col) : QVariant();
}

// Writes straight to the store, with no check, history or signal. Callers call recordBefore()
// ahead of it and edited() after it.
void SheetBook::putCell(SheetData& s, int row, int col, const QVariant& value) {
    const quint64 key = SheetData::key(row, col);
    if (!value.isValid()) {
        if (!s.cells.contains(key))
            return;
        // A cell with a format of its own stays in the store without value and formula, so
        // clearing its content does not lose its look.
        if (s.cells.format(key) == NoFormat) {
            s.cells.remove(key);
        } else {
            s.cells.setValue(key, QVariant());
            s.cells.setFormula(key, QString());
        }
        return;
    }
    s.cells.setValue(key, value);
    // A plain value takes the place of a formula; otherwise the next computation could overwrite
    // what was just entered.
    s.cells.setFormula(key, QString());
}

bool SheetBook::setValue(int sheet, int row, int col, const QVariant& value) {
    if (!validSheet(sheet) || !ValidCell(row, col) || !editable(sheet, {row, col, row, col}))
        return false;
    // Has to run before the write, while the old contents are still there. The flag set next tells
    // edited() that this change was recorded, and falls back to its former state when the function
    // returns.
    recordBefore(sheet, {row, col, row, col});
    const QScopedValueRollback<bool> recording(recording_, true);
    putCell(*sheets_[sheet - 1], row, col, Normalized(value));
    edited(sheet, {row, col, row, col});
    return true;
}

QString SheetBook::entry(int row, int col) const {
    const DateOrigin origin(fileParts_.date1904);
    const std::optional<CellData> c = sheets_[active_ - 1]->cell(row, col);
    if (c && !c->formula.isEmpty())
        return '=' + c->formula;
    // A date, a time, a percentage or a number with an exponent as it shows, where that
    // reads back as the same value.
    if (c && IsNumberValue(c->value)) {
        const QString shown = text(row, col);
        const TypedEntry read = ReadTypedEntry(shown);
        // Grouped numbers are left out, so 1,234 is edited as a plain number. The comparison
        // guards against rounding: 0.125 shown as 13% would read back as 0.13, so the cell offers
        // its full value instead.
        if (!read.numberFormat.isEmpty() && !read.numberFormat.startsWith(QLatin1String("#,##0")) &&
            SameValue(read.value, c->value))
            return shown;
    }
    return EntryText(c ? c->value : QVariant());
}

bool SheetBook::setEntry(int row, int col, const QString& entry) {
    // Formulas are stored without the leading "=", which entry() puts back.
    if (IsFormulaEntry(entry))
        return setFormula(active_, row, col, entry.mid(1));
    // A date typed counts in the book's own days.
    const TypedEntry typed = [&] {
        const DateOrigin origin(fileParts_.date1904);
        return ReadTypedEntry(entry);
    }();
    if (!setValue(row, col, typed.value))
        return false;
    // A cell of the General format takes the format that shows the entry as typed.
    const QString now = format(row, col).numberFormat;
    if (!typed.numberFormat.isEmpty() &&
        (now.isEmpty() || now.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0))
        formatRange(active_, {row, col, row, col}, FormatChange{.numberFormat = typed.numberFormat});
    return true;
}

QString SheetBook::formula(int sheet, int row, int col) const {
    return validSheet(sheet) ? sheets_[sheet - 1]->cells.formula(SheetData::key(row, col)) : QString();
}

QStringList SheetBook::functionsNotComputed(int sheet, int row, int col) const {
    return FunctionsNotComputed(formula(sheet, row, col));
}

// An empty formula clears the cell. One beyond the bounds is refused with a signal that carries
// the message, and the cell keeps what it had.
bool SheetBook::setFormula(int sheet, int row, int col, const QString& formula) {
    if (formula.isEmpty())
        return setValue(sheet, row, col, QVariant());
    if (!validSheet(sheet) || !ValidCell(row, col) || !editable(sheet, {row, col, row, col}))
        return false;
    if (FormulaBeyondBounds(formula)) {
        emit formulaRefused(FormulaBeyondBoundsMessage());
        return false;
    }
    recordBefore(sheet, {row, col, row, col});
    const QScopedValueRollback<bool> recording(recording_, true);
    CellStore& cells = sheets_[sheet - 1]->cells;
    cells.setFormula(SheetData::key(row, col), formula);
    // The old value goes at once, so it can't pass for the new formula's result until the engine
    // has filled one in.
    cells.setValue(SheetData::key(row, col), QVariant());
    // Creates the engine if this is the book's first formula; edited() below recomputes only when
    // there is one.
    formulas();
    edited(sheet, {row, col, row, col});
    return true;
}

bool SheetBook::setText(int row, int col, const QString& text) { return setValue(row, col, QVariant(text)); }

QString SheetBook::text(int sheet, int row, int col) const {
    if (!validSheet(sheet))
        return {};
    const SheetData& s = *sheets_[sheet - 1];
    const QVariant v = s.value(row, col);
    const DateOrigin origin(fileParts_.date1904);
    return v.isValid() ? DisplayText(v, formats_.at(s.formatAt(row, col)).numberFormat) : QString();
}

// At least 1, also for an empty or unknown sheet, so callers can run from 1 to the result without
// a special case.
int SheetBook::lastRow(int sheet) const {
    if (!validSheet(sheet))
        return 1;
    int r, c;
    sheets_[sheet - 1]->usedExtent(&r, &c);
    return std::max(r, 1);
}

int SheetBook::lastCol(int sheet) const {
    if (!validSheet(sheet))
        return 1;
    int r, c;
    sheets_[sheet - 1]->usedExtent(&r, &c);
    return std::max(c, 1);
}

// Gives one list per row, counted from 0: for rows 2 to 4 and columns 3 to 5, the cell at row 4,
// column 3 lands in rows[2][0]. A bad or too large range gives an empty list. The cell count is
// worked out in 64 bits because the product of two int sizes could overflow.
QList<QVariantList> SheetBook::copyToArray(int sheet, int row1, int col1, int row2, int col2) const {
    if (!validSheet(sheet) || !ValidCell(row1, col1) || !ValidCell(row2, col2) || row2 < row1 || col2 < col1 ||
        qint64(row2 - row1 + 1) * (col2 - col1 + 1) > MaxCellsAtOnce)
        return {};
    const SheetData& s = *sheets_[sheet - 1];
    QList<QVariantList> rows(row2 - row1 + 1, QVariantList(col2 - col1 + 1));
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            rows[r - row1][c - col1] = s.value(r, c);
    return rows;
}

// Only cells that both the range and the array cover are written. A 2 by 2 array put into a 3 by 3
// range leaves the third row and column as they were, and surplus values are ignored. An empty
// element inside the array does clear its cell. The range is recorded and reported once, so the
// formulas are recomputed once and not cell by cell.
bool SheetBook::copyFromArray(int sheet, int row1, int col1, int row2, int col2, const QList<QVariantList>& values) {
    if (!validSheet(sheet) || !ValidCell(row1, col1) || !ValidCell(row2, col2) || row2 < row1 || col2 < col1)
        return false;
    const CellRange range{row1, col1, row2, col2};
    if (!editable(sheet, range))
        return false;
    recordBefore(sheet, range);
    const QScopedValueRollback<bool> recording(recording_, true);
    SheetData& s = *sheets_[sheet - 1];
    for (int i = 0; i < values.size() && row1 + i <= row2; ++i) {
        const QVariantList& row = values.at(i);
        for (int j = 0; j < row.size() && col1 + j <= col2; ++j)
            putCell(s, row1 + i, col1 + j, Normalized(row.at(j)));
    }
    edited(sheet, range);
    return true;
}

// Gives equal formats the same id and adds unknown ones at the end. Existing entries must never
// move or go away while sheets are loaded, since cells, rows, columns and sheets hold these ids.
int SheetBook::formatId(const CellFormat& format) {
    const auto it = formatIds_.constFind(format);
    if (it != formatIds_.cend())
        return it.value();
    formats_.append(format);
    formatIds_.insert(format, int(formats_.size()) - 1);
    return int(formats_.size()) - 1;
}

CellFormat SheetBook::format(int sheet, int row, int col) const {
    if (!validSheet(sheet))
        return CellFormat();
    return formats_.at(sheets_[sheet - 1]->formatAt(row, col));
}

CellFormat SheetBook::selectionFormat() const { return format(activeRow(), activeCol()); }

void SheetBook::formatSelection(const FormatChange& change) {
    for (int sheet : groupedSheets())
        for (const CellRange& range : selection().ranges)
            formatRange(sheet, range, change);
}

void SheetBook::formatRange(int sheet, const CellRange& range, const FormatChange& change) {
    if (!validSheet(sheet) || range.isEmpty())
        return;
    // A change that leaves every format as it was is no change of the book.
    if (!formatOne(*sheets_[sheet - 1], range, change))
        return;
    // A change to whole rows or columns alters the line formats and not just single cells, so it
    // is announced as a change of layout.
    if (range.wholeRows() || range.wholeCols())
        touchLayout(sheet);
    else
        touch(sheet, range);
}

// A cell's look comes from its own format, else its row's, else its column's, else the sheet's.
// Each branch changes the widest layer that fits the range and pins single cells only where
// another layer would hide the change. The result is true if some format id became another one.
bool SheetBook::formatOne(SheetData& s, const CellRange& range, const FormatChange& change) {
    bool changed = false;
    auto mutate = [&](int id) {
        const int to = formatId(change.applied(formats_.at(id)));
        changed |= to != id;
        return to;
    };
    // Cells that hold their own format inside the range change with it.
    auto mutateOwn = [&] {
        for (quint64 key : s.cells.formatKeys())
            if (range.contains(SheetData::rowOf(key), SheetData::colOf(key)))
                s.cells.setFormat(key, mutate(s.cells.format(key)));
    };
    // A cell takes a format of its own only where the change shows: where a row and a
    // column format cross (a row format wins over a column format), or in a block.
    auto pin = [&](int row, int col) {
        const int current = s.formatAt(row, col);
        const int id = mutate(current);
        if (id != current)
            s.cells.setFormat(SheetData::key(row, col), id);
    };
    // Handles cells where a changed line meets formatted lines of the other direction. If row 5
    // has a format and columns B and C turn bold, the row would still win in B5 and C5, so both
    // get a cell format: the row's plus bold.
    auto pinCrossings = [&](const QMap<int, int>& lines, bool linesAreRows) {
        for (auto line = lines.cbegin(); line != lines.cend(); ++line) {
            const int from = linesAreRows ? range.col1 : range.row1;
            const int to = linesAreRows ? range.col2 : range.row2;
            for (int i = from; i <= to; ++i) {
                const int row = linesAreRows ? line.key() : i;
                const int col = linesAreRows ? i : line.key();
                // Cells with a format of their own were already changed by mutateOwn(), and must
                // not go through the change a second time.
                if (s.cells.format(SheetData::key(row, col)) == NoFormat)
                    pin(row, col);
            }
        }
    };

    // For the whole sheet each layer is changed in place. The order of precedence among them stays
    // as it was, so no crossing needs pinning.
    if (range.wholeRows() && range.wholeCols()) {
        mutateOwn();
        s.sheetFormat = mutate(s.sheetFormat);
        for (auto it = s.colFormats.begin(); it != s.colFormats.end(); ++it)
            it.value() = mutate(it.value());
        for (auto it = s.rowFormats.begin(); it != s.rowFormats.end(); ++it)
            it.value() = mutate(it.value());
    } else if (range.wholeCols()) {
        mutateOwn();
        pinCrossings(s.rowFormats, true);
        // A column without a format starts from the sheet's, which is what it showed until now.
        for (int c = range.col1; c <= range.col2; ++c)
            s.colFormats[c] = mutate(s.colFormats.value(c, s.sheetFormat));
    } else if (range.wholeRows()) {
        mutateOwn();
        // Must come before the row formats are set. pin() reads the format in force, and once the
        // row had its new one, that would hide the column format the crossing cell should keep.
        pinCrossings(s.colFormats, false);
        for (int r = range.row1; r <= range.row2; ++r)
            s.rowFormats[r] = mutate(s.rowFormats.value(r, s.sheetFormat));
    } else {
        // A block this large is left as it is, and false makes formatRange() send no signal.
        if (qint64(range.rows()) * range.cols() > MaxCellsAtOnce)
            return false;
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c)
                pin(r, c);
    }
    return changed;
}

// A bad column range is ignored, while a width outside 0 to 65280 is brought to the nearer limit.
// Zero is a width like others here; hiding is kept apart in hiddenCols.
void SheetBook::setColWidth(int col1, int col2, int width) {
    if (col1 < 1 || col2 > MaxCol || col2 < col1)
        return;
    width = std::clamp(width, 0, 255 * 256);
    SheetData& s = *sheets_[active_ - 1];
    for (int c = col1; c <= col2; ++c)
        s.colWidths[c] = width;
    touchSizes(active_);
}

void SheetBook::setDefaultColWidth(int width) {
    sheets_[active_ - 1]->defaultColWidth = std::clamp(width, 0, 255 * 256);
    touchSizes(active_);
}

void SheetBook::setRowHeight(int row1, int row2, int height) {
    if (row1 < 1 || row2 > MaxRow || row2 < row1)
        return;
    height = std::clamp(height, 0, 409 * 20);
    SheetData& s = *sheets_[active_ - 1];
    for (int r = row1; r <= row2; ++r)
        s.rowHeights[r] = height;
    touchSizes(active_);
}

void SheetBook::setDefaultRowHeight(int height) {
    sheets_[active_ - 1]->defaultRowHeight = std::clamp(height, 0, 409 * 20);
    touchSizes(active_);
}

// Leaves colWidths alone, so a column shown again has the width it had before.
void SheetBook::setColHidden(int col1, int col2, bool hidden) {
    if (col1 < 1 || col2 > MaxCol || col2 < col1)
        return;
    SheetData& s = *sheets_[active_ - 1];
    for (int c = col1; c <= col2; ++c)
        hidden ? void(s.hiddenCols.insert(c)) : void(s.hiddenCols.remove(c));
    touchSizes(active_);
}

void SheetBook::setRowHidden(int row1, int row2, bool hidden) {
    if (row1 < 1 || row2 > MaxRow || row2 < row1)
        return;
    SheetData& s = *sheets_[active_ - 1];
    for (int r = row1; r <= row2; ++r)
        hidden ? void(s.hiddenRows.insert(r)) : void(s.hiddenRows.remove(r));
    touchSizes(active_);
}

// A first row of -1 means all rows and a first column of -1 all columns; the second number is then
// ignored. Corners may come in any order: (5, 3) to (2, 1) gives rows 2 to 5 and columns 1 to 3,
// with the active cell at row 2, column 1.
bool SheetBook::setSelection(int row1, int col1, int row2, int col2) {
    CellRange range;
    if (row1 == -1) {
        range.row1 = 1;
        range.row2 = MaxRow;
    } else {
        range.row1 = std::min(row1, row2);
        range.row2 = std::max(row1, row2);
    }
    if (col1 == -1) {
        range.col1 = 1;
        range.col2 = MaxCol;
    } else {
        range.col1 = std::min(col1, col2);
        range.col2 = std::max(col1, col2);
    }
    if (!ValidCell(range.row1, range.col1) || !ValidCell(range.row2, range.col2))
        return false;
    SheetSelection sel;
    sel.ranges = {range};
    sel.activeRow = range.row1;
    sel.activeCol = range.col1;
    return setSelection(sel);
}

// Reads references parted by commas, semicolons or spaces: "A1:B2, D4" gives two ranges with A1
// active. One part that can't be read refuses the whole text and leaves the selection as it was.
bool SheetBook::setSelection(const QString& reference) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    SheetSelection sel;
    sel.ranges.clear();
    for (const QString& part : reference.split(separators, Qt::SkipEmptyParts)) {
        const CellRange range = CellRange::parse(part);
        if (range.isEmpty())
            return false;
        sel.ranges.append(range);
    }
    if (sel.ranges.isEmpty())
        return false;
    sel.activeRow = sel.ranges.first().row1;
    sel.activeCol = sel.ranges.first().col1;
    return setSelection(sel);
}

// The other ways to select end here, so the rules are kept in this place: at least one range, each
// within the sheet and the right way round, and the active cell inside one of them.
bool SheetBook::setSelection(const SheetSelection& selection) {
    SheetSelection sel = selection;
    for (const CellRange& r : sel.ranges)
        if (!ValidCell(r.row1, r.col1) || !ValidCell(r.row2, r.col2) || r.row2 < r.row1 || r.col2 < r.col1)
            return false;
    if (sel.ranges.isEmpty())
        return false;
    // An active cell outside the ranges is moved to the top left of the first range rather than
    // refused.
    if (std::none_of(sel.ranges.cbegin(), sel.ranges.cend(),
                     [&](const CellRange& r) { return r.contains(sel.activeRow, sel.activeCol); })) {
        sel.activeRow = sel.ranges.first().row1;
        sel.activeCol = sel.ranges.first().col1;
    }
    SheetData& s = *sheets_[active_ - 1];
    // No signal for an unchanged selection, which also stops a listener that sets the same
    // selection again from going round in circles.
    if (s.selection == sel)
        return true;
    s.selection = sel;
    emit selectionChanged(active_);
    return true;
}

bool SheetBook::setActiveCell(int row, int col) {
    if (!ValidCell(row, col))
        return false;
    SheetSelection sel = selection();
    const bool inside =
        std::any_of(sel.ranges.cbegin(), sel.ranges.cend(), [&](const CellRange& r) { return r.contains(row, col); });
    // Inside the selection only the active cell moves and the ranges stay; outside, the selection
    // shrinks to that one cell.
    if (!inside)
        sel.ranges = {CellRange{row, col, row, col}};
    sel.activeRow = row;
    sel.activeCol = col;
    return setSelection(sel);
}

QString SheetBook::selectionText() const {
    QStringList parts;
    for (const CellRange& r : selection().ranges)
        parts << r.toString();
    return parts.join(',');
}

void SheetBook::setPrintArea(const CellRange& range) {
    sheets_[active_ - 1]->printArea = range;
    changed_ = true;
}

void SheetBook::setProtected(bool on) {
    SheetProtection& p = sheets_[active_ - 1]->protection;
    if (p.on == on)
        return;
    // Replaces the whole record, so switching protection either way also resets its other
    // settings.
    p = SheetProtection{on, {}};
    changed_ = true;
    emit layoutChanged(active_);
}

// Changes how the sheet is viewed, not the book: unlike touchSizes(), it leaves changed_ alone.
bool SheetBook::setViewScale(int percent) {
    if (percent < 10 || percent > 400)
        return false;
    sheets_[active_ - 1]->viewScale = percent;
    emit sizesChanged(active_);
    return true;
}

// Names each part once, in the order first met, though several sheets may have lost the same
// thing.
QStringList SheetBook::partsNotKept() const {
    QStringList parts;
    for (const auto& s : sheets_)
        for (const QString& part : s->partsNotKept)
            if (!parts.contains(part))
                parts.append(part);
    return parts;
}

void SheetBook::forgetPartsNotKept() {
    for (const auto& s : sheets_)
        s->partsNotKept.clear();
}

// More than a question: a refusal also sends protectionRefused() with the cell or range at fault.
// The sheet number must be valid already, since it is used as an index without a check.
bool SheetBook::editable(int sheet, const CellRange& range) {
    const SheetData& s = *sheets_[sheet - 1];
    if (!s.protection.on)
        return true;
    const CellRange refused = [&]() -> CellRange {
        // Too many cells to look at one by one, so on a protected sheet such a range is refused as
        // a whole, even if none of its cells is locked.
        if (qint64(range.rows()) * range.cols() > MaxCellsAtOnce)
            return range;
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c)
                if (formats_.at(s.formatAt(r, c)).locked)
                    return {r, c, r, c};
        return {};
    }();
    if (refused.isEmpty())
        return true;
    emit protectionRefused(sheet, refused);
    return false;
}

void SheetBook::touch(int sheet, const CellRange& range) {
    changed_ = true;
    emit cellsChanged(sheet, range);
}

// The last step of each cell edit, after the store was written. With recording_ set the earlier
// contents are in the history, which may stay; any other edit drops it, since its steps would no
// longer fit the cells.
void SheetBook::edited(int sheet, const CellRange& range) {
    if (recording_)
        endCut();
    else
        dropHistory();
    touch(sheet, range);
    // A block of an array formula edited no longer holds what the formula gave.
    sheets_[sheet - 1]->arrays.removeIf([&](const auto& it) {
        const CellRange& a = it.value().range;
        // Two blocks overlap when each starts no later than the other ends, in rows and in
        // columns. An array over A1:B3 and an edit of B2:D2 share B2, so the array entry goes.
        return a.row1 <= range.row2 && range.row1 <= a.row2 && a.col1 <= range.col2 && range.col1 <= a.col2;
    });
    if (formulas_) {
        // The engine must hear of the change before calculate() runs, or the formulas that depend
        // on the range would not be known to need it.
        formulas_->changed(sheets_, sheet, range);
        calculate();
    }
}

// Creates the engine on first use and gives it the book's names and date system, which a new one
// knows nothing of. A null formulas_ thus means that no formula has called for it, and other
// methods skip their formula work on that ground.
FormulaEngine& SheetBook::formulas() {
    if (!formulas_) {
        formulas_ = std::make_unique<FormulaEngine>();
        formulas_->setBookNames(fileParts_.names);
        formulas_->setDateSystem(fileParts_.date1904);
    }
    return *formulas_;
}

// An engine already running holds what it was given earlier, so it gets the new names and date
// system at once.
void SheetBook::setFileParts(BookFileParts parts) {
    fileParts_ = std::move(parts);
    if (formulas_) {
        formulas_->setBookNames(fileParts_.names);
        formulas_->setDateSystem(fileParts_.date1904);
    }
}

// For changes that shift sheet numbers or names, where what the engine knows of the dependencies
// no longer holds. It drops that first, then marks all formulas and computes them.
void SheetBook::computeAllAnew() {
    if (!formulas_)
        return;
    formulas_->invalidate();
    formulas_->markAll();
    calculate();
}

// Passes each formula with the name of its own sheet to rewrite and stores what comes back. The
// engine is not told, so callers must follow up with a computation, as setSheetName() and
// deleteSelectedSheets() do through computeAllAnew().
void SheetBook::rewriteFormulas(const std::function<QString(const QString&, const QString&)>& rewrite,
                                const std::function<void(int, int, int, const QString&)>& changed) {
    for (const auto& s : sheets_)
        for (ArrayFormula& a : s->arrays)
            a.formula = rewrite(a.formula, s->name);
    // Array formulas are handled above because they live on the sheet, whether or not there is an
    // engine.
    if (!formulas_)
        return;
    for (int i = 1; i <= sheetCount(); ++i) {
        SheetData& s = *sheets_[i - 1];
        for (quint64 key : s.cells.formulaKeys()) {
            const QString before = s.cells.formula(key);
            const QString to = rewrite(before, s.name);
            if (to == before)
                continue;
            s.cells.setFormula(key, to);
            // The optional callback gets the old text, after the new one is stored, so a caller
            // can note what to put back.
            if (changed)
                changed(i, SheetData::rowOf(key), SheetData::colOf(key), before);
        }
    }
}

// Names of the whole book belong to no sheet and are rewritten without one; names of a sheet get
// that sheet's name. The engine is then handed the book's names again, as it would otherwise go on
// with the old references.
void SheetBook::rewriteNames(const std::function<QString(const QString&, const QString&)>& rewrite) {
    for (DefinedBookName& n : fileParts_.names)
        n.reference = rewrite(n.reference, QString());
    for (const auto& s : sheets_)
        for (DefinedBookName& n : s->names)
            n.reference = rewrite(n.reference, s->name);
    if (formulas_)
        formulas_->setBookNames(fileParts_.names);
}

// Widths, heights and hidden lines enter no formula here, so the book is marked as changed and the
// view told, with no computation.
void SheetBook::touchSizes(int sheet) {
    changed_ = true;
    emit sizesChanged(sheet);
}

void SheetBook::touchLayout(int sheet) {
    changed_ = true;
    emit layoutChanged(sheet);
}
