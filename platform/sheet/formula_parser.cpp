/*
 * Turns a formula's text into a tree of FormulaNode, or into no value when it cannot be read.
 * ParseFormula checks the length, has the text split into tokens and hands them to Parser, whose
 * methods call each other from the weakest operator, comparison(), down to primary(); primary()
 * starts again at comparison() for what stands in brackets, and so does call() for arguments. They
 * share one position that moves only forward, so a failed reading is not tried another way but
 * passed up as an empty optional. A separate flag tells too deep a formula from a malformed one.
 * CalledFunctions works on the finished tree.
 */
#include "platform/sheet/formula_parser.h"

#include "platform/sheet/formula_lexer.h"

#include <QStringList>

using NodeKind = FormulaNode::Kind;
using TokenKind = FormulaToken::Kind;

namespace {

// Recursive descent over the tokens; any token out of place makes the formula unreadable.
// Each bracket, call and sign nests one level deeper, and the reading stops beyond the
// bound, so that no text drives it past the stack. Operators of one level in a row (1+2+3)
// nest to the left without a level each: their depth is bound by the formula's length.
class Parser {
public:
    // Keeps a reference, not a copy: the list must outlive the parser and stay unchanged while it
    // reads.
    explicit Parser(const QList<FormulaToken>& tokens) : tokens_(tokens) {}

    std::optional<FormulaNode> formula() {
        std::optional<FormulaNode> e = comparison();
        // Tokens left over mean failure too: in "1 2" the 1 reads well, but the position stands at
        // 1 of 2.
        if (!e || pos_ != tokens_.size())
            return std::nullopt;
        return e;
    }

    bool beyondBounds() const { return beyond_; }

private:
    // One level deeper while it stands; false (and the reading stops) beyond the bound.
    class Deeper {
    public:
        explicit Deeper(Parser& p) : p_(p) {
            // With a bound of 100 the 100th level still passes and the 101st sets the flag. The
            // count goes up even then, because the destructor takes one off in either case.
            if (++p_.nesting_ > MaxFormulaNesting)
                p_.beyond_ = true;
        }
        ~Deeper() { --p_.nesting_; }
        // Asks the parser's flag, not this level's own count, so once the bound was passed every
        // later level is refused as well.
        explicit operator bool() const { return !p_.beyond_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        Parser& p_;
    };

    bool atOperator(const char* text) const {
        return pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Operator &&
               tokens_[pos_].text == QLatin1String(text);
    }
    bool at(TokenKind kind) const { return pos_ < tokens_.size() && tokens_[pos_].kind == kind; }

    // An operator over its operands, moved in (a list in braces would copy each, and a
    // long row of operators would be copied over and over).
    template <typename... Operands>
    static FormulaNode op(FormulaOp o, Operands&&... operands) {
        // The operands are moved from even when passed as plain variables, so a caller must not
        // use them afterwards.
        FormulaNode n;
        n.kind = NodeKind::Operator;
        n.op = o;
        n.children.reserve(sizeof...(operands));
        (n.children.push_back(std::move(operands)), ...);
        return n;
    }

    // Left-associative levels: each reads the next level's operands between its operators.
    template <typename Next>
    std::optional<FormulaNode> level(const std::initializer_list<std::pair<const char*, FormulaOp>>& ops, Next next) {
        std::optional<FormulaNode> left = (this->*next)();
        while (left) {
            const auto found = std::find_if(ops.begin(), ops.end(), [&](const auto& o) { return atOperator(o.first); });
            if (found == ops.end())
                break;
            // The operator is passed only once it is known to belong to this level; any other is
            // left for the weaker level that called.
            ++pos_;
            std::optional<FormulaNode> right = (this->*next)();
            if (!right)
                return std::nullopt;
            // What is read so far becomes the left operand of the next operator: 8-3-2 gives 8,
            // then (8-3), then ((8-3)-2).
            left = op(found->second, std::move(*left), std::move(*right));
        }
        return left;
    }

