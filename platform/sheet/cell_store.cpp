/*
 * Stores cells by key in an open-addressed hash table. A slot's word packs the key, the kind of
 * value, a formula flag and a small format number, with the value's bits beside it; texts lie in a
 * pool of chunks, and formulas, other values and large format numbers in maps by key. Writers find
 * or make a slot, and the put functions keep it in step with what lies outside it. A slot's index
 * holds only until the next insertion or removal, a text's place only until the pool is packed.
 */
#include "platform/sheet/cell_store.h"

#include "platform/sheet/cell_value.h"

#include <algorithm>
#include <cstring>

namespace {

// The table grows before more than four slots in five are taken: beyond that, the runs
// a lookup walks grow long.
constexpr qsizetype LoadNumerator = 4, LoadDenominator = 5;
constexpr qsizetype MinCapacity = 16;
// Short texts share chunks of this many characters; a longer one has a chunk of its own.
constexpr qsizetype ChunkChars = qsizetype(1) << 20;
constexpr qsizetype OwnChunkChars = ChunkChars / 4;
// The pool is packed once more of it is dead than alive, and no sooner than this.
constexpr qint64 MinDeadChars = qint64(1) << 20;

// The 1 makes up for rounding down: for 13 cells 13 * 5 / 4 is 16, too full (65 > 64), while 17
// slots will do (65 <= 68).
qsizetype CapacityFor(qsizetype cells) { return std::max(MinCapacity, cells * LoadDenominator / LoadNumerator + 1); }

}  // namespace

// The product of h and the size, shifted down by 64 bits, is below the size for any h, so the
// capacity need not be a power of two. With 16 slots it is the top four bits of h: key 1 goes to
// slot 9, key 2 to slot 3.
qsizetype CellStore::home(quint64 key) const {
    const quint64 h = key * 0x9E3779B97F4A7C15ull;
    return qsizetype((unsigned __int128)h * slots_.size() >> 64);
}

qsizetype CellStore::find(quint64 key) const {
    if (slots_.empty())
        return -1;
    const qsizetype n = qsizetype(slots_.size());
    // The walk ends at a free slot, which exists because the table is kept at most four fifths
    // full.
    for (qsizetype i = home(key);; i = i + 1 == n ? 0 : i + 1) {
        const Slot& s = slots_[size_t(i)];
        if (!(s.word & Used))
            return -1;
        if (keyOf(s) == key)
            return i;
    }
}

qsizetype CellStore::slotOf(quint64 key) {
    Q_ASSERT(key <= KeyMask);
    if (const qsizetype at = find(key); at >= 0)
        return at;
    // Growing comes before the search for a free slot, since homes depend on the capacity. With 16
    // slots the 13th cell makes 65 > 64 and the table doubles to 32; an empty one starts at 16.
    if ((count_ + 1) * LoadDenominator > qsizetype(slots_.size()) * LoadNumerator)
        rehash(std::max(CapacityFor(count_ + 1), qsizetype(slots_.size()) * 2));
    const qsizetype n = qsizetype(slots_.size());
    qsizetype i = home(key);
    while (slots_[size_t(i)].word & Used)
        i = i + 1 == n ? 0 : i + 1;
    slots_[size_t(i)] = Slot{Used | (quint64(Empty) << KindShift) | key, 0};
    ++count_;
    return i;
}

void CellStore::rehash(qsizetype capacity) {
    std::vector<Slot> old(static_cast<size_t>(capacity));
    old.swap(slots_);
    const qsizetype n = capacity;
    // Slots are copied as they are: texts are known by their place in the pool and map entries by
    // key, so neither changes when a slot moves.
    for (const Slot& s : old) {
        if (!(s.word & Used))
            continue;
        qsizetype i = home(keyOf(s));
        while (slots_[size_t(i)].word & Used)
            i = i + 1 == n ? 0 : i + 1;
        slots_[size_t(i)] = s;
    }
}

