#include "platform/sheet/formula_engine.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/date_origin.h"
#include "platform/sheet/formula_dependencies.h"
#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_names.h"
#include "platform/sheet/formula_readers.h"
#include "platform/sheet/formula_refs.h"

#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <ixion/cell.hpp>
#include <ixion/dirty_cell_tracker.hpp>
#include <ixion/formula.hpp>
#include <ixion/formula_name_resolver.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/formula_tokens.hpp>
#include <ixion/model_context.hpp>
#include <unordered_map>
#include <unordered_set>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// Ranges larger than this are not followed cell by cell: the model is built anew.
constexpr qint64 MaxCellsFollowed = 4096;
// Formulas walked, sorted or computed between two steps of a calculation.
constexpr size_t FormulasPerStep = 1024;
// Columns the model holds beyond the last one in use, so that typing a little further
// needs no new model.
constexpr int SpareColumns = 16;

const QString CircularText = QStringLiteral("Err:522");

quint64 Key(int sheet, int row, int col) { return SingleCellReaders::keyOf(sheet, row, col); }

ixion::abs_address_t Address(int sheet, int row, int col) { return {sheet - 1, row - 1, col - 1}; }

quint64 KeyOf(const ixion::abs_address_t& at) { return Key(at.sheet + 1, at.row + 1, at.column + 1); }

// A single cell a formula reads, as the library's reader would give it (a fixed
// reference): made here, it spares writing the reference out and reading it back.
class CellToken final : public ixion::formula_token {
public:
    CellToken(int sheet, int row, int col)
        : ixion::formula_token(ixion::fop_single_ref), at_(ixion::abs_address_t(sheet - 1, row - 1, col - 1)) {}
    ixion::address_t get_single_ref() const override { return at_; }

private:
    ixion::address_t at_;
};

// The library's mark of a formula computed (or given its value from the file): the value
// itself is the cell's.
const ixion::formula_result Computed(0.0);

bool HasResult(const ixion::formula_cell* cell) {
    try {
        cell->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
        return true;
    } catch (...) {
        return false;
    }
}

// Whether a formula calls a function that answers so.
template <typename Test>
bool CallsAny(const FormulaNode& formula, Test test) {
    const QStringList called = CalledFunctions(formula);
    return std::any_of(called.cbegin(), called.cend(), [&](const QString& name) {
        const FormulaFunction* f = FindFunction(name);
        return f && test(*f);
    });
}

// The references whose cells a formula reads; that of ROW(A1) or OFFSET(A1, 1, 0) only
// says where, and a formula is not taken to depend on its cell (nor, in A1, to stand in a
// circle).
// In the order written, on a stack of its own.
void CollectReferences(const FormulaNode& root, QList<FormulaRef>* refs) {
    std::vector<const FormulaNode*> stack{&root};
    while (!stack.empty()) {
        const FormulaNode& node = *stack.back();
        stack.pop_back();
        if (node.kind == FormulaNode::Kind::Reference)
            refs->append(node.ref);
        const FormulaFunction* f = node.kind == FormulaNode::Kind::Call ? FindFunction(node.text) : nullptr;
        for (size_t i = node.children.size(); i-- > 0;)
            if (!(i == 0 && f && f->placeOfFirst && node.children[0].kind == FormulaNode::Kind::Reference))
                stack.push_back(&node.children[i]);
    }
}

// The cells a reference names, whole rows and columns to the sheet's ends.
CellRange AreaOf(const FormulaRef& ref) {
    return CellRange{ref.wholeCols() ? 1 : std::min(ref.row1, ref.row2),
                     ref.wholeRows() ? 1 : std::min(ref.col1, ref.col2),
                     ref.wholeCols() ? MaxRow : std::max(ref.row1, ref.row2),
                     ref.wholeRows() ? MaxCol : std::max(ref.col1, ref.col2)};
}

// The keys of the cells of a sheet inside a range, found the cheaper way round.
template <typename Each>
void ForCellsIn(const SheetData& s, const CellRange& range, Each each) {
    if (qint64(range.rows()) * range.cols() <= s.cells.size()) {
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c)
                if (const std::optional<CellData> cell = s.cell(r, c))
                    each(r, c, *cell);
    } else {
        s.cells.forEach([&](quint64 key, const CellData& cell) {
            if (range.contains(SheetData::rowOf(key), SheetData::colOf(key)))
                each(SheetData::rowOf(key), SheetData::colOf(key), cell);
        });
    }
}

}  // namespace

