#include "platform/sheet/formula_parser.h"

#include "platform/sheet/formula_lexer.h"

#include <QStringList>

using NodeKind = FormulaNode::Kind;
using TokenKind = FormulaToken::Kind;

namespace {

// Recursive descent over the tokens; any token out of place makes the formula unreadable.
class Parser {
public:
    explicit Parser(const QList<FormulaToken>& tokens) : tokens_(tokens) {}

    std::optional<FormulaNode> formula() {
        std::optional<FormulaNode> e = comparison();
        if (!e || pos_ != tokens_.size())
            return std::nullopt;
        return e;
    }

private:
    bool atOperator(const char* text) const {
        return pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Operator &&
               tokens_[pos_].text == QLatin1String(text);
    }
    bool at(TokenKind kind) const { return pos_ < tokens_.size() && tokens_[pos_].kind == kind; }

    static FormulaNode op(FormulaOp o, std::vector<FormulaNode> children) {
        FormulaNode n;
        n.kind = NodeKind::Operator;
        n.op = o;
        n.children = std::move(children);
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
            ++pos_;
            std::optional<FormulaNode> right = (this->*next)();
            if (!right)
                return std::nullopt;
            left = op(found->second, {std::move(*left), std::move(*right)});
        }
        return left;
    }

    std::optional<FormulaNode> comparison() {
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
    std::optional<FormulaNode> power() { return level({{"^", FormulaOp::Power}}, &Parser::percent); }

    std::optional<FormulaNode> percent() {
        std::optional<FormulaNode> e = sign();
        while (e && atOperator("%")) {
            ++pos_;
            e = op(FormulaOp::Percent, {std::move(*e)});
        }
        return e;
    }

    std::optional<FormulaNode> sign() {
        if (atOperator("-") || atOperator("+")) {
            const FormulaOp o = atOperator("-") ? FormulaOp::Negate : FormulaOp::Identity;
            ++pos_;
            std::optional<FormulaNode> e = sign();
            if (!e)
                return std::nullopt;
            return op(o, {std::move(*e)});
        }
        return primary();
    }

    std::optional<FormulaNode> primary() {
        if (pos_ >= tokens_.size())
            return std::nullopt;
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
            std::optional<FormulaNode> e = comparison();
            if (e && at(TokenKind::Comma)) {
                FormulaNode list;
                list.kind = NodeKind::List;
                list.children.push_back(std::move(*e));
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
        if (!at(TokenKind::Open))
            return std::nullopt;
        ++pos_;
        if (at(TokenKind::Close)) {
            ++pos_;
            return n;
        }
        for (;;) {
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
};

void CollectCalls(const FormulaNode& node, QStringList* names) {
    if (node.kind == NodeKind::Call && !names->contains(node.text))
        names->append(node.text);
    for (const FormulaNode& child : node.children)
        CollectCalls(child, names);
}

}  // namespace

std::optional<FormulaNode> ParseFormula(const QString& formula) {
    const QList<FormulaToken> tokens = FormulaTokens(formula);
    return Parser(tokens).formula();
}

QStringList CalledFunctions(const FormulaNode& node) {
    QStringList names;
    CollectCalls(node, &names);
    return names;
}
