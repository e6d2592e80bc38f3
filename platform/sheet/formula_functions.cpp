#include "platform/sheet/formula_functions.h"

#include "platform/sheet/formula_evaluator.h"

#include <QHash>

FormulaArgs::FormulaArgs(const std::vector<FormulaNode>& nodes, FormulaContext& cx, bool arrays)
    : nodes_(&nodes), cx_(cx), arrays_(arrays) {}

FormulaArgs::FormulaArgs(std::vector<FormulaValue> values, FormulaContext& cx) : values_(std::move(values)), cx_(cx) {}

int FormulaArgs::count() const { return nodes_ ? int(nodes_->size()) : int(values_.size()); }

bool FormulaArgs::missing(int i) const {
    return nodes_ && i < count() && (*nodes_)[size_t(i)].kind == FormulaNode::Kind::Missing;
}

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
    return Evaluate(node, cx_, node.kind != FormulaNode::Kind::Reference);
}

FormulaValue FormulaArgs::value(int i) const { return ScalarOf(operand(i), cx_); }

double FormulaArgs::number(int i) const { return NumberOf(value(i)); }

double FormulaArgs::number(int i, double absent) const { return i < count() ? number(i) : absent; }

QString FormulaArgs::text(int i) const { return TextOf(value(i)); }

bool FormulaArgs::truth(int i, bool absent) const { return i < count() ? TruthOf(value(i)) : absent; }

FormulaArea FormulaArgs::area(int i) const {
    // A reference stays one in an array formula too.
    const FormulaOperand o = nodes_ ? Evaluate((*nodes_)[size_t(i)], cx_, false) : FormulaOperand(values_[size_t(i)]);
    if (const FormulaArea* a = std::get_if<FormulaArea>(&o))
        return *a;
    if (const FormulaValue* v = std::get_if<FormulaValue>(&o); v && v->isError())
        throw FormulaFailure{*v};
    Fail(FormulaError::Value);
}

void Fail(FormulaError error) { throw FormulaFailure{FormulaValue::ofError(error)}; }

const FormulaFunction* FindFunction(const QString& name) {
    static const QHash<QString, const FormulaFunction*> library = [] {
        QHash<QString, const FormulaFunction*> all;
        for (const auto& table : {MathFunctions(), StatisticsFunctions(), LogicFunctions(), ConditionFunctions(),
                                  LookupFunctions(), TextFunctions(), DateFunctions()})
            for (const FormulaFunction& f : table)
                all.insert(QString::fromLatin1(f.name), &f);
        return all;
    }();
    return library.value(name);
}

QStringList FunctionsNotComputed(const QString& formula) {
    QStringList names;
    if (const std::optional<FormulaNode> parsed = formula.isEmpty() ? std::nullopt : ParseFormula(formula))
        for (const QString& name : CalledFunctions(*parsed))
            if (!FindFunction(name))
                names << name;
    return names;
}
