#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// One cell as it is handed out: its value (double, QString, bool or CellError; invalid
// for none), its formula (the text after "=", empty for none; the value is then the last
// one computed) and its own format (an index into the book's formats, or NoFormat when it
// follows its row, column or sheet).
constexpr int NoFormat = -1;

struct CellData {
    QVariant value;
    int format = NoFormat;
    QString formula;

    bool hasContent() const { return value.isValid() || !formula.isEmpty(); }
    bool isBlank() const { return !hasContent() && format == NoFormat; }
};

// The cells of a sheet by key, kept small: a sheet of millions of plain values costs
// about 20 bytes a cell. Each cell is a slot of 16 bytes in an open-addressing table (its
// key, the kind of its value, its own format and the value itself: a number or Boolean
// inline, a text or an error as a place in a pool of characters, a byte a character for
// texts of Latin-1); the few formulas and
// values of other types lie in maps beside it. Cells are read as copies; the order in which
// they are walked is none in particular.
class CellStore {
public:
    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // Room for this many cells without the table growing.
    void reserve(qsizetype cells);
    void clear();

    bool contains(quint64 key) const { return find(key) >= 0; }
    std::optional<CellData> cell(quint64 key) const;
    // A blank cell when none is stored.
    CellData at(quint64 key) const;
    QVariant value(quint64 key) const;
    int format(quint64 key) const;
    QString formula(quint64 key) const;
    bool hasContent(quint64 key) const;

    // Stores the whole cell, a blank one too.
    void set(quint64 key, const CellData& cell);
    // Each makes the cell when none is stored and keeps the rest of it.
    void setValue(quint64 key, const QVariant& value);
    void setFormula(quint64 key, const QString& formula);
    void setFormat(quint64 key, int format);
    // Sets the value of a stored cell only, false when none is stored.
    bool replaceValue(quint64 key, const QVariant& value);
    bool remove(quint64 key);
    CellData take(quint64 key);

    // Every stored cell, f(key) or f(key, cell); the store must not change meanwhile.
    template <class F>
    void forEachKey(F f) const {
        for (const Slot& s : slots_)
            if (s.word & Used)
                f(keyOf(s));
    }
    // The keys of the cells that hold a value or a formula.
    template <class F>
    void forEachFilledKey(F f) const {
        for (const Slot& s : slots_)
            if ((s.word & Used) && (kindOf(s) != Empty || (s.word & HasFormula)))
                f(keyOf(s));
    }
    template <class F>
    void forEach(F f) const {
        for (const Slot& s : slots_)
            if (s.word & Used)
                f(keyOf(s), cellOf(s));
    }
    QList<quint64> keys() const;
    // The cells that hold a formula, and those with a format of their own.
    QList<quint64> formulaKeys() const { return formulas_.keys(); }
    QList<quint64> formatKeys() const;
    const QHash<quint64, QString>& formulas() const { return formulas_; }

private:
    // A slot's word: the key in the low 40 bits, the value's kind above it, then the own
    // format (none, the format + 1, or in the map beside), whether the cell has a formula,
    // and the top bit for a slot in use.
    struct Slot {
        quint64 word = 0;
        quint64 bits = 0;  // the number, the Boolean, or the text's place in the pool
    };
    enum Kind : quint64 { Empty, Number, Boolean, Text, Error, Other };
    static constexpr quint64 KeyMask = (quint64(1) << 40) - 1;
    static constexpr int KindShift = 40;
    static constexpr quint64 KindMask = quint64(0xF) << KindShift;
    static constexpr int FormatShift = 44;
    static constexpr quint64 FormatMask = quint64(0xFFFF) << FormatShift;
    static constexpr quint64 FormatBeside = 0xFFFF;
    static constexpr quint64 HasFormula = quint64(1) << 60;
    static constexpr quint64 Used = quint64(1) << 63;

    static quint64 keyOf(const Slot& s) { return s.word & KeyMask; }
    static Kind kindOf(const Slot& s) { return Kind((s.word & KindMask) >> KindShift); }
    qsizetype home(quint64 key) const;
    qsizetype find(quint64 key) const;
    // The slot of the key, made (blank) when the key has none.
    qsizetype slotOf(quint64 key);
    void rehash(qsizetype capacity);
    void erase(qsizetype at);

    QVariant valueOf(const Slot& s) const;
    CellData cellOf(const Slot& s) const;
    void putValue(Slot& s, const QVariant& value);
    void dropValue(Slot& s);
    void putFormula(Slot& s, const QString& formula);
    void putFormat(Slot& s, int format);
    int formatOf(const Slot& s) const;

    // Texts in the pool: their length in two places, then their characters (those of
    // Latin-1 a byte each).
    quint64 addText(QStringView text);
    QString textAt(quint64 place) const;
    void releaseText(quint64 place);
    void compactTexts();

    std::vector<Slot> slots_;
    qsizetype count_ = 0;
    std::vector<std::vector<char16_t>> chunks_;
    qsizetype openChunk_ = -1;  // the chunk new short texts go to
    qint64 liveChars_ = 0, deadChars_ = 0;
    QHash<quint64, QString> formulas_;
    QHash<quint64, int> formats_;      // formats beyond what a slot holds
    QHash<quint64, QVariant> others_;  // values of a type with no slot form
};
