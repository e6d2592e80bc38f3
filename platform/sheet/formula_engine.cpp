#include "platform/sheet/formula_engine.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_refs.h"
#include "platform/ui/number_format.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <ixion/cell.hpp>
#include <ixion/exceptions.hpp>
#include <ixion/formula.hpp>
#include <ixion/formula_function_opcode.hpp>
#include <ixion/formula_name_resolver.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/formula_tokens.hpp>
#include <ixion/matrix.hpp>
#include <ixion/model_context.hpp>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// Ranges larger than this are not followed cell by cell: the model is built anew.
constexpr qint64 MaxCellsFollowed = 4096;
// Columns the model holds beyond the last one in use, so that typing a little further
// needs no new model.
constexpr int SpareColumns = 16;

const QString CircularText = QStringLiteral("Err:522");

struct ErrorName {
    ixion::formula_error_t code;
    const char* text;
};
constexpr ErrorName ErrorNames[] = {
    {ixion::formula_error_t::ref_result_not_available, "#REF!"},
    {ixion::formula_error_t::division_by_zero, "#DIV/0!"},
    {ixion::formula_error_t::invalid_expression, "#NUM!"},
    {ixion::formula_error_t::name_not_found, "#NAME?"},
    {ixion::formula_error_t::no_range_intersection, "#NULL!"},
    {ixion::formula_error_t::invalid_value_type, "#VALUE!"},
};

// The library's own errors (a stack or general error) show as "#VALUE!".
QString ErrorText(ixion::formula_error_t code) {
    for (const ErrorName& e : ErrorNames)
        if (e.code == code)
            return QString::fromLatin1(e.text);
    return QStringLiteral("#VALUE!");
}

ixion::formula_error_t ErrorCode(const QString& text) {
    if (text == CircularText)
        return ixion::formula_error_t::ref_result_not_available;
    for (const ErrorName& e : ErrorNames)
        if (text == QLatin1String(e.text))
            return e.code;
    return ixion::formula_error_t::general_error;
}

quint64 Key(int sheet, int row, int col) { return (quint64(sheet) << 40) | SheetData::key(row, col); }

ixion::abs_address_t Address(int sheet, int row, int col) { return {sheet - 1, row - 1, col - 1}; }

ixion::formula_result ResultOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return ixion::formula_result(value.toBool() ? 1.0 : 0.0);
    if (IsNumberValue(value))
        return ixion::formula_result(value.toDouble());
    if (IsErrorValue(value))
        return ixion::formula_result(ErrorCode(value.value<CellError>().text));
    return ixion::formula_result(value.toString().toStdString());
}

QVariant Number(double d) { return std::isfinite(d) ? QVariant(d) : ErrorValue(QStringLiteral("#NUM!")); }

QVariant ValueOf(const ixion::formula_result& r) {
    switch (r.get_type()) {
    case ixion::formula_result::result_type::value: return Number(r.get_value());
    case ixion::formula_result::result_type::string: return QString::fromStdString(r.get_string());
    case ixion::formula_result::result_type::error: return ErrorValue(ErrorText(r.get_error()));
    case ixion::formula_result::result_type::matrix: {
        // A single cell shows the first element of an array.
        const ixion::matrix& m = r.get_matrix();
        if (m.row_size() == 0 || m.col_size() == 0)
            return ErrorValue(ErrorText(ixion::formula_error_t::invalid_value_type));
        const ixion::matrix::element e = m.get(0, 0);
        switch (e.type) {
        case ixion::matrix::element_type::numeric: return Number(std::get<double>(e.value));
        case ixion::matrix::element_type::string:
            return QString::fromUtf8(std::get<std::string_view>(e.value).data(),
                                     qsizetype(std::get<std::string_view>(e.value).size()));
        case ixion::matrix::element_type::boolean: return std::get<bool>(e.value);
        case ixion::matrix::element_type::error:
            return ErrorValue(ErrorText(std::get<ixion::formula_error_t>(e.value)));
        case ixion::matrix::element_type::empty: return 0.0;
        }
        break;
    }
    }
    return ErrorValue(ErrorText(ixion::formula_error_t::general_error));
}

bool HasResult(const ixion::formula_cell* cell) {
    try {
        cell->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
        return true;
    } catch (...) {
        return false;
    }
}

// The keys of the cells of a sheet inside a range, found the cheaper way round.
template <typename Each>
void ForCellsIn(const SheetData& s, const CellRange& range, Each each) {
    if (qint64(range.rows()) * range.cols() <= s.cells.size()) {
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c)
                if (const CellData* cell = s.cell(r, c))
                    each(r, c, *cell);
    } else {
        for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it)
            if (range.contains(SheetData::rowOf(it.key()), SheetData::colOf(it.key())))
                each(SheetData::rowOf(it.key()), SheetData::colOf(it.key()), it.value());
    }
}

}  // namespace

