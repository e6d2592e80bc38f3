#pragma once

#include <QString>
#include <optional>
#include <vector>

// One cell of the compilation's arrays. It keeps apart what the arrays keep apart:
// nothing stored yet (Empty, counts as 0), a Null taken from the database (neither 0
// nor non-zero), the empty text the chain link writes when no previous compilation is
// stored (Blank, which is no number), and a number.
// Packed: the arrays of a national register hold millions of cells, and the padding
// after the kind would be almost half of each.
struct [[gnu::packed]] ChainCell {
    enum class Kind : unsigned char { Empty, Null, Blank, Number };
    Kind kind = Kind::Empty;
    double value = 0.0;

    ChainCell() = default;
    ChainCell(double v) : kind(Kind::Number), value(v) {}
    static ChainCell null() {
        ChainCell c;
        c.kind = Kind::Null;
        return c;
    }
    static ChainCell blank() {
        ChainCell c;
        c.kind = Kind::Blank;
        return c;
    }

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNull() const { return kind == Kind::Null; }
    bool isBlank() const { return kind == Kind::Blank; }
    bool isNumber() const { return kind == Kind::Number; }
    // The numeric tests of the calculators: Empty counts as 0, Null is neither 0 nor
    // non-zero, and a Blank cannot be compared at all (the caller raises).
    bool isZero() const { return kind == Kind::Empty || (kind == Kind::Number && value == 0.0); }
    bool isNonZero() const { return kind == Kind::Number && value != 0.0; }
    double number() const { return kind == Kind::Number ? value : 0.0; }

    bool operator==(const ChainCell& o) const { return kind == o.kind && (kind != Kind::Number || value == o.value); }
};

// A price flag as the arrays carry it: none, or a text ("Actual", "Imputed", the empty
// text of a placeholder). Flags are a handful of words, so each text is kept once for
// the whole program and a row holds a pointer to it.
class FlagText {
public:
    FlagText() = default;
    FlagText(std::nullopt_t) {}
    FlagText(const QString& text) : text_(&intern(text)) {}
    FlagText(const std::optional<QString>& text) : text_(text ? &intern(*text) : nullptr) {}

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const QString& operator*() const { return *text_; }
    const QString* operator->() const { return text_; }
    QString value_or(const QString& other) const { return text_ ? *text_ : other; }
    operator std::optional<QString>() const { return text_ ? std::optional<QString>(*text_) : std::nullopt; }
    // The same text is the same pointer.
    bool operator==(const FlagText& o) const { return text_ == o.text_; }

private:
    static const QString& intern(const QString& text);
    const QString* text_ = nullptr;
};

// The levels of a compilation row.
namespace ChainLevel {
constexpr int Total = 0;
constexpr int Aggregate = 1;  // outlet, region or classification node of level 1
constexpr int Product = 7;
constexpr int Variety = 8;
}  // namespace ChainLevel

// One row of the price-chain array, its fifteen fields in the array's order.
struct PriceChainRow {
    std::optional<int> estSN;                 // 0  outlet serial number of a product or variety row
    QString label;                            // 1  outlet ID, region, or "All" on the total row
    QString code;                             // 2
    static inline const ChainCell unused3{};  // 3  always empty
    ChainCell base;                           // 4  base price; when chained the stored index of t-1
    ChainCell prev;                           // 5  previous month's price
    ChainCell curr;                           // 6  current month's price
    ChainCell weight;                         // 7
    ChainCell share;                          // 8
    static inline const ChainCell unused9{};  // 9  always empty
    QString desc;                             // 10
    int level = 0;                            // 11
    FlagText baseFlag;                        // 12 flag of field 4
    FlagText prevFlag;                        // 13 flag of field 5
    FlagText currFlag;                        // 14 flag of field 6
};

// How a build ended. A cancelled build, and one whose months hold no price row, have no
// rows; a chained build whose previous
// month has no stored compilation of the same method and formula keeps its rows with
// a Blank base in each, as the array has always carried it, and says so here too.
enum class ChainState { Built, Cancelled, NoStoredPrevious, NoPriceData };

// What a build read, for the compilation run's figures.
struct BuildStats {
    int priceRows = 0;          // monthly price rows read
    double querySeconds = 0.0;  // time of the price query
};

struct PriceChain {
    ChainState state = ChainState::Built;
    std::vector<PriceChainRow> rows;
    BuildStats stats;

    bool isEmpty() const { return rows.empty(); }
    int size() const { return int(rows.size()); }
};
