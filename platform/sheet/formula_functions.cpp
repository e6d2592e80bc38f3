/*
 * Reads the arguments of worksheet functions, finds functions by name and converts function names
 * between the worksheet's spelling and the file's. A FormulaArgs works over the nodes of a parsed
 * call, evaluating one when it is read, or over values already computed; the null or set node
 * pointer decides which in every reader. Readers report failure by throwing FormulaFailure. The
 * name lookup and both conversions rest on one list of pointers into the function tables, built on
 * first use.
 */
#include "platform/sheet/formula_functions.h"

#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_lexer.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_samples.h"

#include <QHash>

// Keeps the address of the nodes and a reference to the context, so both must outlive this object.
FormulaArgs::FormulaArgs(const std::vector<FormulaNode>& nodes, FormulaContext& cx, bool arrays)
    : nodes_(&nodes), cx_(cx), arrays_(arrays) {}

// The node pointer stays null here, which sends every reader to the stored values, and arrays()
// stays false.
FormulaArgs::FormulaArgs(std::vector<FormulaValue> values, FormulaContext& cx) : values_(std::move(values)), cx_(cx) {}

int FormulaArgs::count() const { return nodes_ ? int(nodes_->size()) : int(values_.size()); }

bool FormulaArgs::missing(int i) const {
    return nodes_ && i < count() && (*nodes_)[size_t(i)].kind == FormulaNode::Kind::Missing;
}

// Nothing is cached: with nodes, each call evaluates the argument again, so a function that needs
// it twice should keep the result.
FormulaOperand FormulaArgs::operand(int i) const {
    if (!nodes_)
        return values_[size_t(i)];
    return Evaluate((*nodes_)[size_t(i)], cx_, arrays_);
}

FormulaOperand FormulaArgs::arrayOperand(int i) const {
    if (!nodes_)
        return values_[size_t(i)];
    return Evaluate((*nodes_)[size_t(i)], cx_, true);
}

FormulaOperand FormulaArgs::rangeOperand(int i) const {
    if (!nodes_)
        return values_[size_t(i)];
    const FormulaNode& node = (*nodes_)[size_t(i)];
    // Only a node that is itself a reference is evaluated with arrays off. A call that makes a
    // reference is evaluated with them on.
    return Evaluate(node, cx_, node.kind != FormulaNode::Kind::Reference);
}

FormulaValue FormulaArgs::value(int i) const { return ScalarOf(operand(i), cx_); }

double FormulaArgs::number(int i) const { return NumberOf(value(i)); }

// The default serves only an argument past the end. One written empty still counts, so it goes
// through number(i).
double FormulaArgs::number(int i, double absent) const { return i < count() ? number(i) : absent; }

QString FormulaArgs::text(int i) const { return TextOf(value(i)); }

bool FormulaArgs::truth(int i, bool absent) const { return i < count() ? TruthOf(value(i)) : absent; }

FormulaArea FormulaArgs::area(int i) const {
    // A reference stays one in an array formula too.
    const FormulaOperand o = nodes_ ? Evaluate((*nodes_)[size_t(i)], cx_, false) : FormulaOperand(values_[size_t(i)]);
    // An area over several sheets is refused here and ends as #VALUE!, while areas() accepts it.
    if (const FormulaArea* a = std::get_if<FormulaArea>(&o); a && !a->acrossSheets())
        return *a;
    if (const FormulaValue* v = std::get_if<FormulaValue>(&o); v && v->isError())
        throw FormulaFailure{*v};
    Fail(FormulaError::Value);
}

bool FormulaArgs::list(int i) const {
    return nodes_ && i < count() && (*nodes_)[size_t(i)].kind == FormulaNode::Kind::List;
}

namespace {

// Lists are flattened depth first, so (A1,(B1,C1)) adds A1, B1 and C1 in that order. The first
// part that is no reference throws, and later parts are not evaluated.
void AddAreas(const FormulaNode& node, FormulaContext& cx, std::vector<FormulaArea>* areas) {
    if (node.kind == FormulaNode::Kind::List) {
        for (const FormulaNode& part : node.children)
            AddAreas(part, cx, areas);
        return;
    }
    const FormulaOperand o = Evaluate(node, cx, false);
    if (const FormulaArea* a = std::get_if<FormulaArea>(&o))
        areas->push_back(*a);
    else if (const FormulaValue* v = std::get_if<FormulaValue>(&o); v && v->isError())
        throw FormulaFailure{*v};
    else
        Fail(FormulaError::Value);
}

}  // namespace

// Computed values hold no references, so without nodes this always throws: the value's own error,
// or else #VALUE!.
std::vector<FormulaArea> FormulaArgs::areas(int i) const {
    if (!nodes_) {
        if (values_[size_t(i)].isError())
            throw FormulaFailure{values_[size_t(i)]};
        Fail(FormulaError::Value);
    }
    std::vector<FormulaArea> found;
    AddAreas((*nodes_)[size_t(i)], cx_, &found);
    return found;
}

std::vector<double> NumbersOf(const FormulaArgs& args, int i) {
    std::vector<double> numbers;
    args.forEachValueIn(i, [&](const FormulaValue& v, bool direct) {
        // Checked before the kind of value, so that an error in a cell stops the function instead
        // of being skipped as a non-number.
        if (v.isError())
            throw FormulaFailure{v};
        // TRUE in a cell is skipped, but TRUE given directly is converted by NumberOf.
        if (v.isNumber())
            numbers.push_back(v.number);
        else if (direct)
            numbers.push_back(NumberOf(v));
    });
    return numbers;
}

