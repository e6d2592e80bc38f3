/*
 * Crosses a table of window saves with a table of changes made in between, and checks that a save
 * whose variety or outlet has gone writes nothing. For each pair the tables are arranged afresh,
 * the window's reading builds its RecordWrite list, the change is made, then changedSinceRead is
 * asked and the save is run. Question and save have to agree: where the question reports gone
 * records, the save raises ChangedSinceRead and the tables stay as they were just before it. Where
 * the change does not touch what the save depends on, the save must go through and alter them.
 */
#include "engine/queries/basket_read.h"
#include "engine/queries/basket_save.h"
#include "tests/engine/store/basket_fixture.h"

#include <functional>

namespace {

const QString Beef = QStringLiteral("11.01.12.1_01");
// Built from Beef, so it has to stay below it: constants of one source file are initialised in the
// order they are declared.
const QString Stewing = Beef + QLatin1Char('c');
const QDate kBasketDate(2000, 1, 1);
const QDate kJuly(2002, 7, 1);
const QDate kAugust(2002, 8, 1);

// Outlet 1 with product Beef and its variety Stewing, each with a weight row, and
// Stewing's July price with a note; each window reads them, then another window renames
// or deletes Stewing or deletes the outlet, and the window saves.
class SavesUnderGoneRecordsTest : public BasketTest {
protected:
    // Runs from SetUp and again for each pair of the test, which empties the five tables first;
    // otherwise these rows would be inserted twice.
    void arrange() override {
        addOutlet(1, 5);
        addOutletWeight(1, 100);
        addProd(1, Beef, 1, 1);
        addProd(1, Stewing, 0, 1);
        addWeight(1, Beef, 10, 1);
        addWeight(1, Stewing, 10, 1);
        addPrice(1, Stewing, kJuly, 1.47, QStringLiteral("Actual"), QStringLiteral("shelf"));
        exec(QStringLiteral("UPDATE tblProd SET ProdNote = 'own brand' WHERE [Code] = ?"), {Stewing});
    }
    // Every row of the tables a save under the outlet may write.
    QStringList everyRow() {
        // The five tables are gathered as texts so that one comparison covers them, and the ORDER
        // BY clauses make equal contents give equal lists. The note columns ProdNote and
        // Value2_Flag are included, since the note saves would otherwise seem to change nothing.
        QStringList rows;
        rows << rowTexts(QStringLiteral("SELECT EstSN, EstID FROM tblEst ORDER BY EstSN"));
        rows << rowTexts(QStringLiteral("SELECT EstSN, [Date], EstWeight FROM tblEstWeight ORDER BY EstSN"));
        rows << rowTexts(QStringLiteral("SELECT EstSN, [Code], ProdSN, [Group], [Desc], ProdNote FROM tblProd ORDER "
                                        "BY EstSN, [Code]"));
        rows << rowTexts(
            QStringLiteral("SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]"));
        rows << rowTexts(QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag, Value2_Flag FROM tblPrice "
                                        "ORDER BY EstSN, [Code], [Date]"));
        return rows;
    }
};

// What a window does with what it read: the records it asks about first, then the save
// of them, whose own transaction checks them again.
struct WindowSave {
    const char* what;
    // Called before the change. It hands back the writes to ask about and a function that does the
    // save later. That function has to hold copies of what was read, as the locals of the reading
    // are gone by then; the engine is held by reference and must outlive it.
    std::function<std::pair<QList<RecordWrite>, std::function<void()>>(const ZOREngine&)> readThenSave;
    bool underVariety = true;  // else under the outlet alone
};

