/*
 * Checks how the engine saves, renames, deletes and reactivates products in an outlet's basket.
 * Saving a product touches three tables, tblProd, tblProdWeight and tblPrice, and the tests count
 * rows in them to show that an operation is carried out completely or not at all. The first
 * fixture has outlets but no products; the second builds on it with one variety stored in two
 * outlets, to catch changes that reach the wrong one. Refusals and failed writes come back as
 * AppError from saving and renaming, but as a plain false from DelProd and ActivateProd.
 */
#include "tests/engine/store/basket_fixture.h"

namespace {

const QString P = QStringLiteral("11.01.11.1_01");
const QString Pa = P + QLatin1Char('a');
// Date of the saved weight rows and, for a new product, also of its placeholder price.
const QDate kWeightDate(2000, 1, 1);

// A complete product row that SaveProd accepts; tests change single fields of it to reach an edge
// case.
ProductRow productRow(int estSN, const QString& code, int prodSN, const QString& desc = QStringLiteral("Rice")) {
    ProductRow row;
    row.prodSN = prodSN;
    row.code = code;
    row.desc = desc;
    row.unit = QStringLiteral("kg");
    row.weight = 16;
    row.share = 1.0;
    row.estSN = estSN;
    row.weightDate = kWeightDate;
    return row;
}

// A variety has number 0 and is marked as a variety. Its group is not set here, because SaveProd
// has to find it from the stored product.
ProductRow varietyRow(int estSN, const QString& code, const QString& desc = QStringLiteral("Long grain")) {
    ProductRow row = productRow(estSN, code, 0, desc);
    row.isVariety = true;
    row.weight = 8;
    row.share = 0.5;
    return row;
}

class ProductStoreTest : public BasketTest {
protected:
    void arrange() override {
        addOutlet(1, 5);
        addOutlet(2, 5);
    }
    // Column order used by the tests: 0 number, 1 group, 2 product or variety, 3 description, 4
    // unit, 5 excluded.
    QueryResult prodRow(int estSN, const QString& code) {
        return query(QStringLiteral("SELECT ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation FROM tblProd "
                                    "WHERE EstSN = ? AND [Code] = ?"),
                     {estSN, code});
    }
};

TEST_P(ProductStoreTest, VarietyTakesItsProductsNumberAsGroup) {
    ZOREngine e = engine();
    ASSERT_TRUE(e.SaveProd(productRow(1, P, 3)));
    ASSERT_TRUE(e.SaveProd(varietyRow(1, Pa)));
    const QueryResult v = prodRow(1, Pa);
    ASSERT_EQ(v.rowCount(), 1);
    EXPECT_EQ(v.cell(0, 0).toInt(), 0);
    EXPECT_EQ(v.cell(0, 1).toInt(), 3);
    EXPECT_FALSE(v.cell(0, 2).toBool());
    const QueryResult p = prodRow(1, P);
    EXPECT_EQ(p.cell(0, 0).toInt(), 3);
    EXPECT_EQ(p.cell(0, 1).toInt(), 3);
    EXPECT_TRUE(p.cell(0, 2).toBool());
}

TEST_P(ProductStoreTest, VarietyGroupComesFromItsOwnOutletNotFromTheLastProductSaved) {
    ASSERT_TRUE(engine().SaveProd(productRow(1, P, 3)));
    // Saved last on purpose: if the engine remembered the latest product instead of reading the
    // outlet's own, the variety in outlet 1 would get group 7 instead of 3.
    ASSERT_TRUE(engine().SaveProd(productRow(2, P, 7)));  // another window, another outlet
    ASSERT_TRUE(engine().SaveProd(varietyRow(1, Pa)));
    ASSERT_TRUE(engine().SaveProd(varietyRow(2, Pa)));
    EXPECT_EQ(prodRow(1, Pa).cell(0, 1).toInt(), 3);
    EXPECT_EQ(prodRow(2, Pa).cell(0, 1).toInt(), 7);
}

TEST_P(ProductStoreTest, VarietyWithoutItsProductIsRefusedAndWritesNothing) {
    try {
        engine().SaveProd(varietyRow(1, Pa));
        FAIL() << "a variety without its product must be refused";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("SaveProd, ZOREngine"));
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        // The message has to name the product code that is absent, so the user knows what to save
        // first.
        EXPECT_TRUE(e.description().contains(P));
    }
    EXPECT_EQ(count(QStringLiteral("tblProd")), 0);
    EXPECT_EQ(count(QStringLiteral("tblProdWeight")), 0);
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 0);
}

