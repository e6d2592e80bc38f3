#include "platform/sheet/formula_names.h"

#include "platform/sheet/formula_lexer.h"

namespace {

// Deeper than this, names standing for names are taken as a circle and left.
constexpr int MaxDepth = 8;

// What a name stands for, as it goes into a formula: a reference as it is, anything else
// in brackets so that it keeps its order among the formula's operators.
QString Standing(QString reference) {
    if (reference.startsWith('='))
        reference.remove(0, 1);
    const QList<FormulaToken> tokens = FormulaTokens(reference);
    if (tokens.size() == 1 && tokens.first().kind == FormulaToken::Kind::Reference)
        return reference;
    return '(' + reference + ')';
}

}  // namespace

QString WithNamesWrittenOut(const QString& formula,
                            const std::function<std::optional<QString>(const QString& name)>& lookup) {
    QString out = formula;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        QString next;
        qsizetype done = 0;
        for (const FormulaToken& t : FormulaTokens(out)) {
            if (t.kind != FormulaToken::Kind::Name)
                continue;
            const std::optional<QString> reference = lookup(t.text);
            if (!reference)
                continue;
            next += out.mid(done, t.start - done) + Standing(*reference);
            done = t.end;
        }
        if (done == 0)
            return out;
        out = next + out.mid(done);
    }
    return out;
}
