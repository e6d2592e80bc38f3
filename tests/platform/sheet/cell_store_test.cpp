// The compact cell store against a plain map given the same edits: every cell, its value
// of each kind, formula and own format (small and large), through growth, removals and
// the packing of its texts.
#include "platform/sheet/cell_store.h"
#include "platform/sheet/cell_value.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

// An invalid QVariant (case 0) and an empty string (default) are both drawn, since a cell without
// a value and one with an empty text must stay distinct.
QVariant SomeValue(QRandomGenerator& random) {
    switch (random.bounded(7)) {
    case 0: return {};
    case 1: return random.generateDouble() * 1e6 - 5e5;
    case 2: return random.bounded(2) == 1;
    case 3: return QStringLiteral("text %1").arg(random.bounded(100000));
    case 4: return ErrorValue(QStringLiteral("#DIV/0!"));
    case 5:  // now and then one long enough for a chunk of its own; Latin-1 or not, of odd and even lengths
        if (random.bounded(20) == 0)
            return QString(int(random.bounded(300000, 400000)), QChar(random.bounded(2) ? 0x3B1 : 0xFF));
        return random.bounded(2) ? QStringLiteral("été %1").arg(random.bounded(1000))
                                 : QStringLiteral("Ωmega ÿ %1").arg(random.bounded(1000));
    default: return QString();
    }
}

// Compares in both directions: each expected cell is looked up in the store, then the store is
// walked to find keys the map does not have. The step goes into the messages to show by when the
// two had parted.
void ExpectSame(const CellStore& store, const std::map<quint64, CellData>& expected, int step) {
    ASSERT_EQ(store.size(), qsizetype(expected.size())) << "step " << step;
    for (const auto& [key, cell] : expected) {
        const std::optional<CellData> got = store.cell(key);
        ASSERT_TRUE(got.has_value()) << "step " << step << " key " << key;
        // Validity is compared separately, so that no value and an empty text count as different
        // whatever SameValue makes of them.
        EXPECT_TRUE(SameValue(got->value, cell.value) && got->value.isValid() == cell.value.isValid())
            << "step " << step << " key " << key;
        EXPECT_EQ(got->format, cell.format) << "step " << step;
        EXPECT_EQ(got->formula, cell.formula) << "step " << step;
    }
    QList<quint64> formatted, withFormula;
    for (const auto& [key, cell] : expected) {
        if (cell.format != NoFormat)
            formatted.append(key);
        if (!cell.formula.isEmpty())
            withFormula.append(key);
    }
    // The map yields its keys in ascending order, so the store's lists are sorted before they are
    // compared; their own order does not matter.
    QList<quint64> formatKeys = store.formatKeys(), formulaKeys = store.formulaKeys();
    std::sort(formatKeys.begin(), formatKeys.end());
    std::sort(formulaKeys.begin(), formulaKeys.end());
    EXPECT_EQ(formatKeys, formatted) << "step " << step;
    EXPECT_EQ(formulaKeys, withFormula) << "step " << step;
    qsizetype walked = 0;
    store.forEach([&](quint64 key, const CellData&) {
        ++walked;
        EXPECT_TRUE(expected.count(key)) << "step " << step << " key " << key;
    });
    // A walk that skips a cell or visits one twice gives a count other than size().
    EXPECT_EQ(walked, store.size());
}

TEST(CellStore, HoldsWhatAPlainMapHoldsThroughEveryKindOfEdit) {
    // The fixed seed gives the same edits on every run, so a failure at some step can be
    // reproduced.
    QRandomGenerator random(76);
    CellStore store;
    std::map<quint64, CellData> expected;
    // Few rows and columns, so that keys meet again and again: overwrites and removals
    // run into each other's probe runs.
    for (int step = 0; step < 60000; ++step) {
        // The row sits above the low 16 bits, the column in them: row 3, column 2 gives 3 * 65536
        // + 2 = 196610. The upper bounds are exclusive, so rows 1 to 199 and columns 1 to 59 make
        // 11741 possible keys for 60000 steps.
        const quint64 key = (quint64(random.bounded(1, 200)) << 16) | quint64(random.bounded(1, 60));
        switch (random.bounded(6)) {
        case 0: {
            const CellData cell{SomeValue(random), random.bounded(3) == 0 ? int(random.bounded(9)) : NoFormat,
                                random.bounded(4) == 0 ? QStringLiteral("A1+%1").arg(step) : QString()};
            store.set(key, cell);
            expected[key] = cell;
            break;
        }
        case 1: {
            const QVariant value = SomeValue(random);
            store.setValue(key, value);
            // The map's operator[] creates a missing cell, so the store must do so as well, even
            // when the value set is invalid. The same holds below for an empty formula and for
            // NoFormat; otherwise the sizes would differ.
            expected[key].value = value;
            break;
        }
        case 2: {
            const QString formula = random.bounded(2) ? QStringLiteral("SUM(B1:B%1)").arg(step) : QString();
            store.setFormula(key, formula);
            expected[key].formula = formula;
            break;
        }
        // Half of these steps set NoFormat. Of the others, about one in eight uses 70000 to 70004
        // and the rest 0 to 4, so a cell's format moves between small and large in both
        // directions.
        case 3: {
            // Now and then one beyond what a slot holds.
            const int format = random.bounded(2) ? int(random.bounded(5)) + (random.bounded(8) ? 0 : 70000) : NoFormat;
            store.setFormat(key, format);
            expected[key].format = format;
            break;
        }
        // remove() must report whether the cell was there, as the map's erase count does.
        case 4: EXPECT_EQ(store.remove(key), expected.erase(key) == 1); break;
        default: {
            // take() hands the cell over and removes it. Erasing it from the map too makes a cell
            // left behind in the store show up as a size mismatch at the next full comparison.
            const CellData taken = store.take(key);
            const auto it = expected.find(key);
            if (it != expected.end()) {
                EXPECT_TRUE(SameValue(taken.value, it->second.value));
                EXPECT_EQ(taken.formula, it->second.formula);
                expected.erase(it);
            }
        }
        }
        // A comparison goes through all cells, so it runs only every 5000 steps and once more
        // after the last edit, 59999 being no multiple of 5000.
        if (step % 5000 == 0 || step == 59999)
            ExpectSame(store, expected, step);
    }
    const CellStore copy = store;
    // Step -1 marks failures of the copy in the messages.
    ExpectSame(copy, expected, -1);
    store.clear();
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.contains(quint64(1) << 16 | 1));
}

}  // namespace
