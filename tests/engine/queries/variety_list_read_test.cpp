/*
 * Checks that saving a parent's whole variety list is refused when another user changed that list
 * after it was checked. For each case a list is stored and read, the chooser's rows are turned
 * into writes, and these are found unchanged; then the other user's change is made and the save is
 * run. The change has to come after the check, or changedSinceRead would report it before the
 * save's own check was put to use.
 */
#include "engine/queries/variety_list_read.h"
#include "tests/engine/queries/query_fixture.h"

namespace {

const QString Parent = QStringLiteral("11.01.11.1_01");

class VarietyListReadTest : public QueryTest {
protected:
    // Gives one text per row, code and description joined by a bar. Rows of other parents are left
    // out, so the case that adds one expects the same list as the case without a change.
    QStringList stored() {
        return rowTexts(QStringLiteral("SELECT vCode, vDesc FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode"),
                        {Parent});
    }
};

// A chooser's list saved over the parent's list once the user answered: what another user
// changed, added or deleted under the parent after that is refused, naming the code, and
// nothing is written; the list as the chooser shows it goes in otherwise.
TEST_P(VarietyListReadTest, ASaveRefusesWhatChangedUnderTheParentAfterItsRecordsWereChecked) {
    struct Case {
        const char* what;
        QString change;
        QVariantList params;
        QString refusal;  // empty: saved
    };
    // Code d is neither in the list read nor in the chooser's, yet its arrival must stop the save.
    // A code under another parent must not.
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"another parent's code added",
         QStringLiteral(
             "INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES ('X_01a', 'X_01', 'x', ?)"),
         {true},
         {}},
        {"a code added",
         QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES (?, ?, 'Theirs', ?)"),
         {Parent + 'd', Parent, true},
         "Variety code " + Parent + "d: added since it was read"},
        {"a description changed",
         QStringLiteral("UPDATE tblCountryVCode SET vDesc = 'Theirs' WHERE vCode = ?"),
         {Parent + 'b'},
         "Variety code " + Parent + "b: description: \"Brown\" when read, \"Theirs\" now"},
        {"a code deleted",
         QStringLiteral("DELETE FROM tblCountryVCode WHERE vCode = ?"),
         {Parent + 'a'},
         "Variety code " + Parent + "a: deleted since it was read"},
    };
    const QStringList before{Parent + "a|White", Parent + "b|Brown"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tblCountryVCode"));
        ASSERT_TRUE(engine().SaveVCodeToDB({Parent + 'a', Parent + 'b'}, {"White", "Brown"}, Parent, {true, true}));
        const VarietyListRead read(Parent, VarietyCode::rowsOf(engine().GetVCodeFromDB(Parent)));
        // The chooser's list: a renamed, b kept, c added.
        const QList<VarietyCode> rows{{Parent + 'a', "White, 1 kg", true},
                                      {Parent + 'b', "Brown", true},
                                      {Parent + 'c', "Red", false}};
        // The list is read a second time here, so the writes are made from the chooser's rows and
        // what is stored at the moment of asking, beside what was read at first.
        const QList<RecordWrite> writes = read.writes(rows, VarietyCode::rowsOf(engine().GetVCodeFromDB(Parent)));
        ASSERT_TRUE(engine().changedSinceRead(writes).isEmpty());
        if (!c.change.isEmpty())
            execAsAnotherUser(c.change, c.params);
        // Taken after the other user's change, since a refused save has to leave that change in
        // place.
        const QStringList storedBefore = stored();
        // Codes, descriptions and active marks are matched by position and have to say the same as
        // rows above, because the writes were built from those.
        const auto save = [&] {
            return engine().SaveVCodeToDB({Parent + 'a', Parent + 'b', Parent + 'c'}, {"White, 1 kg", "Brown", "Red"},
                                          Parent, {true, true, false}, &writes);
        };
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(save());
            EXPECT_EQ(stored(), (QStringList{Parent + "a|White, 1 kg", Parent + "b|Brown", Parent + "c|Red"}));
        } else {
            const AppError error = raised(save);
            EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
            // Just the end of the text is compared, where the record and its change are named.
            EXPECT_TRUE(error.description().endsWith(c.refusal)) << error.description().toStdString();
            EXPECT_EQ(stored(), storedBefore);
        }
    }
}

VAD_BOTH_KINDS(VarietyListReadTest);

}  // namespace