// Saving the same code twice updates the one row in each table. The second save changes
// description and weight (16 to 24) and must not add another placeholder price.
TEST_P(ProductStoreTest, NewProductGetsWeightRowAndOnePlaceholderPrice) {
    ASSERT_TRUE(engine().SaveProd(productRow(1, P, 1)));
    ProductRow again = productRow(1, P, 1, QStringLiteral("Rice, white"));
    again.weight = 24;
    ASSERT_TRUE(engine().SaveProd(again));

    EXPECT_EQ(count(QStringLiteral("tblProd")), 1);
    EXPECT_EQ(prodRow(1, P).cell(0, 3).toString(), QStringLiteral("Rice, white"));
    const QueryResult w = query(QStringLiteral("SELECT [Date], Weight, Share FROM tblProdWeight WHERE EstSN = 1"));
    ASSERT_EQ(w.rowCount(), 1);
    EXPECT_EQ(toDate(w.cell(0, 0)), kWeightDate);
    EXPECT_DOUBLE_EQ(w.cell(0, 1).toDouble(), 24);
    // Read without a condition, so a second placeholder under another code or date would be
    // counted too.
    const QueryResult price = query(QStringLiteral("SELECT [Code], [Date], Value1, Value1_Flag FROM tblPrice"));
    ASSERT_EQ(price.rowCount(), 1);
    EXPECT_EQ(price.cell(0, 0).toString(), P);
    EXPECT_EQ(toDate(price.cell(0, 1)), kWeightDate);
    EXPECT_DOUBLE_EQ(price.cell(0, 2).toDouble(), 0);
    // Checked apart from the text because a null also reads as an empty string: the flag has to be
    // stored as an empty text, not as null.
    EXPECT_FALSE(price.cell(0, 3).isNull());
    EXPECT_EQ(price.cell(0, 3).toString(), QString());
}

// Prices can outlive their product row. When the code is saved again they are taken up as they
// are; a placeholder would add a third row with value 0 dated 2000-01-01, ahead of the real ones.
TEST_P(ProductStoreTest, CodeDeletedEarlierWithPricesGetsNoPlaceholder) {
    addPrice(1, P, QDate(2002, 1, 1), 2.5);
    addPrice(1, P, QDate(2002, 2, 1), 2.75, QStringLiteral("Imputed"));
    ASSERT_TRUE(engine().SaveProd(productRow(1, P, 1)));
    const QueryResult prices =
        query(QStringLiteral("SELECT [Date], Value1, Value1_Flag FROM tblPrice ORDER BY [Date]"));
    ASSERT_EQ(prices.rowCount(), 2);
    EXPECT_DOUBLE_EQ(prices.cell(0, 1).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(prices.cell(1, 1).toDouble(), 2.75);
    EXPECT_EQ(prices.cell(1, 2).toString(), QStringLiteral("Imputed"));
}

TEST_P(ProductStoreTest, EmptyTextsAndWeightsKeepWhatIsStored) {
    ASSERT_TRUE(engine().SaveProd(productRow(1, P, 1)));
    // An empty description or unit and an unset weight or share mean "leave as stored", so Rice,
    // kg, 16 and 1.0 survive the second save.
    ProductRow blank = productRow(1, P, 1, QString());
    blank.unit.clear();
    blank.weight.reset();
    blank.share.reset();
    // The active mark has no unset state: it is written even when the rest of the row is blank,
    // and inactive is stored as excluded.
    blank.active = false;
    ASSERT_TRUE(engine().SaveProd(blank));
    const QueryResult p = prodRow(1, P);
    EXPECT_EQ(p.cell(0, 3).toString(), QStringLiteral("Rice"));
    EXPECT_EQ(p.cell(0, 4).toString(), QStringLiteral("kg"));
    EXPECT_TRUE(p.cell(0, 5).toBool());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Weight FROM tblProdWeight")).toDouble(), 16);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Share FROM tblProdWeight")).toDouble(), 1.0);
}

