#include "engine/queries/item_weights_read.h"
#include "tests/engine/queries/query_fixture.h"

namespace {

// A sheet in the table form: rice and bread in the areas North and South.
QList<QVariantList> sheet(const QVariant& riceNorth) {
    return {{"COICOP-ICP", "Level", "Description", "North", "South"},
            {"01.1.1", 6, "Rice", riceNorth, 20},
            {"01.1.2", 6, "Bread", 5, QVariant()},
            QVariantList(5)};
}

class ItemWeightsReadTest : public QueryTest {
protected:
    // Code, area and weight ("null" for none) of each stored row in the order of saving.
    QStringList stored() {
        QStringList rows;
        const QueryResult r =
            query(QStringLiteral("SELECT ItemCode, Area, Weight FROM tblItemWeight ORDER BY ItemSeq"));
        for (int i = 0; i < r.rowCount(); ++i)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(r.cell(i, 0).toString(), r.cell(i, 1).toString(),
                             r.cell(i, 2).isNull() ? QStringLiteral("null") : QString::number(r.cell(i, 2).toDouble()));
        return rows;
    }
};

// A sheet of the stored weights saved over the table once the user answered: what another
// user changed, added or removed in the table after that is refused, naming the item and
// area, and nothing is written; the sheet goes in otherwise.
TEST_P(ItemWeightsReadTest, ASaveRefusesWhatChangedInTheTableAfterItsRecordsWereChecked) {
    struct Case {
        const char* what;
        QString change;
        QString refusal;  // empty: saved
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"a weight changed",
         QStringLiteral("UPDATE tblItemWeight SET Weight = 12 WHERE ItemCode = '01.1.1' AND "
                        "Area = 'North'"),
         QStringLiteral("Item 01.1.1 in area North: weight: 10 when read, 12 now")},
        {"a weight added",
         QStringLiteral("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) VALUES "
                        "('01.1.3', 'Meat', 6, 'North', 7, 9)"),
         QStringLiteral("Item 01.1.3 in area North: added since it was read")},
        {"a weight removed", QStringLiteral("DELETE FROM tblItemWeight WHERE ItemCode = '01.1.2' AND Area = 'North'"),
         QStringLiteral("Item 01.1.2 in area North: deleted since it was read")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine().SaveItemWeight(sheet(10)));
        const ItemWeightsRead read(ItemWeightRow::rowsOf(engine().GetItemWeight()));
        // The user's sheet: rice in the north from 10 to 11.
        const QList<QVariantList> edited = sheet(11);
        const QList<RecordWrite> writes =
            read.writes(ItemWeightRow::sheetRows(edited), ItemWeightRow::rowsOf(engine().GetItemWeight()));
        ASSERT_TRUE(engine().changedSinceRead(writes).isEmpty());
        if (!c.change.isEmpty())
            execAsAnotherUser(c.change);
        const QStringList storedBefore = stored();
        const auto save = [&] { return engine().SaveItemWeight(edited, &writes); };
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(save());
            EXPECT_EQ(stored(),
                      (QStringList{"01.1.1|North|11", "01.1.2|North|5", "01.1.1|South|20", "01.1.2|South|null"}));
        } else {
            const AppError error = raised(save);
            EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
            EXPECT_TRUE(error.description().endsWith(c.refusal)) << error.description().toStdString();
            EXPECT_EQ(stored(), storedBefore);
        }
    }
}

// The check before the save names what another user changed since the read, and a weight
// the sheet leaves out is a record too: written as removed.
TEST_P(ItemWeightsReadTest, TheCheckNamesTheWeightsChangedSinceTheRead) {
    ASSERT_TRUE(engine().SaveItemWeight(sheet(10)));
    const ItemWeightsRead read(ItemWeightRow::rowsOf(engine().GetItemWeight()));
    execAsAnotherUser(QStringLiteral("UPDATE tblItemWeight SET Weight = 30 WHERE ItemCode = '01.1.1' AND "
                                     "Area = 'South'"));
    // Bread left out of the sheet, the rice of the south kept as read.
    const QList<QVariantList> edited = {{"COICOP-ICP", "Level", "Description", "North", "South"},
                                        {"01.1.1", 6, "Rice", 10, 20},
                                        QVariantList(5)};
    const QList<RecordWrite> writes =
        read.writes(ItemWeightRow::sheetRows(edited), ItemWeightRow::rowsOf(engine().GetItemWeight()));
    QStringList labels;
    for (const RecordWrite& write : writes)
        labels << write.label;
    EXPECT_EQ(labels, (QStringList{"Item 01.1.1 in area North", "Item 01.1.1 in area South",
                                   "Item 01.1.2 in area North", "Item 01.1.2 in area South"}));
    const QList<ChangedRecord> changed = engine().changedSinceRead(writes);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().describe(), "Item 01.1.1 in area South: weight: 20 when read, 30 now");
}

// The sheet's order is stored: items or areas only moved are a change that the save
// writes, in the new order; the sheet as read, in its order, writes nothing.
TEST_P(ItemWeightsReadTest, ItemsOrAreasOnlyMovedAreSavedInTheirNewOrder) {
    struct Case {
        const char* what;
        QList<QVariantList> sheet;
        QStringList stored;  // empty: nothing to write
    };
    const QVariantList header = {"COICOP-ICP", "Level", "Description", "North", "South"};
    const QVariantList rice = {"01.1.1", 6, "Rice", 10, 20}, bread = {"01.1.2", 6, "Bread", 5, QVariant()};
    const Case cases[] = {
        {"as read", {header, rice, bread, QVariantList(5)}, {}},
        {"bread moved above rice",
         {header, bread, rice, QVariantList(5)},
         {"01.1.2|North|5", "01.1.1|North|10", "01.1.2|South|null", "01.1.1|South|20"}},
        {"the south before the north",
         {{"COICOP-ICP", "Level", "Description", "South", "North"},
          {"01.1.1", 6, "Rice", 20, 10},
          {"01.1.2", 6, "Bread", QVariant(), 5},
          QVariantList(5)},
         {"01.1.1|South|20", "01.1.2|South|null", "01.1.1|North|10", "01.1.2|North|5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine().SaveItemWeight(sheet(10)));
        const ItemWeightsRead read(ItemWeightRow::rowsOf(engine().GetItemWeight()));
        const QList<RecordWrite> writes =
            read.writes(ItemWeightRow::sheetRows(c.sheet), ItemWeightRow::rowsOf(engine().GetItemWeight()));
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(writes.isEmpty());
            continue;
        }
        ASSERT_FALSE(writes.isEmpty());
        EXPECT_TRUE(engine().changedSinceRead(writes).isEmpty());
        ASSERT_TRUE(engine().SaveItemWeight(c.sheet, &writes));
        EXPECT_EQ(stored(), c.stored);
    }
}

VAD_BOTH_KINDS(ItemWeightsReadTest);

}  // namespace