struct FormulaEngine::Model {
    explicit Model(int columns) : cxt(ixion::rc_size_t(MaxRow, columns)), width(columns) {}

    // A cell's content into the model, a formula registered with what it depends on.
    void put(int sheet, int row, int col, const CellData* cell) {
        const ixion::abs_address_t at = Address(sheet, row, col);
        if (cxt.get_celltype(at) == ixion::celltype_t::formula) {
            ixion::unregister_formula_cell(cxt, at);
            forced.remove(Key(sheet, row, col));
        }
        if (cell && !cell->formula.isEmpty()) {
            putFormula(sheet, row, col, cell->formula);
            return;
        }
        const QVariant value = cell ? cell->value : QVariant();
        if (!value.isValid())
            cxt.empty_cell(at);
        else if (value.typeId() == QMetaType::Bool)
            cxt.set_boolean_cell(at, value.toBool());
        else if (IsNumberValue(value))
            cxt.set_numeric_cell(at, value.toDouble());
        else
            cxt.set_string_cell(at, value.toString().toStdString());
    }

    void putFormula(int sheet, int row, int col, const QString& text) {
        const ixion::abs_address_t at = Address(sheet, row, col);
        ixion::formula_tokens_t tokens;
        std::optional<ixion::formula_error_t> error;
        // Sheet names are compared as a workbook compares them, letter case ignored.
        const QString named = RewriteReferences(text, [this](const FormulaRef& ref) {
            FormulaRef exact = ref;
            for (const QString& name : std::as_const(sheetNames))
                if (!ref.sheet.isEmpty() && name.compare(ref.sheet, Qt::CaseInsensitive) == 0)
                    exact.sheet = name;
            return std::optional<FormulaRef>(exact);
        });
        try {
            tokens = ixion::parse_formula_string(cxt, at, *resolver, named.toStdString());
            for (const auto& t : tokens) {
                if (t->get_opcode() == ixion::fop_named_expression && t->get_name() == "#REF!") {
                    error = ixion::formula_error_t::ref_result_not_available;
                } else if (t->get_opcode() == ixion::fop_function && !error) {
                    // NOW counts days from 1970, not a workbook's day numbers, and WAIT
                    // holds the calculation up: neither is computed.
                    const auto f = ixion::formula_function_t(t->get_uint32());
                    if (f == ixion::formula_function_t::func_now || f == ixion::formula_function_t::func_wait)
                        error = ixion::formula_error_t::name_not_found;
                }
            }
        } catch (const std::exception&) {
            tokens = ixion::create_formula_error_tokens(cxt, text.toStdString(), "#NAME?");
            error = ixion::formula_error_t::name_not_found;
        }
        auto store = ixion::formula_tokens_store::create();
        store->get() = std::move(tokens);
        cxt.set_formula_cell(at, store);
        ixion::register_formula_cell(cxt, at);
        if (error)
            forced.insert(Key(sheet, row, col), *error);
    }

    ixion::model_context cxt;
    std::unique_ptr<ixion::formula_name_resolver> resolver;
    QStringList sheetNames;
    int width;
    // Formulas given an error without being computed: unreadable, a deleted reference,
    // a function not computed.
    QHash<quint64, ixion::formula_error_t> forced;
    // Formulas that hold no value yet.
    std::vector<ixion::abs_address_t> uncomputed;
};

FormulaEngine::FormulaEngine() = default;

FormulaEngine::~FormulaEngine() = default;

void FormulaEngine::invalidate() { model_.reset(); }

void FormulaEngine::loaded() {
    invalidate();
    uncomputed_ = true;
}

void FormulaEngine::markAll() { all_ = true; }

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
                const CellData* cell = s.cell(r, c);
                if (cell && !cell->formula.isEmpty() && LastReferencedColumn(cell->formula) > model_->width) {
                    invalidate();
                    return;
                }
                model_->put(sheet, r, c, cell);
            }
    } catch (const std::exception&) {
        invalidate();  // built anew from the book
    }
}