void CellStore::reserve(qsizetype cells) {
    if (cells * LoadDenominator > qsizetype(slots_.size()) * LoadNumerator)
        rehash(CapacityFor(cells));
}

void CellStore::clear() { *this = CellStore(); }

// Linear probing without tombstones: the slots after the freed one that would no longer
// be found move back into the gap.
void CellStore::erase(qsizetype at) {
    const qsizetype n = qsizetype(slots_.size());
    qsizetype gap = at;
    for (qsizetype j = gap + 1 == n ? 0 : gap + 1; slots_[size_t(j)].word & Used; j = j + 1 == n ? 0 : j + 1) {
        const qsizetype k = home(keyOf(slots_[size_t(j)]));
        // A slot stays when its home lies after the gap and no later than j, counted round the
        // table's end. With the gap at 14 of 16 and j at 1, homes 15, 0 and 1 stay; a cell of home
        // 14 would be cut off by the gap, so it moves into it.
        const bool staysPut = gap <= j ? (gap < k && k <= j) : (gap < k || k <= j);
        if (staysPut)
            continue;
        slots_[size_t(gap)] = slots_[size_t(j)];
        gap = j;
    }
    slots_[size_t(gap)] = Slot{};
    --count_;
}

QVariant CellStore::valueOf(const Slot& s) const {
    switch (kindOf(s)) {
    case Empty: return {};
    case Number: {
        double d;
        std::memcpy(&d, &s.bits, sizeof d);
        return d;
    }
    case Boolean: return s.bits != 0;
    case Text: return textAt(s.bits);
    case Error: return ErrorValue(textAt(s.bits));
    case Other: return others_.value(keyOf(s));
    }
    return {};
}

CellData CellStore::cellOf(const Slot& s) const {
    CellData c;
    c.value = valueOf(s);
    c.format = formatOf(s);
    if (s.word & HasFormula)
        c.formula = formulas_.value(keyOf(s));
    return c;
}

// The slot is emptied before its text is let go: packing the pool then passes it by.
void CellStore::dropValue(Slot& s) {
    const Kind kind = kindOf(s);
    const quint64 bits = s.bits;
    s.word = (s.word & ~KindMask) | (quint64(Empty) << KindShift);
    s.bits = 0;
    if (kind == Text || kind == Error)
        releaseText(bits);
    else if (kind == Other)
        others_.remove(keyOf(s));
}

void CellStore::putValue(Slot& s, const QVariant& value) {
    dropValue(s);
    // Stays Other for a type that none of the tests below knows; the QVariant is then kept whole
    // in a map. An int is no Number here, as only Double is tested for.
    Kind kind = Other;
    quint64 bits = 0;
    if (!value.isValid()) {
        kind = Empty;
    } else if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        std::memcpy(&bits, &d, sizeof d);
        kind = Number;
    } else if (value.typeId() == QMetaType::Bool) {
        bits = value.toBool() ? 1 : 0;
        kind = Boolean;
    } else if (value.typeId() == QMetaType::QString) {
        kind = Text;
    } else if (IsErrorValue(value)) {
        kind = Error;
    }
    if (kind == Text || kind == Error) {
        const QString text = kind == Text ? value.toString() : value.value<CellError>().text;
        bits = addText(text);
    } else if (kind == Other) {
        others_.insert(keyOf(s), value);
    }
    s.word = (s.word & ~KindMask) | (quint64(kind) << KindShift);
    s.bits = bits;
}

void CellStore::putFormula(Slot& s, const QString& formula) {
    // The flag and the map entry change together, as readers look in the map only when the flag is
    // set.
    if (formula.isEmpty()) {
        if (s.word & HasFormula)
            formulas_.remove(keyOf(s));
        s.word &= ~HasFormula;
    } else {
        formulas_.insert(keyOf(s), formula);
        s.word |= HasFormula;
    }
}