// The book's formulas as the library follows them: each formula cell with the references
// it reads, which tells which formulas depend on which cells, in what order they are
// computed and which stand in a circle. The values stay in the book's cells; the
// formulas themselves are computed by the worksheet's own function library.
struct FormulaEngine::Model {
    explicit Model(int columns) : cxt(ixion::rc_size_t(MaxRow, columns)), width(columns) {}

    // A cell's content into the model: a formula registered with what it reads.
    void put(int sheet, int row, int col, const CellData* cell) {
        const ixion::abs_address_t at = Address(sheet, row, col);
        if (cxt.get_celltype(at) == ixion::celltype_t::formula) {
            if (tracked)
                link(sheet, row, col, false);
            cxt.empty_cell(at);
            parsed.remove(Key(sheet, row, col));
            beyondBounds.remove(Key(sheet, row, col));
            volatiles.remove(Key(sheet, row, col));
            referenceMakers.remove(Key(sheet, row, col));
        }
        if (cell && !cell->formula.isEmpty())
            putFormula(sheet, row, col, cell->formula);
    }

    void putFormula(int sheet, int row, int col, const QString& text) {
        const ixion::abs_address_t at = Address(sheet, row, col);
        const quint64 key = Key(sheet, row, col);
        bool beyond = false;
        std::optional<FormulaNode> formula = ParseFormula(withNames(sheet, text), &beyond);
        if (beyond)
            beyondBounds.insert(key);
        QList<FormulaRef> refs;
        if (formula) {
            CollectReferences(*formula, &refs);
            if (CallsAny(*formula, [](const FormulaFunction& f) { return f.makesReferences; }))
                referenceMakers.insert(key);
            if (referenceMakers.contains(key) ||
                CallsAny(*formula, [](const FormulaFunction& f) { return f.volatileResult; }))
                volatiles.insert(key);
            parsed.insert(key, std::make_shared<const FormulaNode>(std::move(*formula)));
        } else {
            parsed.insert(key, nullptr);
        }
        // What it reads, for the library: single cells as its tokens, areas written for its
        // reader. Sheet names are compared as a workbook compares them, letter case
        // ignored, and a sheet the book lacks is read by none.
        auto store = ixion::formula_tokens_store::create();
        QStringList reads;
        widen(sheet - 1, CellRange{row, col, row, col});
        for (FormulaRef ref : std::as_const(refs)) {
            const bool single = !ref.wholeCols() && !ref.wholeRows() && ref.row1 == ref.row2 && ref.col1 == ref.col2;
            if (single && ref.lastSheet.isEmpty()) {
                const qsizetype in = ref.sheet.isEmpty() ? sheet - 1 : indexOf(ref.sheet);
                if (in >= 0) {
                    store->get().push_back(std::make_unique<CellToken>(int(in) + 1, ref.row1, ref.col1));
                    widen(in, CellRange{ref.row1, ref.col1, ref.row1, ref.col1});
                }
                continue;
            }
            widenBy(sheet, ref);
            if (ref.sheet.isEmpty()) {
                reads << ReferenceText(ref);
                continue;
            }
            // A run of sheets reads the same cells of each sheet of the run.
            qsizetype first = indexOf(ref.sheet);
            qsizetype last = ref.lastSheet.isEmpty() ? first : indexOf(ref.lastSheet);
            if (first < 0 || last < 0)
                continue;
            if (last < first)
                std::swap(first, last);
            ref.lastSheet.clear();
            for (qsizetype i = first; i <= last; ++i) {
                ref.sheet = sheetNames.at(i);
                reads << ReferenceText(ref);
            }
        }
        try {
            if (!reads.isEmpty())
                for (auto& token : ixion::parse_formula_string(cxt, at, *resolver, reads.join(',').toStdString()))
                    store->get().push_back(std::move(token));
        } catch (const std::exception&) {
            // One by one, so that a reference the library cannot read costs only itself.
            for (const QString& read : std::as_const(reads)) {
                try {
                    for (auto& token : ixion::parse_formula_string(cxt, at, *resolver, read.toStdString()))
                        store->get().push_back(std::move(token));
                } catch (const std::exception&) {
                }
            }
        }
        cxt.set_formula_cell(at, store);
        if (tracked)
            link(sheet, row, col, true);
    }