void FormulaEngine::build(const SheetList& sheets) {
    int width = 1;
    for (const auto& s : sheets)
        for (auto it = s->cells.cbegin(); it != s->cells.cend(); ++it) {
            width = std::max(width, SheetData::colOf(it.key()));
            if (!it->formula.isEmpty())
                width = std::max(width, LastReferencedColumn(it->formula));
        }
    model_ = std::make_unique<Model>(std::min(width + SpareColumns, MaxCol));
    Model& m = *model_;
    for (const auto& s : sheets) {
        m.cxt.append_sheet(s->name.toStdString());
        m.sheetNames << s->name;
    }
    m.resolver = ixion::formula_name_resolver::get(ixion::formula_name_resolver_t::excel_a1, &m.cxt);

    ixion::abs_range_set_t formulas;
    std::vector<std::pair<ixion::abs_address_t, QVariant>> stored;
    for (int i = 1; i <= int(sheets.size()); ++i) {
        const SheetData& s = *sheets[i - 1];
        for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
            const int row = SheetData::rowOf(it.key()), col = SheetData::colOf(it.key());
            if (!it->hasContent())
                continue;
            m.put(i, row, col, &it.value());
            if (it->formula.isEmpty())
                continue;
            formulas.insert(ixion::abs_range_t(Address(i, row, col)));
            if (it->value.isValid())
                stored.push_back({Address(i, row, col), it->value});
            else
                m.uncomputed.push_back(Address(i, row, col));
        }
    }
    // Every formula is checked for circles once, in the order of its dependencies: a
    // formula that is computed later trusts only those checked before it. Formulas in a
    // circle get their error here; the others keep the value they hold.
    for (const ixion::abs_range_t& r : ixion::query_and_sort_dirty_cells(m.cxt, {}, &formulas))
        if (ixion::formula_cell* cell = m.cxt.get_formula_cell(r.first))
            cell->check_circular(m.cxt, r.first);
    for (const auto& [at, value] : stored)
        if (ixion::formula_cell* cell = m.cxt.get_formula_cell(at); cell && !HasResult(cell))
            cell->set_result_cache(ResultOf(value));
}

bool FormulaEngine::calculate(SheetList& sheets, QList<std::pair<int, CellRange>>* computed) {
    computed->clear();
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
    ixion::abs_range_set_t modified, dirty;
    for (const ixion::abs_address_t& at : m.uncomputed)
        dirty.insert(ixion::abs_range_t(at));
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
                dirty.insert(ixion::abs_range_t(Address(sheet, r, c)));
        });
    }
    if (all_)
        for (int i = 1; i <= int(sheets.size()); ++i)
            for (auto it = sheets[i - 1]->cells.cbegin(); it != sheets[i - 1]->cells.cend(); ++it)
                if (!it->formula.isEmpty())
                    dirty.insert(
                        ixion::abs_range_t(Address(i, SheetData::rowOf(it.key()), SheetData::colOf(it.key()))));
    pending_.clear();
    all_ = false;

    const std::vector<ixion::abs_range_t> order = ixion::query_and_sort_dirty_cells(m.cxt, modified, &dirty);
    std::vector<std::pair<ixion::abs_address_t, ixion::formula_cell*>> cells;
    for (const ixion::abs_range_t& r : order)
        if (ixion::formula_cell* cell = m.cxt.get_formula_cell(r.first))
            cells.push_back({r.first, cell});
    if (cells.empty())
        return false;

    m.cxt.notify(ixion::formula_event_t::calculation_begins);
    for (auto& [at, cell] : cells)
        cell->reset();
    for (auto& [at, cell] : cells)
        cell->check_circular(m.cxt, at);
    QHash<int, CellRange> bounds;
    for (auto& [at, cell] : cells) {
        const int sheet = at.sheet + 1, row = at.row + 1, col = at.column + 1;
        QVariant value;
        if (HasResult(cell)) {
            value = ErrorValue(CircularText);  // the circle check gave it its error
        } else {
            const auto forced = m.forced.constFind(Key(sheet, row, col));
            if (forced != m.forced.cend()) {
                cell->set_result_cache(ixion::formula_result(forced.value()));
            } else {
                try {
                    cell->interpret(m.cxt, at);
                } catch (const ixion::not_implemented_error&) {
                    cell->set_result_cache(ixion::formula_result(ixion::formula_error_t::name_not_found));
                } catch (const std::exception&) {
                    cell->set_result_cache(ixion::formula_result(ixion::formula_error_t::invalid_value_type));
                }
            }
            value = HasResult(cell)
                        ? ValueOf(cell->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception))
                        : ErrorValue(ErrorText(ixion::formula_error_t::general_error));
        }
        SheetData& s = *sheets[sheet - 1];
        const auto it = s.cells.find(SheetData::key(row, col));
        if (it == s.cells.end())
            continue;
        it->value = value;
        CellRange& b = bounds[sheet];
        b = b.isEmpty()
                ? CellRange{row, col, row, col}
                : CellRange{std::min(b.row1, row), std::min(b.col1, col), std::max(b.row2, row), std::max(b.col2, col)};
    }
    m.cxt.notify(ixion::formula_event_t::calculation_ends);
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it)
        computed->append({it.key(), it.value()});
    return !computed->isEmpty();
}