TEST_P(ProductStoreTest, CodeIsTrimmedOnceSoTheStoredRowIsTheOneFound) {
    // If the code were trimmed for the lookup but not for the insert, or the reverse, the second
    // save would miss this row and add another.
    ASSERT_TRUE(engine().SaveProd(productRow(1, QStringLiteral("  ") + P + QStringLiteral(" "), 1)));
    ASSERT_TRUE(engine().SaveProd(productRow(1, P + QStringLiteral(" "), 1, QStringLiteral("Rice, brown"))));
    EXPECT_EQ(count(QStringLiteral("tblProd")), 1);
    EXPECT_EQ(prodRow(1, P).cell(0, 3).toString(), QStringLiteral("Rice, brown"));
    EXPECT_EQ(count(QStringLiteral("tblProdWeight"), QStringLiteral("[Code] = ?"), {P}), 1);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Code] = ?"), {P}), 1);
}

// A code of blanks or an outlet number of 0 gives false without an exception, and nothing is
// written.
TEST_P(ProductStoreTest, RowWithoutCodeOrOutletIsNotSaved) {
    EXPECT_FALSE(engine().SaveProd(productRow(1, QStringLiteral("  "), 1)));
    EXPECT_FALSE(engine().SaveProd(productRow(0, P, 1)));
    EXPECT_EQ(count(QStringLiteral("tblProd")), 0);
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 0);
}

// The placeholder price is part of the save: when its insert fails, the product and weight rows
// must be undone with it.
TEST_P(ProductStoreTest, FailingPlaceholderLeavesNoProductBehind) {
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("INSERT")});
    EXPECT_THROW(engine().SaveProd(productRow(1, P, 1)), AppError);
    EXPECT_EQ(count(QStringLiteral("tblProd")), 0);
    EXPECT_EQ(count(QStringLiteral("tblProdWeight")), 0);
}

// Starts from the base fixture's outlets and adds Pa to both. Outlet 1 holds four rows of it (one
// product, one weight, two prices) and outlet 2 holds two (one product, one price); the expected
// counts below come from these.
class RenameTest : public ProductStoreTest {
protected:
    void arrange() override {
        ProductStoreTest::arrange();
        addProd(1, Pa, 0, 1);
        addWeight(1, Pa, 8, 0.5);
        addPrice(1, Pa, QDate(2002, 1, 1), 3);
        addPrice(1, Pa, QDate(2002, 2, 1), 3.5);
        addProd(2, Pa, 0, 1);  // the same code in another outlet stays
        addPrice(2, Pa, QDate(2002, 1, 1), 4);
    }
    // Adds up the code's rows over the three tables a rename has to change together, so a table
    // left out shows as a wrong sum.
    int rowsOf(int estSN, const QString& code) {
        int n = 0;
        for (const char* t : {"tblProd", "tblPrice", "tblProdWeight"})
            n += count(QLatin1String(t), QStringLiteral("EstSN = ? AND [Code] = ?"), {estSN, code});
        return n;
    }
};