    std::optional<FormulaNode> comparison() {
        // The order of the entries does not matter: atOperator compares a token's whole text, so
        // "<" does not match a "<=" token.
        return level({{"=", FormulaOp::Equal},
                      {"<>", FormulaOp::NotEqual},
                      {"<", FormulaOp::Less},
                      {">", FormulaOp::Greater},
                      {"<=", FormulaOp::LessEqual},
                      {">=", FormulaOp::GreaterEqual}},
                     &Parser::join);
    }
    std::optional<FormulaNode> join() { return level({{"&", FormulaOp::Join}}, &Parser::sum); }
    std::optional<FormulaNode> sum() {
        return level({{"+", FormulaOp::Add}, {"-", FormulaOp::Subtract}}, &Parser::product);
    }
    std::optional<FormulaNode> product() {
        return level({{"*", FormulaOp::Multiply}, {"/", FormulaOp::Divide}}, &Parser::power);
    }
    // Powers group to the left like the other levels, so 2^3^2 is (2^3)^2. Signs are read further
    // down and bind tighter: -2^2 is (-2)^2.
    std::optional<FormulaNode> power() { return level({{"^", FormulaOp::Power}}, &Parser::percent); }

    std::optional<FormulaNode> percent() {
        std::optional<FormulaNode> e = sign();
        int percents = 0;
        while (e && atOperator("%")) {
            // Percent signs are read in a loop, without a Deeper, yet each wraps the node once
            // more, so they are counted on top of the levels now open: inside 98 of them a third %
            // makes 101 and is refused.
            if (nesting_ + ++percents > MaxFormulaNesting) {
                beyond_ = true;
                return std::nullopt;
            }
            ++pos_;
            e = op(FormulaOp::Percent, std::move(*e));
        }
        return e;
    }

    std::optional<FormulaNode> sign() {
        if (atOperator("-") || atOperator("+")) {
            // Lives until the return below, so each sign of a row such as --1 still counts while
            // the next is read.
            const Deeper deeper(*this);
            if (!deeper)
                return std::nullopt;
            // Must be decided before the position moves on, as atOperator looks at the current
            // token.
            const FormulaOp o = atOperator("-") ? FormulaOp::Negate : FormulaOp::Identity;
            ++pos_;
            std::optional<FormulaNode> e = sign();
            if (!e)
                return std::nullopt;
            return op(o, std::move(*e));
        }
        return primary();
    }

    std::optional<FormulaNode> primary() {
        if (pos_ >= tokens_.size())
            return std::nullopt;
        // The token is passed before its kind is looked at, so call() starts at the bracket after
        // the name.
        const FormulaToken& t = tokens_[pos_++];
        FormulaNode n;
        n.text = t.text;
        switch (t.kind) {
        case TokenKind::Number:
            n.kind = NodeKind::Number;
            n.number = t.number;
            return n;
        case TokenKind::Text: n.kind = NodeKind::Text; return n;
        case TokenKind::Bool:
            n.kind = NodeKind::Bool;
            n.number = t.text == QLatin1String("TRUE") ? 1 : 0;
            return n;
        case TokenKind::Error: n.kind = NodeKind::Error; return n;
        case TokenKind::Reference:
            n.kind = NodeKind::Reference;
            n.ref = t.ref;
            return n;
        case TokenKind::Name: n.kind = NodeKind::Name; return n;
        case TokenKind::Function: return call(t.text);
        case TokenKind::Open: {
            const Deeper deeper(*this);
            if (!deeper)
                return std::nullopt;
            // Brackets alone add no node: (1+2)*3 shows only in the shape of the tree. A comma
            // after the first expression makes a List of it and those that follow.
            std::optional<FormulaNode> e = comparison();
            if (e && at(TokenKind::Comma)) {
                FormulaNode list;
                list.kind = NodeKind::List;
                list.children.push_back(std::move(*e));
                // The optional still counts as filled after its node was moved out, so the loop
                // starts; it becomes empty only when a later item fails, as after the comma in
                // (A1,).
                while (e && at(TokenKind::Comma)) {
                    ++pos_;
                    e = comparison();
                    if (e)
                        list.children.push_back(std::move(*e));
                }
                if (e)
                    e = std::move(list);
            }
            if (!e || !at(TokenKind::Close))
                return std::nullopt;
            ++pos_;
            return e;
        }
        default: return std::nullopt;
        }
    }