void CellStore::putFormat(Slot& s, int format) {
    if (((s.word & FormatMask) >> FormatShift) == FormatBeside)
        formats_.remove(keyOf(s));
    quint64 held = 0;
    // The field holds the format plus one, leaving 0 for none: format 7 is held as 8, and formatOf
    // takes the one off. A number that would reach FormatBeside, or a negative one other than
    // NoFormat, goes to the map.
    if (format >= 0 && quint64(format) + 1 < FormatBeside) {
        held = quint64(format) + 1;
    } else if (format != NoFormat) {
        formats_.insert(keyOf(s), format);
        held = FormatBeside;
    }
    s.word = (s.word & ~FormatMask) | (held << FormatShift);
}

int CellStore::formatOf(const Slot& s) const {
    const quint64 held = (s.word & FormatMask) >> FormatShift;
    if (held == 0)
        return NoFormat;
    return held == FormatBeside ? formats_.value(keyOf(s), NoFormat) : int(held - 1);
}

std::optional<CellData> CellStore::cell(quint64 key) const {
    const qsizetype at = find(key);
    if (at < 0)
        return std::nullopt;
    return cellOf(slots_[size_t(at)]);
}

CellData CellStore::at(quint64 key) const { return cell(key).value_or(CellData()); }

QVariant CellStore::value(quint64 key) const {
    const qsizetype at = find(key);
    return at < 0 ? QVariant() : valueOf(slots_[size_t(at)]);
}

int CellStore::format(quint64 key) const {
    const qsizetype at = find(key);
    return at >= 0 ? formatOf(slots_[size_t(at)]) : NoFormat;
}

QString CellStore::formula(quint64 key) const {
    const qsizetype at = find(key);
    return at >= 0 && (slots_[size_t(at)].word & HasFormula) ? formulas_.value(key) : QString();
}

bool CellStore::hasContent(quint64 key) const {
    const qsizetype at = find(key);
    return at >= 0 && (kindOf(slots_[size_t(at)]) != Empty || (slots_[size_t(at)].word & HasFormula));
}

// One index serves all three calls, as none of them adds or moves a slot. Even a cell with nothing
// in it takes a slot, which stays until it is removed.
void CellStore::set(quint64 key, const CellData& cell) {
    const qsizetype at = slotOf(key);
    putFormat(slots_[size_t(at)], cell.format);
    putFormula(slots_[size_t(at)], cell.formula);
    putValue(slots_[size_t(at)], cell.value);
}

void CellStore::setValue(quint64 key, const QVariant& value) { putValue(slots_[size_t(slotOf(key))], value); }

void CellStore::setFormula(quint64 key, const QString& formula) { putFormula(slots_[size_t(slotOf(key))], formula); }

void CellStore::setFormat(quint64 key, int format) { putFormat(slots_[size_t(slotOf(key))], format); }

bool CellStore::replaceValue(quint64 key, const QVariant& value) {
    const qsizetype at = find(key);
    if (at < 0)
        return false;
    putValue(slots_[size_t(at)], value);
    return true;
}

bool CellStore::remove(quint64 key) {
    const qsizetype at = find(key);
    if (at < 0)
        return false;
    Slot& s = slots_[size_t(at)];
    // Map entries and text are let go while the slot still has its key; erase only closes the gap
    // and would leave them behind. After it, s may hold another cell.
    putFormat(s, NoFormat);
    putFormula(s, QString());
    dropValue(s);
    erase(at);
    return true;
}

CellData CellStore::take(quint64 key) {
    const qsizetype at = find(key);
    if (at < 0)
        return {};
    CellData c = cellOf(slots_[size_t(at)]);
    remove(key);
    return c;
}

QList<quint64> CellStore::formatKeys() const {
    QList<quint64> keys;
    for (const Slot& s : slots_)
        if ((s.word & Used) && (s.word & FormatMask))
            keys.append(keyOf(s));
    return keys;
}

QList<quint64> CellStore::keys() const {
    QList<quint64> keys;
    keys.reserve(count_);
    forEachKey([&](quint64 key) { keys.append(key); });
    return keys;
}