TEST_P(RenameTest, RenamesProductPricesAndWeightsOfTheOutletOnly) {
    const QString Pb = P + QLatin1Char('b');
    // The blank before the new code is trimmed; otherwise the four rows would be stored under a
    // code that the count below does not find.
    EXPECT_TRUE(engine().UpdateProdCode(1, Pa, QStringLiteral(" ") + Pb));
    EXPECT_EQ(rowsOf(1, Pa), 0);
    EXPECT_EQ(rowsOf(1, Pb), 4);
    EXPECT_EQ(rowsOf(2, Pa), 2);
}

// Nothing to rename is answered with false, not with an error, and the rows stay.
TEST_P(RenameTest, EqualCodesAnswerFalse) {
    EXPECT_FALSE(engine().UpdateProdCode(1, Pa, Pa));
    EXPECT_EQ(rowsOf(1, Pa), 4);
}

TEST_P(RenameTest, CodeInUseIsRefused) {
    const QString Pc = P + QLatin1Char('c');
    // One leftover price is enough to make the code taken. Renaming onto it would mix that price
    // into the variety's own history.
    addPrice(1, Pc, QDate(2001, 1, 1), 1);  // left behind by a deleted variety
    try {
        engine().UpdateProdCode(1, Pa, Pc);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("UpdateProdCode, ZOREngine"));
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
    }
    EXPECT_EQ(rowsOf(1, Pa), 4);
    EXPECT_EQ(rowsOf(1, Pc), 1);
}

TEST_P(RenameTest, FailingLastTableUndoesTheWholeRename) {
    // The updates of the other tables can go through and the weight update fails, so all four rows
    // are back under Pa only if the whole rename is undone.
    breakWrites(QStringLiteral("tblProdWeight"), {QStringLiteral("UPDATE")});
    try {
        engine().UpdateProdCode(1, Pa, P + QLatin1Char('b'));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("UpdateProdCode, ZOREngine"));
    }
    EXPECT_EQ(rowsOf(1, Pa), 4);
}

// Renames a product and its variety in one call. The third pair keeps its code and has no stored
// row, and it neither fails the call nor changes its answer.
TEST_P(RenameTest, ProductAndVarietiesAreRenamedTogether) {
    const QString Q = QStringLiteral("11.01.11.1_07");
    addProd(1, P, 1, 1);
    addPrice(1, P, QDate(2002, 1, 1), 0);
    EXPECT_TRUE(engine().UpdateProdCodes(
        1, {{P, Q}, {Pa, Q + QLatin1Char('a')}, {P + QLatin1Char('b'), P + QLatin1Char('b')}}));
    EXPECT_EQ(rowsOf(1, P) + rowsOf(1, Pa), 0);
    EXPECT_EQ(rowsOf(1, Q), 2);
    EXPECT_EQ(rowsOf(1, Q + QLatin1Char('a')), 4);
    EXPECT_EQ(rowsOf(2, Pa), 2);
}

// The renames of one save are taken together: a product takes the code another product
// gives up further down, and two products swap theirs.
TEST_P(RenameTest, ANewCodeThatAnotherRenameGivesUpIsTaken) {
    const QString Q = QStringLiteral("11.01.11.1_07");
    const QString R = QStringLiteral("11.01.11.1_08");
    addProd(1, P, 1, 1);
    addProd(1, Q, 2, 2);
    addPrice(1, Q, QDate(2002, 1, 1), 5);
    EXPECT_TRUE(engine().UpdateProdCodes(1, {{P, Q}, {Pa, Q + QLatin1Char('a')}, {Q, R}}));
    EXPECT_EQ(rowsOf(1, P) + rowsOf(1, Pa), 0);
    // Q now holds P's single product row, while the old Q has gone to R with its product row and
    // its price.
    EXPECT_EQ(rowsOf(1, Q), 1);
    EXPECT_EQ(rowsOf(1, Q + QLatin1Char('a')), 4);
    EXPECT_EQ(rowsOf(1, R), 2);
    EXPECT_EQ(rowsOf(2, Pa), 2);

    // In a swap each code is taken until the other has moved, so neither order of two plain
    // updates would do.
    EXPECT_TRUE(engine().UpdateProdCodes(1, {{Q, R}, {R, Q}}));
    EXPECT_EQ(rowsOf(1, Q), 2);
    EXPECT_EQ(rowsOf(1, R), 1);
    // Row counts alone could mislead; number 1 belongs to the product that was P at first, so the
    // product itself has moved to R.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ProdSN FROM tblProd WHERE EstSN = 1 AND [Code] = ?"), {R}).toInt(), 1);
}