TEST_P(SavesUnderGoneRecordsTest, NothingIsWrittenUnderAVarietyOrOutletGoneSinceTheWindowRead) {
    const QString renamed = Beef + QLatin1Char('q');
    // The changes go through the engine with no RecordWrite passed along. An ASSERT inside one of
    // these lambdas leaves the lambda, not the test, so the steps after it still run.
    const std::pair<const char*, std::function<void(const ZOREngine&)>> changes[] = {
        {"nothing changed", [](const ZOREngine&) {}},
        {"variety renamed", [&](const ZOREngine& e) { ASSERT_TRUE(e.UpdateProdCode(1, Stewing, renamed)); }},
        {"variety deleted", [](const ZOREngine& e) { ASSERT_TRUE(e.DelProd(1, Stewing)); }},
        {"outlet deleted", [](const ZOREngine& e) { ASSERT_TRUE(e.DelEst(QStringLiteral("1"))); }},
    };
    const auto basket = [](const ZOREngine& e) {
        return BasketRead(1, e.GetProd(1), e.GetProdWtByOutlet(1), kBasketDate, e.GetEstWeight(1));
    };
    const auto price = [](const QDate& date, double value) {
        return [date, value](const ZOREngine& e) {
            const PricesRead read(e.GetProdAndPrice(1));
            // For August no price was read, so the write carries none. The variety's going must be
            // noticed all the same, or the new price would be stored under a code that no longer
            // exists.
            QList<RecordWrite> writes{read.write(1, Stewing, date, value, QStringLiteral("Actual"))};
            return std::pair{writes, std::function<void()>([&e, writes, date, value] {
                                 e.SavePrices({{Stewing, 1, date, value, QStringLiteral("Actual")}}, writes);
                             })};
        };
    };
    const auto note = [](int kind, const QDate& date) {
        return [kind, date](const ZOREngine& e) {
            // GetNotes gives the stored text back through this variable, and noteWrite keeps it as
            // the text that the new note is meant to replace.
            QString read;
            e.GetNotes(kind, 1, read, Stewing, date);
            QList<RecordWrite> writes{NotesStore::noteWrite(kind, 1, QStringLiteral("new"), read, Stewing, date)};
            return std::pair{writes, std::function<void()>([&e, writes, kind, date] {
                                 e.SaveNotes(kind, 1, QStringLiteral("new"), Stewing, date, &writes.first());
                             })};
        };
    };
    // The product window's Save of the variety's row: the parts its user changed.
    const auto productSave = [&](ProductParts parts) {
        return [&basket, parts](const ZOREngine& e) {
            ProductRow row;
            row.isVariety = true;
            row.code = Stewing;
            row.desc = QStringLiteral("Long grain");
            row.weight = 4;
            row.share = 0.4;
            row.estSN = 1;
            row.weightDate = kBasketDate;
            BasketSave save;
            save.estSN = 1;
            save.rows = {{row, parts}};
            // The list holds the record's write first and the weight's second, which is why the
            // parts are picked by position below. Just the parts being saved are put in checked: a
            // save of the weight alone asks nothing about the description.
            const QList<RecordWrite> writes = basket(e).rowWrites(row);
            if (parts.record)
                save.checked << writes.first();
            if (parts.weight)
                save.checked << writes.at(1);
            return std::pair{save.checked, std::function<void()>([&e, save] { e.SaveBasket(save); })};
        };
    };
    // The outlet weight entry sets underVariety to false: its record belongs to the outlet, so
    // renaming or deleting Stewing must not stop it, while deleting the outlet must.
    const WindowSave saves[] = {
        {"price input, new cell", price(kAugust, 3.33)},
        {"price input, stored cell", price(kJuly, 7.77)},
        {"product delete",
         [&](const ZOREngine& e) {
             QList<RecordWrite> writes{basket(e).rowDeletion(Stewing, true)};
             return std::pair{writes, std::function<void()>([&e, writes] { e.DelProd(1, Stewing, &writes.first()); })};
         }},
        {"product save, description and weight", productSave({true, true})},
        {"product save, description", productSave({true, false})},
        {"product save, weight", productSave({false, true})},
        {"product save, outlet weight",
         [&](const ZOREngine& e) {
             BasketSave save;
             save.estSN = 1;
             save.outletWeight = BasketSave::OutletWeight{55, kBasketDate, {}};
             save.checked = {basket(e).outletWeightWrite(55, kBasketDate)};
             return std::pair{save.checked, std::function<void()>([&e, save] { e.SaveBasket(save); })};
         },
         false},
        {"price history remove",
         [](const ZOREngine& e) {
             // The price row is named by outlet, code and date alone; no price read earlier is
             // passed in.
             QList<RecordWrite> writes{priceRowChange(1, Stewing, kJuly)};
             return std::pair{writes,
                              std::function<void()>([&e, writes] { e.DelObs(1, Stewing, kJuly, &writes.first()); })};
         }},
        {"price history date move",
         [](const ZOREngine& e) {
             // The date moves from July to August, where arrange stores no price, so the target
             // date is free when nothing else has changed.
             QList<RecordWrite> writes{priceRowChange(1, Stewing, kJuly)};
             return std::pair{writes, std::function<void()>([&e, writes] {
                                  e.UpdateObsDate(1, Stewing, kJuly, kAugust, &writes.first());
                              })};
         }},
        {"price note", note(NotesStore::PriceNote, kJuly)},
        {"product note", note(NotesStore::ProductNote, {})},
    };
    for (const WindowSave& save : saves)
        for (const auto& [change, changeIt] : changes) {
            SCOPED_TRACE(std::string(save.what) + ", " + change);
            // SetUp runs once for the whole test, not once per pair, so what the last pair left
            // behind is cleared here.
            exec(QStringLiteral("DELETE FROM tblEst"));
            for (const char* table : {"tblEstWeight", "tblProd", "tblProdWeight", "tblPrice"})
                exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            arrange();
            const ZOREngine e = engine();
            // The reading has to come before changeIt, so that the save works from what the window
            // saw and not from the changed rows.
            auto [writes, write] = save.readThenSave(e);
            changeIt(e);
            // Taken after the change, so that the change itself is not counted as something the
            // save wrote.
            const QStringList before = everyRow();
            const QList<ChangedRecord> asked = e.changedSinceRead(writes);
            const bool outletGone = QLatin1String(change) == QLatin1String("outlet deleted");
            // Taken by the unchanged pair of each save, and for the outlet weight also by the
            // renamed and the deleted variety.
            if (QLatin1String(change) == QLatin1String("nothing changed") || (!save.underVariety && !outletGone)) {
                EXPECT_TRUE(asked.isEmpty());
                write();
                // Shows that the save does write when it may; without this, a save that did
                // nothing would also pass the check for untouched tables further down.
                EXPECT_NE(everyRow(), before);
                continue;
            }
            // The window's question offers no Yes: no record asked about may be written over.
            ASSERT_FALSE(asked.isEmpty());
            for (const ChangedRecord& record : asked)
                EXPECT_TRUE(record.gone) << record.describe().toStdString();
            // The save is run although the question has already said no, because the check in its
            // own transaction has to refuse as well.
            const AppError error = raised(write);
            EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead) << error.description().toStdString();
            EXPECT_EQ(everyRow(), before);
        }
}

VAD_BOTH_KINDS(SavesUnderGoneRecordsTest);

}  // namespace
