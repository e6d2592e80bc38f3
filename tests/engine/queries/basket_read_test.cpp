#include "engine/queries/basket_read.h"
#include "tests/engine/store/basket_fixture.h"

namespace {

const QString P = QStringLiteral("11.01.11.1_02");
const QString X = QStringLiteral("11.01.11.2_05");
const QString Y = QStringLiteral("11.01.11.2_06");
const QDate kWeightDate(2000, 1, 1);

// Outlet 1: product P with varieties a and b, product X with variety a, each with a
// weight row at the weight date; a product window reads them.
class BasketReadTest : public BasketTest {
protected:
    void arrange() override {
        addOutlet(1, 5);
        addOutletWeight(1, 100);
        const std::tuple<QString, int, double> rows[] = {
            {P, 1, 1.0}, {P + 'a', 0, 0.25}, {P + 'b', 0, 0.75}, {X, 2, 1.0}, {X + 'a', 0, 0.5}};
        for (const auto& [code, prodSN, share] : rows) {
            addProd(1, code, prodSN, prodSN == 0 ? 1 : prodSN);
            addWeight(1, code, 10 * share, share);
        }
    }
    BasketRead read() {
        const ZOREngine e = engine();
        return BasketRead(1, e.GetProd(1), e.GetProdWtByOutlet(1), kWeightDate, e.GetEstWeight(1));
    }
    // The records a Save writes of a row under code, with a weight and share of its own.
    static ProductRow row(const QString& code) {
        ProductRow product;
        product.isVariety = code.size() > P.size();
        product.prodSN = product.isVariety ? 0 : 9;
        product.code = code;
        product.weight = 1234;
        product.share = 0.99;
        product.estSN = 1;
        product.weightDate = kWeightDate;
        return product;
    }
};

// Renamed together as a Save renames them (P takes X's code as X takes a new one), the
// records read, the products and their weight rows, are those under the new codes: the
// stored rows are no change against them, and another user's change of one is named
// against what was read.
TEST_P(BasketReadTest, RenamesTakenTogetherMoveTheProductsAndTheirWeightRows) {
    BasketRead basket = read();
    const QList<std::pair<QString, QString>> renames = {
        {P, X}, {P + 'a', X + 'a'}, {P + 'b', X + 'b'}, {X, Y}, {X + 'a', Y + 'a'}};
    ASSERT_TRUE(engine().UpdateProdCodes(1, renames));
    basket.renamed(renames);
    QList<RecordWrite> writes;
    for (const QString& code : {X, X + 'a', X + 'b', Y, Y + 'a'})
        writes << basket.rowWrites(row(code));
    ASSERT_EQ(writes.size(), 10);
    EXPECT_TRUE(engine().changedSinceRead(writes).isEmpty());

    exec(QStringLiteral("UPDATE tblProdWeight SET Share = 0.4 WHERE EstSN = 1 AND [Code] = ?"), {X + 'b'});
    const QList<ChangedRecord> changed = engine().changedSinceRead(writes);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].describe(), QStringLiteral("Weight of %1b at 01/2000: share: 0.75 when read, 0.4 now").arg(X));
}

VAD_BOTH_KINDS(BasketReadTest);

}  // namespace