    // The block of a sheet (from 0) that the formulas read grows to hold a range.
    void widen(qsizetype sheet, const CellRange& range) {
        if (sheet < 0 || sheet >= qsizetype(blocksRead.size()))
            return;
        CellRange& b = blocksRead[size_t(sheet)];
        b = b.isEmpty() ? range
                        : CellRange{std::min(b.row1, range.row1), std::min(b.col1, range.col1),
                                    std::max(b.row2, range.row2), std::max(b.col2, range.col2)};
    }

    // The same for the cells of a reference a formula of a sheet (from 1) holds.
    void widenBy(int sheet, const FormulaRef& ref) {
        qsizetype first = ref.sheet.isEmpty() ? sheet - 1 : indexOf(ref.sheet);
        qsizetype last = ref.lastSheet.isEmpty() ? first : indexOf(ref.lastSheet);
        if (first < 0 || last < 0)
            return;
        if (last < first)
            std::swap(first, last);
        for (qsizetype i = first; i <= last; ++i)
            widen(i, AreaOf(ref));
    }

    // A formula's reads recorded (or their record removed): single cells in the book's
    // own record, areas in the library's.
    void link(int sheet, int row, int col, bool add) {
        const quint64 formula = Key(sheet, row, col);
        const ixion::abs_range_t at(Address(sheet, row, col));
        for (const FormulaReadArea& a : readsOf({sheet, row, col})) {
            if (a.sheet1 == a.sheet2 && a.range.rows() == 1 && a.range.cols() == 1) {
                const quint64 cell = Key(a.sheet1, a.range.row1, a.range.col1);
                add ? singleReaders.add(cell, formula) : singleReaders.remove(cell, formula);
                continue;
            }
            for (int s = a.sheet1; s <= a.sheet2; ++s) {
                const ixion::abs_range_t area(s - 1, a.range.row1 - 1, a.range.col1 - 1, a.range.rows(),
                                              a.range.cols());
                add ? areaReaders.add(at, area) : areaReaders.remove(at, area);
            }
        }
    }

    // The formulas depending on the cells of modified, those depending on them, and so on.
    std::vector<BookCell> dependents(const ixion::abs_range_set_t& modified) const {
        std::vector<BookCell> found;
        std::unordered_set<quint64> seen;
        std::vector<quint64> next;                     // found, their single-cell readers not yet looked for
        ixion::abs_range_set_t areasAsked = modified;  // the library's readers not yet asked for
        const auto reach = [&](quint64 formula) {
            if (!seen.insert(formula).second)
                return;
            next.push_back(formula);
            found.push_back(SingleCellReaders::cellOf(formula));
        };
        for (const ixion::abs_range_t& r : modified)
            singleReaders.forEachReaderIn(r.first.sheet + 1,
                                          {r.first.row + 1, r.first.column + 1, r.last.row + 1, r.last.column + 1},
                                          reach);
        // In rounds: the library answers for many cells at once what reads their areas,
        // on and on; what it found has its single-cell readers followed here.
        while (!areasAsked.empty()) {
            if (!areaReaders.empty())
                for (const ixion::abs_range_t& r : areaReaders.query_dirty_cells(areasAsked))
                    for (ixion::row_t row = r.first.row; row <= r.last.row; ++row)
                        for (ixion::col_t col = r.first.column; col <= r.last.column; ++col)
                            reach(Key(r.first.sheet + 1, row + 1, col + 1));
            areasAsked.clear();
            while (!next.empty()) {
                const BookCell c = SingleCellReaders::cellOf(next.back());
                next.pop_back();
                singleReaders.forEachReaderIn(c.sheet, {c.row, c.col, c.row, c.col}, reach);
                if (!areaReaders.empty())
                    areasAsked.insert(ixion::abs_range_t(Address(c.sheet, c.row, c.col)));
            }
        }
        return found;
    }

    // Called once per formula walked, sorted or computed: a step every so many.
    void tick() {
        if (step && ++ticks % FormulasPerStep == 0)
            (*step)();
    }

    // Which formulas read which cells, recorded from the first time a change asks for the
    // formulas depending on it: a book opened, computed and saved needs none of it.
    void track() {
        if (tracked)
            return;
        singleReaders.reserve(size_t(parsed.size()));
        for (auto it = parsed.keyBegin(); it != parsed.keyEnd(); ++it) {
            const BookCell c = SingleCellReaders::cellOf(*it);
            link(c.sheet, c.row, c.col, true);
            tick();
        }
        tracked = true;
    }

