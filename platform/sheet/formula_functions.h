#pragma once

#include "platform/sheet/formula_context.h"
#include "platform/sheet/formula_parser.h"

#include <span>

// The arguments of one function call as the function reads them. They are computed
// when read (IF computes only the branch it takes). The typed readers stop the function
// with the argument's error, or #VALUE! for a value of the wrong kind (FormulaFailure).
class FormulaArgs {
public:
    FormulaArgs(const std::vector<FormulaNode>& nodes, FormulaContext& cx, bool arrays);
    // Arguments already computed: one element of an array formula's arguments.
    FormulaArgs(std::vector<FormulaValue> values, FormulaContext& cx);

    int count() const;
    FormulaContext& context() const { return cx_; }

    // Given but written empty, as the middle one of IF(A1,,1).
    bool missing(int i) const;
    // As computed in the call's own way (a reference stays a reference).
    FormulaOperand operand(int i) const;
    // As an array formula computes it: an expression over ranges gives an array.
    FormulaOperand arrayOperand(int i) const;
    // A reference as such; any other expression as an array formula computes it (the
    // lookup array of MATCH).
    FormulaOperand rangeOperand(int i) const;
    // One value, an error among them.
    FormulaValue value(int i) const;

    double number(int i) const;
    double number(int i, double absent) const;  // absent: the argument is not given
    double integer(int i) const { return std::trunc(number(i)); }
    double integer(int i, double absent) const { return std::trunc(number(i, absent)); }
    QString text(int i) const;
    bool truth(int i, bool absent) const;
    // A reference; #VALUE! for anything else.
    FormulaArea area(int i) const;
    // Written as a list of references in brackets: (A1:B2,C3).
    bool list(int i) const;
    // The references of such a list in order, or the one reference given (a run of sheets
    // is one); the first error among them, or #VALUE! for anything else.
    std::vector<FormulaArea> areas(int i) const;
    // Computed as an array formula's argument.
    bool arrays() const { return arrays_; }

    // Calls each(value, direct) for every value of the arguments: an argument's own
    // value (direct), or the values of a reference's cells and an array's elements.
    template <typename Each>
    void forEachValue(Each each) const;
    // The same for argument i alone.
    template <typename Each>
    void forEachValueIn(int i, Each each) const;

private:
    const std::vector<FormulaNode>* nodes_ = nullptr;
    std::vector<FormulaValue> values_;
    FormulaContext& cx_;
    bool arrays_ = false;
};

template <typename Each>
void FormulaArgs::forEachValue(Each each) const {
    for (int i = 0; i < count(); ++i)
        forEachValueIn(i, each);
}

template <typename Each>
void FormulaArgs::forEachValueIn(int i, Each each) const {
    if (list(i)) {
        for (const FormulaArea& area : areas(i))
            cx_.forEachCell(area, [&](int, int, const FormulaValue& v) { each(v, false); });
        return;
    }
    const FormulaOperand o = operand(i);
    if (const FormulaArea* area = std::get_if<FormulaArea>(&o))
        cx_.forEachCell(*area, [&](int, int, const FormulaValue& v) { each(v, false); });
    else if (const FormulaArray* array = std::get_if<FormulaArray>(&o))
        for (const FormulaValue& v : array->values)
            each(v, false);
    else
        each(std::get<FormulaValue>(o), true);
}

// The numbers as SUM takes them: an argument's own number, Boolean or text that reads as
// a number (another text is #VALUE!); of references and arrays only the numbers; the
// first error stops the function. Of every argument, or of argument i alone.
std::vector<double> NumbersOf(const FormulaArgs& args);
std::vector<double> NumbersOf(const FormulaArgs& args, int i);
// The squared distances of the numbers from their mean, summed, over their count less
// `less` (1 for a sample); #DIV/0! for no more numbers than that.
double Variance(const std::vector<double>& numbers, size_t less);

// A function the worksheet computes: its name, how many arguments it takes, and how.
struct FormulaFunction {
    const char* name;
    int minArgs;
    int maxArgs;
    FormulaOperand (*compute)(const FormulaArgs& args);
    // In an array formula a function of single values is applied to each element of
    // arrays given for them (ROUND over a range inside SUMPRODUCT).
    bool elementwise;
    // Computed again at every calculation, as TODAY and NOW are.
    bool volatileResult = false;
    // Gives a reference it makes while computed (OFFSET, INDIRECT): which cells the
    // formula reads is known only then, so it is computed at every calculation, and again
    // after the formulas it reads.
    bool makesReferences = false;
    // Reads only where the reference given as its first argument lies, not its cells (ROW,
    // OFFSET): a formula is not taken to depend on them.
    bool placeOfFirst = false;
    // Newer than the ".xlsx" format: its files write the name behind "_xlfn." (IFNA).
    bool newerThanFormat = false;
};

// The function of that name (in capitals); null when the worksheet computes none.
const FormulaFunction* FindFunction(const QString& name);
// The functions a formula (its text after "=") calls that the worksheet does not
// compute, in capitals, in order; empty when it calls none or cannot be read.
QStringList FunctionsNotComputed(const QString& formula);

// A formula (its text after "=") as ".xlsx" files write it, with "_xlfn." before the names
// of functions newer than the format, and as the worksheet reads it, without. A formula
// the worksheet cannot read stays as it is both ways.
QString FormulaForFile(const QString& formula);
QString FormulaFromFile(const QString& formula);

// The tables of the function library, by subject.
std::span<const FormulaFunction> MathFunctions();
std::span<const FormulaFunction> StatisticsFunctions();
std::span<const FormulaFunction> OrderFunctions();
std::span<const FormulaFunction> LogicFunctions();
std::span<const FormulaFunction> InformationFunctions();
std::span<const FormulaFunction> ConditionFunctions();
std::span<const FormulaFunction> LookupFunctions();
std::span<const FormulaFunction> ReferenceFunctions();
std::span<const FormulaFunction> TextFunctions();
std::span<const FormulaFunction> CharacterFunctions();
std::span<const FormulaFunction> DateFunctions();
std::span<const FormulaFunction> DescriptiveFunctions();
std::span<const FormulaFunction> DistributionFunctions();
std::span<const FormulaFunction> TimeFunctions();
std::span<const FormulaFunction> CalendarFunctions();
std::span<const FormulaFunction> TrigonometryFunctions();
std::span<const FormulaFunction> ArithmeticFunctions();
std::span<const FormulaFunction> MatrixFunctions();
std::span<const FormulaFunction> DatabaseFunctions();
std::span<const FormulaFunction> EngineeringFunctions();
std::span<const FormulaFunction> ComplexFunctions();
std::span<const FormulaFunction> UnitFunctions();
std::span<const FormulaFunction> RegressionFunctions();
std::span<const FormulaFunction> FinanceFunctions();
std::span<const FormulaFunction> BondFunctions();
std::span<const FormulaFunction> OddCouponFunctions();

// Throws the error as a function's result.
[[noreturn]] void Fail(FormulaError error);
