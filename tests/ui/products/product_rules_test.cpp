/*
 * Checks the calculations behind the product window on plain values, without opening a window or
 * reading a store. Query results are built in memory, and share rows are changed in place, so the
 * tests look at both the returned verdict and the weights left in the rows. P and Q stand for a
 * product's old and new code where a renaming is tested.
 */
#include "ui/products/product_rows.h"
#include "ui/products/product_shares.h"
#include "ui/products/variety_codes.h"
#include "ui/shared/cell_note_window.h"

#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("11.01.11.1_02");
const QString Q = QStringLiteral("11.01.11.2_05");

// Values are matched to fields by position. A row shorter than the field list leaves its remaining
// cells null, and an empty row gives a record of nulls.
QueryResult table(const QStringList& fields, const QList<QVariantList>& rows) {
    QueryResult result(fields, int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int f = 0; f < fields.size(); ++f)
            result.cell(r, f) = rows.at(r).value(f);
    return result;
}

}  // namespace

TEST(ProductGridRows, TheLaterOfTwoWeightRowsOfATrimmedCodeWins) {
    const QStringList prodFields = {"EstSN", "Code", "ProdSN",          "Group",        "IsProd",  "Desc", "Unit",
                                    "W",     "S",    "Excl_imputation", "Last_Updated", "EstName", "EstID"};
    // The blanks around the first code must not keep it from matching its weight rows. The record
    // of nulls at the end yields no grid row: three records in, two rows out.
    const QueryResult products = table(prodFields, {{1, " " + P + " ", 1, 1, true, "Rice", "kg", 0, 0, false},
                                                    {1, P + 'a', 0, 1, false, "Kora", "kg", 0, 0, true},
                                                    {}});
    const QueryResult weights = table({"Weight", "Share", "Code"}, {{10.0, 0.5, P}, {20.0, 0.75, P}, {}});
    const QList<ProductGridRow> rows = ProductGridRows(products, weights, {false, true});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].isProduct);
    EXPECT_EQ(rows[0].prodSN, 1);
    EXPECT_DOUBLE_EQ(rows[0].weight, 20);
    EXPECT_DOUBLE_EQ(rows[0].share, 0.75);
    // The active mark is the reverse of Excl_imputation: false gives an active row, true an
    // inactive one.
    EXPECT_TRUE(rows[0].active);
    EXPECT_FALSE(rows[1].isProduct);
    EXPECT_DOUBLE_EQ(rows[1].weight, 0);  // no weight row: 0
    EXPECT_FALSE(rows[1].active);
    EXPECT_TRUE(rows[1].hasNote);
}

TEST(ProductShares, UnreadableNumbersStopTheWorkAndEmptySharesCountAsNought) {
    // A variety share that does not read stops the work; the product before it keeps
    // its new weight (1000 x 0.4 / 0.4).
    QList<ShareRow> rows = {{false, "0.4", 0}, {true, "x", 5}, {false, "0", 0}};
    EXPECT_EQ(CheckSharesAndWeights(rows, 0, "1000"), ShareCheck::NotANumber);
    EXPECT_DOUBLE_EQ(rows[0].weight.toDouble(), 1000);
    EXPECT_EQ(rows[1].weight.toInt(), 5);
    // An adjusted weight that is no number, or empty (a new outlet has none), stops
    // before any weight changes.
    for (const char* adjusted : {"heavy", "", "  "}) {
        // Filled again in each round because the call works on the rows in place; the 7s would
        // show any weight written before the refusal.
        rows = {{false, "0.4", 7}, {true, "1", 7}};
        EXPECT_EQ(CheckSharesAndWeights(rows, 0, adjusted), ShareCheck::NotANumber) << adjusted;
        EXPECT_EQ(rows[0].weight.toInt(), 7) << adjusted;
        EXPECT_EQ(rows[1].weight.toInt(), 7) << adjusted;
    }
    EXPECT_EQ(CheckSharesAndWeights(rows, 0, QVariant()), ShareCheck::NotANumber);
    // A product added without a share counts as 0 when another share is typed.
    rows = {{false, "0.5", 0}, {false, "", 3}};
    // The shares add up to 0.5 + 0 = 0.5, so the first product gets 100 x 0.5 / 0.5 = 100 and the
    // second 100 x 0 / 0.5 = 0, in place of its 3.
    EXPECT_EQ(CheckSharesAndWeights(rows, 0, "100"), ShareCheck::Accepted);
    EXPECT_DOUBLE_EQ(rows[0].weight.toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows[1].weight.toDouble(), 0);
    // Only 0.2 is counted: the unreadable share adds nothing, and the product's 0.5 and the
    // variety's 0.1 after it stay out.
    EXPECT_DOUBLE_EQ(SumShares({{true, "0.2", 0}, {true, "y", 0}, {false, "0.5", 0}, {true, "0.1", 0}}, false, 0), 0.2);
}

TEST(VarietyCodes, AVarietyKeepsWhatFollowsItsProductsCode) {
    struct Case {
        QString variety, expected;
    };
    // A code that begins with P keeps all that follows, digits included. The others keep just the
    // letters at their end: 01c gives c, while 01c2 ends in a digit and gives nothing.
    const Case cases[] = {
        {P + 'a', Q + 'a'},
        {P + QStringLiteral("a1"), Q + QStringLiteral("a1")},  // a clone stays apart
        {P + QStringLiteral("b12"), Q + QStringLiteral("b12")},
        {QStringLiteral("11.01.99.9_01c"), Q + 'c'},  // not under the product: its letters
        {QStringLiteral("11.01.99.9_01c2"), Q},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarietyCodes::renamed(c.variety, P, Q), c.expected) << c.variety.toStdString();
}

TEST(VarietyCodes, TheNextCodeTakesTheFirstFreeLetter) {
    EXPECT_EQ(VarietyCodes::nextFree(P, {}), P + 'a');
    // The gap is filled first: with a and c taken the answer is b, not d.
    EXPECT_EQ(VarietyCodes::nextFree(P, {P + 'a', P + 'c'}), P + 'b');
    QStringList all;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        all << P + QLatin1Char(letter);
    // With a to z all taken there is no further code, and the empty string tells the caller so.
    EXPECT_TRUE(VarietyCodes::nextFree(P, all).isEmpty());
}

TEST(CellNote, LongNotesAreCutIntoLinesOfFifty) {
    const QString fifty(50, QLatin1Char('x'));
    EXPECT_EQ(CellNoteWindow::NoteLines(QStringLiteral("  ") + fifty + QStringLiteral(" ")), fifty);
    // 51 characters: 51 / 50 = 1.02 rounds to 1, so two pieces, each ended by a line break. The
    // note of exactly fifty above, once trimmed, comes back without one.
    EXPECT_EQ(CellNoteWindow::NoteLines(fifty + 'y'), fifty + QStringLiteral("\r\ny\r\n"));
    // 75 characters: 75 / 50 = 1.5 rounds to 2, so three pieces, the last one empty.
    const QString seventyFive = fifty + QString(25, QLatin1Char('z'));
    EXPECT_EQ(CellNoteWindow::NoteLines(seventyFive),
              fifty + QStringLiteral("\r\n") + QString(25, QLatin1Char('z')) + QStringLiteral("\r\n\r\n"));
}