    // A formula as it is computed: the names it reads written out, a sheet's own before
    // the book's.
    QString withNames(int sheet, const QString& text) const {
        const QHash<QString, QString>& own = ownNames.at(sheet - 1);
        if (bookNames.isEmpty() && own.isEmpty())
            return text;
        return WithNamesWrittenOut(text, [&](const QString& name) -> std::optional<QString> {
            if (const auto it = own.constFind(name); it != own.cend())
                return it.value();
            if (const auto it = bookNames.constFind(name); it != bookNames.cend())
                return it.value();
            return std::nullopt;
        });
    }

    // The index of a sheet in sheetNames, letter case ignored; -1 for none.
    qsizetype indexOf(const QString& sheet) const {
        for (qsizetype i = 0; i < sheetNames.size(); ++i)
            if (sheetNames.at(i).compare(sheet, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // The cells a formula reads, as putFormula gives them to the library.
    std::vector<FormulaReadArea> readsOf(const BookCell& cell) const {
        std::vector<FormulaReadArea> areas;
        const std::shared_ptr<const FormulaNode> formula = parsed.value(Key(cell.sheet, cell.row, cell.col));
        if (!formula)
            return areas;
        QList<FormulaRef> refs;
        CollectReferences(*formula, &refs);
        for (const FormulaRef& ref : std::as_const(refs)) {
            qsizetype first = ref.sheet.isEmpty() ? cell.sheet - 1 : indexOf(ref.sheet);
            qsizetype last = ref.lastSheet.isEmpty() ? first : indexOf(ref.lastSheet);
            if (first < 0 || last < 0)
                continue;
            if (last < first)
                std::swap(first, last);
            areas.push_back({int(first) + 1, int(last) + 1, AreaOf(ref)});
        }
        return areas;
    }

    // Checks the formulas for circles in this order (of their dependencies): the library
    // gives those in a circle their error; true for them. Asking the library for it costs
    // an exception for each formula outside one, so it is asked only where the check may
    // have failed: a formula that reads single cells, each no formula or one checked
    // before it and standing in no circle, passed.
    std::vector<bool> checkCircles(const std::vector<ixion::abs_address_t>& order) {
        std::unordered_map<quint64, size_t> placeInOrder;
        placeInOrder.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            placeInOrder.emplace(KeyOf(order[i]), i);
        std::vector<bool> inCircle;
        inCircle.reserve(order.size());
        const auto passed = [&](const ixion::abs_address_t& at) {
            for (const FormulaReadArea& a : readsOf({at.sheet + 1, at.row + 1, at.column + 1})) {
                if (a.sheet1 != a.sheet2 || a.range.rows() != 1 || a.range.cols() != 1)
                    return false;
                const quint64 read = Key(a.sheet1, a.range.row1, a.range.col1);
                if (!parsed.contains(read))
                    continue;
                const auto before = placeInOrder.find(read);
                if (before == placeInOrder.end() || before->second >= inCircle.size() || inCircle[before->second])
                    return false;
            }
            return true;
        };
        for (const ixion::abs_address_t& at : order) {
            ixion::formula_cell* cell = cxt.get_formula_cell(at);
            if (cell)
                cell->check_circular(cxt, at);
            inCircle.push_back(cell && !passed(at) && HasResult(cell));
            tick();
        }
        return inCircle;
    }

    // Formula cells in the order of their dependencies, each once.
    std::vector<ixion::abs_address_t> sorted(std::vector<BookCell> cells) {
        std::vector<ixion::abs_address_t> order;
        const auto reads = [this](const BookCell& c) {
            tick();
            return readsOf(c);
        };
        for (const BookCell& c : DependencyOrder(std::move(cells), reads))
            order.push_back(Address(c.sheet, c.row, c.col));
        return order;
    }

    ixion::model_context cxt;
    std::unique_ptr<ixion::formula_name_resolver> resolver;
    QStringList sheetNames;
    QHash<QString, QString> bookNames;        // by the name in capitals
    QList<QHash<QString, QString>> ownNames;  // each sheet's, by the name in capitals
    int width;
    // Each formula read once; null for one that cannot be read.
    QHash<quint64, std::shared_ptr<const FormulaNode>> parsed;
    // Formulas beyond the bounds of a formula: computed to their error, whatever value a
    // file gave them.
    QSet<quint64> beyondBounds;
    // Formulas computed at every calculation (TODAY, NOW, OFFSET, INDIRECT).
    QSet<quint64> volatiles;
    // Formulas whose references are made while they are computed (OFFSET, INDIRECT).
    QSet<quint64> referenceMakers;
    // Formulas that hold no value yet.
    std::vector<ixion::abs_address_t> uncomputed;
    // By sheet, a block that holds every cell a formula reads and every formula's own;
    // it grows as formulas come and never shrinks.
    std::vector<CellRange> blocksRead;
    // Which formulas read which cells, once recorded (track()).
    bool tracked = false;
    SingleCellReaders singleReaders;
    ixion::dirty_cell_tracker areaReaders;
    // The calculation's step while one runs, and the formulas it went through.
    const std::function<void()>* step = nullptr;
    size_t ticks = 0;
};

FormulaEngine::FormulaEngine() = default;

FormulaEngine::~FormulaEngine() = default;

void FormulaEngine::invalidate() {
    model_.reset();
    invalidated_ = true;
}

std::unique_ptr<FormulaEngine> FormulaEngine::listener() const {
    auto listener = std::make_unique<FormulaEngine>();
    listener->bookNames_ = bookNames_;
    listener->date1904_ = date1904_;
    listener->listening_ = true;
    return listener;
}

std::optional<bool> FormulaEngine::handOver(const SheetList& sheets, FormulaEngine& to) const {
    if (!listening_ || invalidated_ || all_ || uncomputed_ || bookNames_ != to.bookNames_ || date1904_ != to.date1904_)
        return std::nullopt;
    for (const auto& [sheet, range] : pending_)
        to.changed(sheets, sheet, range);
    return !pending_.isEmpty();
}

void FormulaEngine::loaded() {
    invalidate();
    uncomputed_ = true;
}

void FormulaEngine::markAll() { all_ = true; }

void FormulaEngine::setBookNames(const QList<DefinedBookName>& names) {
    QHash<QString, QString> byName;
    for (const DefinedBookName& n : names)
        byName.insert(n.name.toUpper(), n.reference);
    if (byName == bookNames_)
        return;
    bookNames_ = byName;
    invalidate();
}

void FormulaEngine::setDateSystem(bool date1904) {
    if (date1904 == date1904_)
        return;
    date1904_ = date1904;
    markAll();
}

std::optional<std::vector<CellRange>> FormulaEngine::blocksRead() const {
    if (!model_ || !model_->referenceMakers.isEmpty())
        return std::nullopt;
    return model_->blocksRead;
}

bool FormulaEngine::idle() const {
    return pending_.isEmpty() && !all_ && !uncomputed_ && (!model_ || model_->volatiles.isEmpty());
}

void FormulaEngine::changed(const SheetList& sheets, int sheet, const CellRange& range) {
    if (range.isEmpty())
        return;
    pending_.append({sheet, range});
    if (!model_)
        return;
    if (qint64(range.rows()) * range.cols() > MaxCellsFollowed || range.col2 > model_->width) {
        invalidate();
        return;
    }
    const SheetData& s = *sheets[sheet - 1];
    try {
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c) {
                const std::optional<CellData> cell = s.cell(r, c);
                if (cell && !cell->formula.isEmpty() && LastReferencedColumn(cell->formula) > model_->width) {
                    invalidate();
                    return;
                }
                model_->put(sheet, r, c, cell ? &*cell : nullptr);
            }
    } catch (const std::exception&) {
        invalidate();  // built anew from the book
    }
}

void FormulaEngine::build(const SheetList& sheets) {
    int width = 1;
    for (const auto& s : sheets) {
        s->cells.forEachKey([&](quint64 key) { width = std::max(width, SheetData::colOf(key)); });
        for (const QString& formula : s->cells.formulas())
            width = std::max(width, LastReferencedColumn(formula));
        for (const DefinedBookName& n : s->names)
            width = std::max(width, LastReferencedColumn(n.reference));
    }
    for (const QString& reference : std::as_const(bookNames_))
        width = std::max(width, LastReferencedColumn(reference));
    model_ = std::make_unique<Model>(std::min(width + SpareColumns, MaxCol));
    Model& m = *model_;
    m.bookNames = bookNames_;
    m.step = step_;
    m.blocksRead.resize(sheets.size());
    for (const auto& s : sheets) {
        m.cxt.append_sheet(s->name.toStdString());
        m.sheetNames << s->name;
        QHash<QString, QString> own;
        for (const DefinedBookName& n : s->names)
            own.insert(n.name.toUpper(), n.reference);
        m.ownNames << own;
    }
    m.resolver = ixion::formula_name_resolver::get(ixion::formula_name_resolver_t::excel_a1, &m.cxt);
    qsizetype formulaCount = 0;
    for (const auto& s : sheets)
        formulaCount += s->cells.formulas().size();
    m.parsed.reserve(formulaCount);

    std::vector<BookCell> formulas;
    formulas.reserve(size_t(formulaCount));
    for (int i = 1; i <= int(sheets.size()); ++i) {
        const SheetData& s = *sheets[i - 1];
        // In the order track() wants them.
        std::vector<quint64> keys;
        for (quint64 key : s.cells.formulaKeys())
            keys.push_back(key);
        std::sort(keys.begin(), keys.end(), [](quint64 a, quint64 b) {
            return std::make_pair(SheetData::colOf(a), SheetData::rowOf(a)) <
                   std::make_pair(SheetData::colOf(b), SheetData::rowOf(b));
        });
        for (quint64 key : keys) {
            const int row = SheetData::rowOf(key), col = SheetData::colOf(key);
            m.putFormula(i, row, col, s.cells.formula(key));
            m.tick();
            formulas.push_back({i, row, col});
            if (!s.cells.value(key).isValid() || m.beyondBounds.contains(Key(i, row, col)))
                m.uncomputed.push_back(Address(i, row, col));
        }
    }
    // Every formula is checked for circles once, in the order of its dependencies: a
    // formula that is computed later trusts only those checked before it. Formulas in a
    // circle get their error here; the others keep the value they hold. Formulas that all
    // hold no value are all checked when they are computed.
    if (m.uncomputed.size() == size_t(m.parsed.size()))
        return;
    const std::vector<ixion::abs_address_t> order = m.sorted(std::move(formulas));
    const std::vector<bool> inCircle = m.checkCircles(order);
    for (size_t i = 0; i < order.size(); ++i)
        if (ixion::formula_cell* cell = m.cxt.get_formula_cell(order[i]); cell && !inCircle[i])
            cell->set_result_cache(Computed);
}

bool FormulaEngine::calculate(SheetList& sheets, QList<std::pair<int, CellRange>>* computed,
                              const std::function<void()>& step) {
    computed->clear();
    // Dates count in the book's own days, on whichever thread it computes.
    const DateOrigin origin(date1904_);
    step_ = step ? &step : nullptr;
    const auto noStep = qScopeGuard([this] {
        step_ = nullptr;
        if (model_)
            model_->step = nullptr;
    });
    // Whatever the library may throw beyond a single formula leaves the formulas as they
    // are and the editor going; the model is built anew for the next calculation.
    try {
        return calculatePending(sheets, computed);
    } catch (const std::exception&) {
        invalidate();
        pending_.clear();
        all_ = uncomputed_ = false;
        return !computed->isEmpty();
    }
}

bool FormulaEngine::calculatePending(SheetList& sheets, QList<std::pair<int, CellRange>>* computed) {
    if (!model_) {
        if (pending_.isEmpty() && !all_ && !uncomputed_)
            return false;
        build(sheets);
    }
    uncomputed_ = false;
    Model& m = *model_;
    m.step = step_;
    // Every formula computed: none depends on what changed beyond them.
    const bool every = all_ || m.uncomputed.size() == size_t(m.parsed.size());
    ixion::abs_range_set_t modified;
    std::vector<BookCell> dirty;  // formulas to compute, some maybe more than once
    for (const ixion::abs_address_t& at : m.uncomputed)
        dirty.push_back({at.sheet + 1, at.row + 1, at.column + 1});
    m.uncomputed.clear();
    for (const auto& pending : std::as_const(pending_)) {
        const int sheet = pending.first;
        const auto& range = pending.second;
        if (sheet < 1 || sheet > int(sheets.size()) || range.col1 > m.width)
            continue;
        const int col2 = std::min(range.col2, m.width);
        modified.insert(
            ixion::abs_range_t(sheet - 1, range.row1 - 1, range.col1 - 1, range.rows(), col2 - range.col1 + 1));
        ForCellsIn(*sheets[sheet - 1], range, [&](int r, int c, const CellData& cell) {
            if (!cell.formula.isEmpty())
                dirty.push_back({sheet, r, c});
        });
    }
    for (quint64 key : std::as_const(m.volatiles))
        dirty.push_back(SingleCellReaders::cellOf(key));
    if (all_)
        for (int i = 1; i <= int(sheets.size()); ++i)
            for (quint64 key : sheets[i - 1]->cells.formulaKeys())
                dirty.push_back({i, SheetData::rowOf(key), SheetData::colOf(key)});
    pending_.clear();

    // The library's walk to the formulas depending on what changed keeps a list; its
    // sort would go down a chain of references on the program's stack. Formulas computed
    // anew change the formulas that read them too; with all of them computed, there is
    // nothing to look for.
    if (!every && !(dirty.empty() && modified.empty())) {
        m.track();
        for (const BookCell& c : dirty)
            modified.insert(ixion::abs_range_t(Address(c.sheet, c.row, c.col)));
        for (const BookCell& c : m.dependents(modified))
            dirty.push_back(c);
    }
    all_ = false;
    std::vector<std::pair<ixion::abs_address_t, ixion::formula_cell*>> cells;
    for (const ixion::abs_address_t& at : m.sorted(std::move(dirty)))
        if (ixion::formula_cell* cell = m.cxt.get_formula_cell(at))
            cells.push_back({at, cell});
    if (cells.empty())
        return false;

    m.cxt.notify(ixion::formula_event_t::calculation_begins);
    for (auto& [at, cell] : cells)
        cell->reset();
    std::vector<ixion::abs_address_t> places;
    for (auto& [at, cell] : cells)
        places.push_back(at);
    std::vector<bool> inCircle = m.checkCircles(places);
    QHash<int, CellRange> bounds;
    FormulaContext cx(sheets);
    // Computes the formula cells[i] into its cell; true when its value changed.
    auto compute = [&](size_t i) {
        const auto& [at, cell] = cells[i];
        const int sheet = at.sheet + 1, row = at.row + 1, col = at.column + 1;
        QVariant value;
        if (inCircle[i]) {
            value = ErrorValue(CircularText);
        } else {
            const std::shared_ptr<const FormulaNode> formula = m.parsed.value(Key(sheet, row, col));
            cx.sheet = sheet;
            cx.row = row;
            cx.col = col;
            value = formula ? EvaluateFormula(*formula, cx) : ErrorValue(ErrorText(FormulaError::Name));
            cell->set_result_cache(Computed);
        }
        SheetData& s = *sheets[sheet - 1];
        const quint64 key = SheetData::key(row, col);
        if (!s.cells.contains(key))
            return false;
        const bool changed = !SameValue(s.cells.value(key), value);
        s.cells.replaceValue(key, value);
        CellRange& b = bounds[sheet];
        b = b.isEmpty()
                ? CellRange{row, col, row, col}
                : CellRange{std::min(b.row1, row), std::min(b.col1, col), std::max(b.row2, row), std::max(b.col2, col)};
        return changed;
    };
    // Formulas are computed in the order of their dependencies: the cells a formula reads
    // hold their new values when it is computed.
    size_t firstMaker = cells.size();
    int makers = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const ixion::abs_address_t& at = cells[i].first;
        if (m.referenceMakers.contains(Key(at.sheet + 1, at.row + 1, at.column + 1))) {
            firstMaker = std::min(firstMaker, i);
            ++makers;
        }
        compute(i);
        m.tick();
    }
    // A formula that makes its references while computed (OFFSET, INDIRECT) may read
    // formulas the library put after it, not knowing it reads them: from the first such
    // formula on, all are computed again until no value changes. Each round settles at
    // least one more of them; those still changing after a round for each stand in a
    // circle.
    for (int round = 0; firstMaker < cells.size(); ++round) {
        std::vector<size_t> changed;
        for (size_t i = firstMaker; i < cells.size(); ++i)
            if (compute(i))
                changed.push_back(i);
        if (changed.empty())
            break;
        if (round == makers) {
            for (size_t i : changed) {
                inCircle[i] = true;
                compute(i);
            }
            break;
        }
    }
    m.cxt.notify(ixion::formula_event_t::calculation_ends);
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it)
        computed->append({it.key(), it.value()});
    return !computed->isEmpty();
}