namespace {

// A text of Latin-1 characters lies in the pool a byte a character, two to a place; the
// top bit of its length says so.
constexpr quint32 Narrow = quint32(1) << 31;

quint32 LengthAt(const std::vector<char16_t>& c, size_t offset) {
    return quint32(c[offset]) | (quint32(c[offset + 1]) << 16);
}

// The places of the pool a text takes after its length.
qsizetype PlacesOf(quint32 length) {
    // Five Latin-1 characters take (5 + 1) / 2 = 3 places, five wider ones take 5.
    const qsizetype n = qsizetype(length & ~Narrow);
    return (length & Narrow) ? (n + 1) / 2 : n;
}

}  // namespace

quint64 CellStore::addText(QStringView text) {
    const bool narrow = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 256; });
    const quint32 length = quint32(text.size()) | (narrow ? Narrow : 0);
    const qsizetype need = PlacesOf(length) + 2;
    qsizetype chunk = openChunk_;
    // openChunk_ is left alone here, so short texts go on filling the shared chunk after a long
    // one.
    if (need > OwnChunkChars) {
        chunks_.emplace_back();
        chunks_.back().reserve(size_t(need));
        chunk = qsizetype(chunks_.size()) - 1;
    } else if (chunk < 0 || qsizetype(chunks_[size_t(chunk)].size()) + need > ChunkChars) {
        chunks_.emplace_back();
        chunks_.back().reserve(size_t(ChunkChars));
        chunk = openChunk_ = qsizetype(chunks_.size()) - 1;
    }
    // Taken only now, as adding a chunk may move the vectors within chunks_ and leave an earlier
    // reference dangling.
    std::vector<char16_t>& c = chunks_[size_t(chunk)];
    const quint64 offset = c.size();
    c.push_back(char16_t(length & 0xFFFF));
    c.push_back(char16_t(length >> 16));
    if (narrow) {
        c.resize(c.size() + size_t(PlacesOf(length)));
        char* bytes = reinterpret_cast<char*>(c.data() + offset + 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            bytes[i] = char(text[i].unicode());
    } else {
        c.insert(c.end(), text.utf16(), text.utf16() + text.size());
    }
    liveChars_ += need;
    // The chunk's index is in the upper 32 bits, the offset of the length in the lower: chunk 2,
    // offset 5 gives 0x200000005.
    return (quint64(chunk) << 32) | offset;
}

QString CellStore::textAt(quint64 place) const {
    const std::vector<char16_t>& c = chunks_[size_t(place >> 32)];
    const size_t offset = size_t(place & 0xFFFFFFFF);
    const quint32 length = LengthAt(c, offset);
    const qsizetype n = qsizetype(length & ~Narrow);
    if (length & Narrow)
        return QString::fromLatin1(reinterpret_cast<const char*>(c.data() + offset + 2), n);
    return QString(reinterpret_cast<const QChar*>(c.data() + offset + 2), n);
}

void CellStore::releaseText(quint64 place) {
    const std::vector<char16_t>& c = chunks_[size_t(place >> 32)];
    // The two places of the length count too, as in addText, so that the totals agree. The
    // characters themselves stay where they are until the pool is packed.
    const qint64 need = PlacesOf(LengthAt(c, size_t(place & 0xFFFFFFFF))) + 2;
    liveChars_ -= need;
    deadChars_ += need;
    if (deadChars_ > MinDeadChars && deadChars_ > liveChars_)
        compactTexts();
}

// Copies the live texts into a fresh pool; the slots take their new places.
void CellStore::compactTexts() {
    // Only this second store's pool is used; its table stays empty. Its count starts at zero, so
    // the live total is made anew.
    CellStore packed;
    for (Slot& s : slots_) {
        const Kind kind = kindOf(s);
        if ((s.word & Used) && (kind == Text || kind == Error))
            s.bits = packed.addText(textAt(s.bits));
    }
    // The old chunks are replaced only after the loop, as textAt reads from them until then.
    chunks_ = std::move(packed.chunks_);
    openChunk_ = packed.openChunk_;
    liveChars_ = packed.liveChars_;
    deadChars_ = 0;
}