    // After a function's name: "(", its arguments apart by commas, ")".
    std::optional<FormulaNode> call(const QString& name) {
        FormulaNode n;
        n.kind = NodeKind::Call;
        n.text = name;
        const Deeper deeper(*this);
        if (!deeper || !at(TokenKind::Open))
            return std::nullopt;
        ++pos_;
        // Without this case the loop below would give a call with empty brackets one Missing
        // argument instead of none.
        if (at(TokenKind::Close)) {
            ++pos_;
            return n;
        }
        for (;;) {
            // The comma or bracket is not passed here but by the checks below. IF(A1,,1) so gets
            // three children, the second Missing, and a comma just before ")" adds a last Missing
            // one.
            if (at(TokenKind::Comma) || at(TokenKind::Close)) {
                n.children.push_back(FormulaNode());  // left empty
            } else {
                std::optional<FormulaNode> arg = comparison();
                if (!arg)
                    return std::nullopt;
                n.children.push_back(std::move(*arg));
            }
            if (at(TokenKind::Close)) {
                ++pos_;
                return n;
            }
            if (!at(TokenKind::Comma))
                return std::nullopt;
            ++pos_;
        }
    }

    const QList<FormulaToken>& tokens_;
    qsizetype pos_ = 0;
    int nesting_ = 0;
    bool beyond_ = false;
};

// In the order written, on a stack of its own: a row of operators nests as deep as the
// formula is long.
void CollectCalls(const FormulaNode& root, QStringList* names) {
    std::vector<const FormulaNode*> stack{&root};
    while (!stack.empty()) {
        const FormulaNode& node = *stack.back();
        stack.pop_back();
        if (node.kind == NodeKind::Call && !names->contains(node.text))
            names->append(node.text);
        // Pushed last to first, so that the first child is taken next: F(G(),H()) gives F, G, H.
        for (auto child = node.children.crbegin(); child != node.children.crend(); ++child)
            stack.push_back(&*child);
    }
}

}  // namespace

std::optional<FormulaNode> ParseFormula(const QString& formula, bool* beyondBounds) {
    // Set before the early return, so the caller learns the reason for that refusal too; a text of
    // exactly MaxFormulaLength characters is still read.
    if (beyondBounds)
        *beyondBounds = formula.size() > MaxFormulaLength;
    if (formula.size() > MaxFormulaLength)
        return std::nullopt;
    const QList<FormulaToken> tokens = FormulaTokens(formula);
    Parser parser(tokens);
    std::optional<FormulaNode> node = parser.formula();
    if (beyondBounds)
        *beyondBounds = parser.beyondBounds();
    if (parser.beyondBounds())
        return std::nullopt;
    return node;
}

bool FormulaBeyondBounds(const QString& formula) {
    if (formula.size() > MaxFormulaLength)
        return true;
    // Each level is a bracket, a sign or a percent sign: fewer of them nest no deeper.
    qsizetype marks = 0;
    // Marks inside quoted text count as well, which can only cause a reading that was not needed,
    // not a wrong answer.
    for (const QChar ch : formula)
        marks += ch == '(' || ch == '-' || ch == '+' || ch == '%';
    if (marks <= MaxFormulaNesting)
        return false;
    bool beyond = false;
    // Only the flag matters here: a formula that is malformed but within the bounds gives false.
    ParseFormula(formula, &beyond);
    return beyond;
}

QString FormulaBeyondBoundsMessage() {
    // The L in %L1 writes the number with the default locale's digit grouping, such as 8,192.
    return QStringLiteral("The formula is too long or nested too deeply: a formula holds at most %L1 characters "
                          "and %2 levels of brackets, functions and signs.")
        .arg(MaxFormulaLength)
        .arg(MaxFormulaNesting);
}

QStringList CalledFunctions(const FormulaNode& node) {
    QStringList names;
    CollectCalls(node, &names);
    return names;
}