std::vector<double> NumbersOf(const FormulaArgs& args) {
    std::vector<double> numbers;
    for (int i = 0; i < args.count(); ++i) {
        const std::vector<double> more = NumbersOf(args, i);
        numbers.insert(numbers.end(), more.begin(), more.end());
    }
    return numbers;
}

double Variance(const std::vector<double>& numbers, size_t less) {
    // Both sides are unsigned: without this check a smaller count would wrap round in the
    // subtraction below, and an equal one would divide by zero. For 2, 4, 6 with `less` 1 the
    // result is 8 / 2 = 4.
    if (numbers.size() <= less)
        Fail(FormulaError::DivByZero);
    return SquaredDeviationsOf(numbers) / double(numbers.size() - less);
}

void Fail(FormulaError error) { throw FormulaFailure{FormulaValue::ofError(error)}; }

namespace {

// Every function of the tables.
const std::vector<const FormulaFunction*>& Library() {
    // Holds pointers to the tables' own elements, not copies, so the tables must stay in place as
    // long as the program uses functions.
    static const std::vector<const FormulaFunction*> library = [] {
        std::vector<const FormulaFunction*> all;
        for (const auto& table :
             {MathFunctions(),         StatisticsFunctions(), OrderFunctions(),      LogicFunctions(),
              InformationFunctions(),  ConditionFunctions(),  LookupFunctions(),     ReferenceFunctions(),
              TextFunctions(),         CharacterFunctions(),  DateFunctions(),       DescriptiveFunctions(),
              DistributionFunctions(), TimeFunctions(),       CalendarFunctions(),   TrigonometryFunctions(),
              ArithmeticFunctions(),   MatrixFunctions(),     DatabaseFunctions(),   EngineeringFunctions(),
              ComplexFunctions(),      UnitFunctions(),       RegressionFunctions(), FinanceFunctions(),
              BondFunctions(),         OddCouponFunctions()})
            for (const FormulaFunction& f : table)
                all.push_back(&f);
        return all;
    }();
    return library;
}

}  // namespace

const FormulaFunction* FindFunction(const QString& name) {
    // The key is the name exactly as its table spells it, so callers change to capitals first. If
    // two tables share a name, the later one in Library() wins.
    static const QHash<QString, const FormulaFunction*> byName = [] {
        QHash<QString, const FormulaFunction*> all;
        for (const FormulaFunction* f : Library())
            all.insert(QString::fromLatin1(f->name), f);
        return all;
    }();
    return byName.value(name);
}

QStringList FunctionsNotComputed(const QString& formula) {
    QStringList names;
    if (const std::optional<FormulaNode> parsed = formula.isEmpty() ? std::nullopt : ParseFormula(formula))
        for (const QString& name : CalledFunctions(*parsed))
            if (!FindFunction(name))
                names << name;
    return names;
}

namespace {

const QLatin1String FilePrefix("_xlfn.");

// The formula with each function's name that `change` gives text for written so; the rest
// of the text as written.
template <typename Change>
QString RewriteFunctionNames(const QString& formula, Change change) {
    QString out;
    // The end of the source text already copied to `out`. Text between replaced names is copied in
    // one piece when the next replacement is made.
    qsizetype done = 0;
    for (const FormulaToken& t : FormulaTokens(formula)) {
        if (t.kind != FormulaToken::Kind::Function)
            continue;
        const std::optional<QString> name = change(formula.mid(t.start, t.end - t.start));
        if (!name)
            continue;
        // With "1+IFNA(A1,0)" and the prefix to be added, this appends "1+" and "_xlfn.IFNA";
        // `done` becomes 6, and "(A1,0)" follows at the return.
        out += formula.mid(done, t.start - done) + *name;
        done = t.end;
    }
    return done == 0 ? formula : out + formula.mid(done);
}

// A formula the worksheet cannot read goes back to its file as it came: its names are
// not rewritten either way.
bool Readable(const QString& formula) { return ParseFormula(formula).has_value(); }

}  // namespace

QString FormulaForFile(const QString& formula) {
    // Most formulas call none of them: those are not read through.
    static const QStringList newer = [] {
        QStringList names;
        for (const FormulaFunction* f : Library())
            if (f->newerThanFormat)
                names << QString::fromLatin1(f->name);
        return names;
    }();
    // A cheap text search comes before the parse. It may match inside a quoted text or a longer
    // name, which does no harm, as the rewriting below looks only at function tokens and their
    // whole names.
    if (std::none_of(newer.cbegin(), newer.cend(),
                     [&](const QString& name) { return formula.contains(name, Qt::CaseInsensitive); }) ||
        !Readable(formula))
        return formula;
    // Capitals serve the lookup only: the name keeps the case it was written in.
    return RewriteFunctionNames(formula, [](const QString& name) -> std::optional<QString> {
        const FormulaFunction* f = FindFunction(name.toUpper());
        if (f && f->newerThanFormat)
            return FilePrefix + name;
        return std::nullopt;
    });
}

QString FormulaFromFile(const QString& formula) {
    if (!formula.contains(FilePrefix, Qt::CaseInsensitive) || !Readable(formula))
        return formula;
    return RewriteFunctionNames(formula, [](const QString& name) -> std::optional<QString> {
        // The prefix is dropped only if the rest names a function in the library, so "_xlfn.ifna"
        // becomes "ifna", while an unknown name keeps its prefix and returns to the file
        // unchanged.
        if (name.startsWith(FilePrefix, Qt::CaseInsensitive) && FindFunction(name.mid(FilePrefix.size()).toUpper()))
            return name.mid(FilePrefix.size());
        return std::nullopt;
    });
}