// The product's own new code is free, but its variety's is not. One refused pair refuses the whole
// call, or the product would be parted from its variety.
TEST_P(RenameTest, ARefusedVarietyLeavesTheProductUnrenamedToo) {
    const QString Q = QStringLiteral("11.01.11.1_07");
    addProd(1, P, 1, 1);
    addProd(1, Q + QLatin1Char('a'), 0, 2);  // the variety's new code is taken
    try {
        engine().UpdateProdCodes(1, {{P, Q}, {Pa, Q + QLatin1Char('a')}});
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        // The call for several codes reports its errors under the name of the single rename; a
        // handler that looks at the source sees the same text for both.
        EXPECT_EQ(e.source(), QStringLiteral("UpdateProdCode, ZOREngine"));
    }
    EXPECT_EQ(rowsOf(1, P), 1);
    EXPECT_EQ(rowsOf(1, Q), 0);
    EXPECT_EQ(rowsOf(1, Pa), 4);
}

TEST_P(RenameTest, DelProdLeavesPricesAndWeights) {
    EXPECT_TRUE(engine().DelProd(1, Pa));
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("EstSN = 1")), 0);
    // Two prices and one weight remain, and the code stays taken for a rename while they do. A
    // clone's rows, by contrast, go with it, as CloningTest expects.
    EXPECT_EQ(rowsOf(1, Pa), 3);
    EXPECT_EQ(rowsOf(2, Pa), 2);
}

// Unlike SaveProd and the renames, these two turn a failed write into false, so a caller has to
// look at the answer.
TEST_P(RenameTest, DelProdAndActivateProdAnswerFalseOnErrors) {
    breakWrites(QStringLiteral("tblProd"), {QStringLiteral("DELETE"), QStringLiteral("UPDATE")});
    EXPECT_FALSE(engine().DelProd(1, Pa));
    EXPECT_FALSE(engine().ActivateProd());
    EXPECT_EQ(rowsOf(1, Pa), 4);
}

// Works across outlets: the two excluded rows in outlets 1 and 2 are cleared and the third was not
// excluded, so all three count.
TEST_P(ProductStoreTest, ActivateProdClearsExclusionEverywhere) {
    addProd(1, P, 1, 1, QStringLiteral("A"), true);
    addProd(2, P, 1, 1, QStringLiteral("B"), true);
    addProd(2, Pa, 0, 1, QStringLiteral("C"), false);
    EXPECT_TRUE(engine().ActivateProd());
    EXPECT_EQ(count(QStringLiteral("tblProd"), QStringLiteral("Excl_imputation = FALSE")), 3);
}

// Needs no database and so is a plain TEST. Exactly one letter from a to z passes; a capital, a
// digit, two letters, an empty text and a null value do not.
TEST(ProductStore, IsValidTransCodeIsOneLowerCaseLetter) {
    const std::pair<QVariant, bool> cases[] = {{"b", true}, {"a", true},   {"z", true},  {"B", false},
                                               {"", false}, {"ab", false}, {"1", false}, {QVariant(), false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(ProductStore::IsValidTransCode(text), valid) << text.toString().toStdString();
}

VAD_BOTH_KINDS(ProductStoreTest);
// RenameTest has to be instantiated itself. It inherits the base fixture's set-up but not its
// tests, which belong to the suite they name.
VAD_BOTH_KINDS(RenameTest);

}  // namespace
