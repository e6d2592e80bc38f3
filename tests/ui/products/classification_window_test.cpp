/*
 * Tests the window that lists the product classification from tblICPSPD, against a test database
 * and with simulated clicks and keys. Tests either fill a seven-entry classification with exact
 * expected lists or use the larger one already in the database. A picker is opened from a product
 * row, from the menu for review, or for a variety's parent, and that purpose decides what a pick
 * does. Picks from a product row change the grid first; the tests then press the product window's
 * Save and count rows in the tables. A later opening reuses the open picker, so purpose and key
 * words carry over within a test.
 */
#include "platform/ui/flex_grid.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/products/product_screen.h"
#include "ui/products/classification_window.h"
#include "ui/products/code_system_dialog.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/cell_note_window.h"
#include "ui/shared/grid_menus.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Shown when the picked row is a node and not a level-7 description. A node such as "01.1.1" at
// level 5 has no description part, so no full product code can be built from it.
const QString kLevelMessage = QStringLiteral("Invalid COICOP-ICP Code, Please select at 7 digit level!");
const QString kRiceNote = QStringLiteral("Includes all kinds of rice, sold loose or packed.");
const QString P = QStringLiteral("11.01.11.1_02");

FlexGrid* listOf(const ClassificationWindow* window) { return child<FlexGrid>(window, "vsfg"); }

// Starts at row 1 because row 0 is the heading. A grid with nothing listed has rows() == 1 and
// gives an empty list.
QStringList column(const FlexGrid* grid, int col) {
    QStringList cells;
    for (int r = 1; r < grid->rows(); ++r)
        cells << grid->text(r, col);
    return cells;
}

// The level is needed beside the code because a description shows just its last part, such as
// "02". That part repeats from node to node, and the first match from the top wins; use pickUnder
// when a certain node is meant. The -1 for no match fails the callers' check for a row above 0,
// which also rules out the heading.
int rowOfCode(const FlexGrid* grid, const QString& code, const QString& level) {
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->text(r, ClassificationCol::Code) == code && grid->text(r, ClassificationCol::Level) == level)
            return r;
    return -1;
}

}  // namespace

// The fixture drives the windows through their widgets and takes the database, frame and message
// log from ProductScreen. The ASSERT checks inside its void helpers end just the helper, so a test
// goes on after a failed pick and may report further failures that follow from it.
class ClassificationTest : public ProductScreen {
protected:
    // A classification of a few entries, codes beginning with "01".
    void smallClassification() {
        // The table is emptied first, so the lists and the record count in the tests come from the
        // entries below alone.
        exec(QStringLiteral("DELETE FROM tblICPSPD"));
        const QString insert = QStringLiteral(
            "INSERT INTO tblICPSPD (ID, OCode, CCode, Digit, OTitle, ONote, CTitle, CNote, SPD, STitle) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // A null string with a type, so the column is stored as NULL. That differs from the empty
        // codes of entry 5, which are real empty strings.
        const QVariant none(QMetaType::fromType<QString>());
        const QList<QVariantList> rows = {
            {1, "01.1.1", "01.1.1", 5, "Bread and cereals", none, "Bread", none, none, none},
            {2, "01.1.1.1", "01.1.1.1", 6, "Rice", "A note on rice", "Rice", "COICOP note", "01", "Long-grain rice"},
            {3, "01.1.1.1_02", "01.1.1.1x", 7, "Basmati", none, "Rice", none, "02", "Basmati rice"},
            {4, "01.1.1.1_03", "01.1.1.1", 7, "Parboiled", none, "Rice", none, none, "Parboiled"},
            {5, "", "", 3, "No code", none, "", none, none, none},
            {6, "01.1.1.2", "01.1.1.2", 6, "Flours", none, "Flours", none, none, none},
            {7, "02.1", "02.1", 2, "Alcoholic beverages", none, "Alcohol", none, none, none},
        };
        for (const QVariantList& row : rows)
            exec(insert, row);
    }
    // When a picker is already open, this returns that same window turned into a review, and its
    // link to a product row no longer applies.
    ClassificationWindow* review() { return ClassificationWindow::OpenForReview(ctx, *frame); }
    // The picker opened by the code button of a row of the product window.
    ClassificationWindow* pickerFor(ProductWindow* window, int row) {
        // The click goes through the grid, so the picker remembers this window and row as the
        // target of the pick. Callers that go on to use the result check it for null first, or let
        // the pick fail.
        click(gridOf(window), row, ProductCol::Code, Qt::LeftButton, 5);
        return ClassificationWindow::openInstance<ClassificationWindow>();
    }
    // The description listed under a level-6 node, by its own code.
    void pickUnder(ClassificationWindow* picker, const QString& node, const QString& code) {
        const FlexGrid* list = listOf(picker);
        int row = rowOfCode(list, node, QStringLiteral("6"));
        ASSERT_GT(row, 0) << node.toStdString();
        // Steps down from the node and stops at the wanted description. Each row passed on the way
        // must be level 7: without that check the walk would cross into the next node and pick a
        // description with the same short code there. The check after the loop catches running off
        // the end of the list.
        while (++row < list->rows() && list->text(row, ClassificationCol::Code) != code)
            ASSERT_EQ(list->text(row, ClassificationCol::Level), QStringLiteral("7")) << node.toStdString();
        ASSERT_LT(row, list->rows());
        doubleClick(listOf(picker), row, ClassificationCol::Title);
    }
    void pick(ClassificationWindow* picker, const QString& code, const QString& level = QStringLiteral("7")) {
        const int row = rowOfCode(listOf(picker), code, level);
        ASSERT_GT(row, 0) << code.toStdString();
        doubleClick(listOf(picker), row, ClassificationCol::Title);
    }
};

TEST_P(ClassificationTest, TheTreeHasNodesAndDescriptionsWithTheirNotes) {
    smallClassification();
    ClassificationWindow* window = review();
    const FlexGrid* grid = listOf(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Select a Product Code"));
    // Row numbers used below follow from this order: 1 is "01.1.1", 2 the rice node, 3 and 4 its
    // descriptions, 5 the flours and 6 the beverages.
    EXPECT_EQ(column(grid, ClassificationCol::Code),
              (QStringList{"01.1.1", "01.1.1.1", "01", "02", "01.1.1.2", "02.1"}));
    // The description in row 3 has an empty COICOP cell, as it comes from the rice entry whose
    // CCode already stands in the node's row. The one in row 4 has an entry of its own and shows
    // that entry's CCode.
    EXPECT_EQ(column(grid, ClassificationCol::Coicop),
              (QStringList{"01.1.1", "01.1.1.1", "", "01.1.1.1x", "01.1.1.2", "02.1"}));
    EXPECT_EQ(column(grid, ClassificationCol::Level), (QStringList{"5", "6", "7", "7", "6", "2"}));
    EXPECT_EQ(column(grid, ClassificationCol::Title), (QStringList{"Bread and cereals", "Rice", "Long-grain rice",
                                                                   "Basmati rice", "Flours", "Alcoholic beverages"}));
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(),
              QStringLiteral("COICOP-ICP Product Classification, generating 6 Records."));
    // Nodes are subtotal rows and descriptions are not, while both carry their level as outline
    // level. With 6 for the node and 7 for the description, the description folds under the node.
    EXPECT_TRUE(grid->isSubtotal(2));
    EXPECT_EQ(grid->rowOutlineLevel(2), 6);
    EXPECT_FALSE(grid->isSubtotal(3));
    EXPECT_EQ(grid->rowOutlineLevel(3), 7);
    // Level-6 nodes are grey across the row, checked at rice in column 0 and at flours in column
    // 3. The level-5 row has no colour of its own.
    EXPECT_EQ(grid->cellBackColor(2, 0), ProductLooks::lightGrey());
    EXPECT_EQ(grid->cellBackColor(5, 3), ProductLooks::lightGrey());
    EXPECT_FALSE(grid->cellBackColor(1, 0).isValid());
    // The notes travel as cell data: ONote in column 3 and CNote in column 1, with a picture in
    // the title cell as the sign that a note exists. An entry with a NULL note leaves the data
    // invalid, as in row 1, so code reading it must allow for that.
    EXPECT_EQ(grid->cellData(2, 3).toString(), QStringLiteral("A note on rice"));
    EXPECT_EQ(grid->cellData(2, 1).toString(), QStringLiteral("COICOP note"));
    EXPECT_FALSE(grid->cellPicture(2, ClassificationCol::Title).isNull());
    EXPECT_FALSE(grid->cellData(1, 3).isValid());
}

TEST_P(ClassificationTest, DigitsSearchByCodeAndWordsByTitle) {
    smallClassification();
    ClassificationWindow* window = review();
    QLineEdit* search = child<QLineEdit>(window, "txtSearchProd");
    search->setText(QStringLiteral("01"));
    clickButton(window, "cmdSearch");
    // The first code beginning with 01 and what lies below it, up to the next entry of
    // its level or above.
    EXPECT_EQ(column(listOf(window), 0), (QStringList{"01.1.1", "01.1.1.1", "01", "02"}));
    // A search by code leaves the purpose as it was, while the search by word below changes it to
    // Search. The test checks the purpose after each one because later listings depend on it.
    EXPECT_EQ(window->purpose(), ClassificationWindow::Purpose::Review);
    search->setText(QStringLiteral("rice"));
    clickButton(window, "cmdSearch");
    // Case does not matter, since "rice" finds "Rice". The level-5 node above the match is left
    // out.
    EXPECT_EQ(column(listOf(window), 0), (QStringList{"01.1.1.1", "01", "02"}));
    EXPECT_EQ(window->purpose(), ClassificationWindow::Purpose::Search);
    // Blanks alone count as no key word: the user gets the message and no search is expected.
    search->setText(QStringLiteral("  "));
    clickButton(window, "cmdSearch");
    EXPECT_EQ(lastBox(), QStringLiteral("Please provide the key word for search!"));
    // List All empties the key words and lists the entries the search left out.
    clickButton(window, "cmdListAll");
    EXPECT_TRUE(search->text().isEmpty());
    const QStringList all = column(listOf(window), 0);
    for (const char* code : {"01.1.1", "01.1.1.1", "01.1.1.2", "02.1"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(code))) << code << " in " << all.join(' ').toStdString();
}

TEST_P(ClassificationTest, ASearchThatFindsRowsShowsTheHiddenListAgain) {
    ClassificationWindow* window = review();
    QLineEdit* search = child<QLineEdit>(window, "txtSearchProd");
    search->setText(QStringLiteral("no such words"));
    clickButton(window, "cmdSearch");  // a word: the picker now searches
    EXPECT_EQ(child<QGroupBox>(window, "Frame2")->title(), QStringLiteral("Nothing has been found in the database"));
    EXPECT_EQ(listOf(window)->rows(), 1);
    // The steps depend on each other. The word search has set the purpose to Search and its words
    // are still in the box, so listing now searches for them again, finds nothing, reports it and
    // hides the list. The next search that finds rows must then make the list visible, or the user
    // would see an empty window.
    window->ListAll(QStringLiteral("ICPSPD"));
    EXPECT_EQ(lastBox(), QStringLiteral("No record has been found for this key word"));
    EXPECT_FALSE(listOf(window)->isVisible());
    search->setText(QStringLiteral("Rice"));
    clickButton(window, "cmdSearch");
    EXPECT_TRUE(listOf(window)->isVisible());
    EXPECT_GT(listOf(window)->rows(), 1);
}

TEST_P(ClassificationTest, APickOnARowWithoutCodeFillsItWithoutTheDatabase) {
    smallClassification();
    ProductWindow* window = open(1);
    window->cmdAddProd_Click();
    FlexGrid* grid = gridOf(window);
    // The added product is the last row and has no code yet, so the pick has nothing stored to
    // rename.
    const int row = grid->rows() - 1;
    ClassificationWindow* picker = pickerFor(window, row);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->purpose(), ClassificationWindow::Purpose::ProductGrid);
    // A refused pick leaves the row untouched and the picker usable, which the second pick below
    // depends on.
    pick(picker, QStringLiteral("01.1.1"), QStringLiteral("5"));
    EXPECT_EQ(lastBox(), kLevelMessage);
    EXPECT_TRUE(grid->text(row, ProductCol::Code).isEmpty());
    pick(picker, QStringLiteral("02"));
    EXPECT_EQ(grid->text(row, ProductCol::Code), QStringLiteral("01.1.1.1_02"));
    EXPECT_EQ(grid->text(row, ProductCol::Desc), QStringLiteral("Rice/Basmati rice"));
    EXPECT_EQ(grid->cellBackColor(row, 4), ProductLooks::yellow());
    EXPECT_EQ(grid->cellForeColor(row, 1), ProductLooks::red());
    EXPECT_EQ(stored(1, QStringLiteral("01.1.1.1_02")), 0);
    EXPECT_TRUE(picker->isHidden());
}

// A code search lists a description alone, without its node: the pick gives its own
// code and its own node's title all the same.
TEST_P(ClassificationTest, ADescriptionListedWithoutItsNodeGivesItsOwnCode) {
    smallClassification();
    ProductWindow* window = open(1);
    ClassificationWindow* picker = pickerFor(window, 1);
    QTest::keyClicks(child<QLineEdit>(picker, "txtSearchProd"), QStringLiteral("01.1.1.1_02"));
    clickButton(picker, "cmdSearch");
    // With the node's row absent, code and title cannot be taken from the rows above the pick.
    // They have to come from the entry itself, which is what the checks below prove.
    ASSERT_EQ(column(listOf(picker), 0), (QStringList{"02"}));
    pick(picker, QStringLiteral("02"));
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(gridOf(window)->text(1, ProductCol::Code), QStringLiteral("01.1.1.1_02"));
    EXPECT_EQ(gridOf(window)->text(1, ProductCol::Desc), QStringLiteral("Rice/Basmati rice"));
}

// The key words as a person types them into the picker opened from a product row, with
// blanks around, and Enter: the blanks are no part of the code or the word searched.
TEST_P(ClassificationTest, KeyWordsTypedWithBlanksAroundFindWhatTheyFindWithout) {
    smallClassification();
    ProductWindow* window = open(1);
    // Focus and typed keys need an active window. The product window is active for the click that
    // opens the picker, then the picker is made active so that its search box can take the focus.
    QApplication::setActiveWindow(window);
    ClassificationWindow* picker = pickerFor(window, 1);
    ASSERT_NE(picker, nullptr);
    QApplication::setActiveWindow(picker);
    QLineEdit* search = child<QLineEdit>(picker, "txtSearchProd");
    // "basmati" occurs in one entry only, yet the node and both its descriptions are expected: a
    // word found in one description lists the whole group. A full code lists its description
    // alone.
    const struct {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"rice ", {"01.1.1.1", "01", "02"}},
        {"  basmati  ", {"01.1.1.1", "01", "02"}},
        {"01.1.1.1_02 ", {"02"}},
        {" 01.1.1.1_02", {"02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + '"');
        // Click, select all, type: the new words replace those of the case before, since typing
        // alone would add to them. Keys go to whichever widget has the focus, so a window that
        // moved the focus away would fail here.
        QTest::mouseClick(search, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), search);
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
        EXPECT_EQ(column(listOf(picker), ClassificationCol::Code), c.listed);
        program.clear();
    }

    // Left typed in the box, the words are what the variety chooser's "..." lists by.
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rice "));
    // The handler is set up before SelectVariety opens the modal chooser, because the test's own
    // code does not go on until that chooser is closed. It presses the "..." button, which lists
    // in the picker, and then cancels, so the code and description handed in are not used.
    whenModal<VarietyPicker>([](VarietyPicker* chooser) {
        QTest::mouseClick(child<QPushButton>(chooser, "cmdSelect"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(chooser, "cmdCancel"), Qt::LeftButton);
    });
    QString code, desc;
    SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame));
    // The picker opened for a product row is used again and now serves the variety chooser. A pick
    // after this would no longer go to the product window.
    EXPECT_EQ(picker->purpose(), ClassificationWindow::Purpose::VarietyParent);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_TRUE(listOf(picker)->isVisible());
    EXPECT_EQ(column(listOf(picker), ClassificationCol::Code), (QStringList{"01.1.1.1", "01", "02"}));
}

// A word search lists a description under a node not its own: "Beef stew with rice", a
// restaurant meal, follows the rice node's descriptions. Picked and saved, the new
// product takes the meal's own code and its own node's title.
TEST_P(ClassificationTest, ADescriptionListedUnderAnotherNodeIsSavedWithItsOwnCode) {
    const QString own = QStringLiteral("11.11.11.1_04");
    const QString ownDesc = QStringLiteral("Restaurants, cafes and the like/Beef stew with rice");
    const QString underRice = QStringLiteral("11.01.11.1_04");
    // The outlet must not hold the code beforehand, or the count after Save would prove nothing.
    ASSERT_EQ(stored(1, own), 0);
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    QTest::mouseClick(child<QPushButton>(window, "cmdAddProd"), Qt::LeftButton);
    const int row = grid->rows() - 1;
    ASSERT_TRUE(grid->text(row, ProductCol::Code).isEmpty());
    ClassificationWindow* picker = pickerFor(window, row);
    ASSERT_NE(picker, nullptr);
    QTest::keyClicks(child<QLineEdit>(picker, "txtSearchProd"), QStringLiteral("rice"));
    clickButton(picker, "cmdSearch");
    const FlexGrid* list = listOf(picker);
    int stew = -1;
    for (int r = 1; r < list->rows(); ++r)
        if (list->text(r, ClassificationCol::Title) == QLatin1String("Beef stew with rice"))
            stew = r;
    ASSERT_GT(stew, 0);
    // Walks up to the nearest level-6 row, the node the meal appears to belong to. The assertion
    // that this is the rice node keeps the test meaningful: if the list were ordered otherwise,
    // the wrong code could not arise and the test would pass for nothing.
    int node = stew;
    while (node > 0 && list->text(node, ClassificationCol::Level) != QLatin1String("6"))
        --node;
    ASSERT_GT(node, 0);
    ASSERT_EQ(list->text(node, ClassificationCol::Code), QStringLiteral("11.01.11.1"));
    doubleClick(listOf(picker), stew, ClassificationCol::Title);
    EXPECT_EQ(grid->text(row, ProductCol::Code), own);
    EXPECT_EQ(grid->text(row, ProductCol::Desc), ownDesc);

    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    // A Save that was refused or cancelled would leave the changes pending, so this is checked
    // before the tables. The messages shown meanwhile are printed if it fails.
    EXPECT_FALSE(window->hasUnsavedChanges()) << program.texts().join('|').toStdString();
    EXPECT_GT(stored(1, own), 0);
    EXPECT_EQ(stored(1, underRice), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = 1 AND [Code] = ?"), {own}), ownDesc);
}

// A pick shows the new codes of a stored product and its varieties at once; the
// database keeps the stored ones until the product window's own Save.
TEST_P(ClassificationTest, APickOnAStoredProductRenamesItWithItsVarietiesWhenSaved) {
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    // The rows of the product and its two varieties are added up, so the same total must turn up
    // under the new codes after Save. A row lost or doubled on the way changes the sum.
    const int storedRows = stored(1, P) + stored(1, P + 'a') + stored(1, P + 'b');
    ASSERT_GT(storedRows, 0);
    pick(pickerFor(window, 1), QStringLiteral("01"));  // the first: long-grain white rice
    const QString renamed = QStringLiteral("11.01.11.1_01");
    EXPECT_EQ(codes(grid).mid(0, 3), (QStringList{renamed, renamed + 'a', renamed + 'b'}));
    EXPECT_EQ(grid->text(1, ProductCol::Desc), QStringLiteral("Rice/Long-grain white rice, 1 kg"));
    EXPECT_EQ(grid->cellBackColor(2, 3), ProductLooks::yellow());
    EXPECT_EQ(stored(1, P) + stored(1, P + 'a') + stored(1, P + 'b'), storedRows);
    EXPECT_EQ(stored(1, renamed) + stored(1, renamed + 'a') + stored(1, renamed + 'b'), 0);
    EXPECT_TRUE(window->hasUnsavedChanges());
    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_FALSE(window->hasUnsavedChanges()) << program.texts().join('|').toStdString();
    EXPECT_EQ(stored(1, P) + stored(1, P + 'a') + stored(1, P + 'b'), 0);
    EXPECT_EQ(stored(1, renamed) + stored(1, renamed + 'a') + stored(1, renamed + 'b'), storedRows);
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = 1 AND [Code] = ?"), {renamed}),
              QStringLiteral("Rice/Long-grain white rice, 1 kg"));
}

// The picker's "Select" applies the code under the pointer, not the one selected before,
// and nothing is renamed in the database until the product window is saved: its product,
// varieties and their prices then go under the new codes.
TEST_P(ClassificationTest, SelectAppliesTheCodeUnderThePointerAndSaveRenames) {
    ProductWindow* window = open(1);
    QApplication::setActiveWindow(window);
    FlexGrid* grid = gridOf(window);
    ASSERT_EQ(grid->text(1, ProductCol::Code), P);
    const QString maize = QStringLiteral("11.01.11.2_02");
    // Prices are counted by code in outlet 1, so the count taken before the pick can be compared
    // with the one under the new code after Save.
    const auto prices = [this](const QString& code) {
        return count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = 1 AND [Code] = ?"), {code});
    };
    const int pricesOfA = prices(P + 'a');
    ASSERT_GT(pricesOfA, 0);
    ClassificationWindow* picker = pickerFor(window, 1);
    ASSERT_NE(picker, nullptr);
    FlexGrid* list = listOf(picker);
    int basmati = -1;
    int maizeMeal = -1;
    for (int r = 1; r < list->rows(); ++r) {
        if (list->text(r, ClassificationCol::Title) == QLatin1String("Basmati rice, 1 kg"))
            basmati = r;
        if (list->text(r, ClassificationCol::Title) == QLatin1String("Maize meal, 1 kg"))
            maizeMeal = r;
    }
    ASSERT_GT(basmati, 0);
    ASSERT_GT(maizeMeal, 0);
    ASSERT_EQ(list->text(maizeMeal, ClassificationCol::Code), QStringLiteral("02"));
    ClickRow(*list, basmati);
    ChooseMenuItem(RightClickCell(*list, maizeMeal, ClassificationCol::Title), "mnuSelect");
    EXPECT_EQ(codes(grid).mid(0, 3), (QStringList{maize, maize + 'a', maize + 'b'}));
    EXPECT_EQ(grid->text(1, ProductCol::Desc), QStringLiteral("Flours and other cereals/Maize meal, 1 kg"));
    // Nothing renamed yet.
    EXPECT_EQ(stored(1, maize) + stored(1, maize + 'a') + stored(1, maize + 'b'), 0);
    EXPECT_EQ(prices(P + 'a'), pricesOfA);

    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_EQ(stored(1, P) + stored(1, P + 'a') + stored(1, P + 'b'), 0);
    EXPECT_EQ(prices(maize + 'a'), pricesOfA);
    // Lists all codes of the new family, so an extra or missing variety shows as well, which
    // counts for known codes would miss.
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1 AND [Code] LIKE ? ORDER BY [Code]"),
                       {maize + '%'}),
              (QStringList{maize, maize + 'a', maize + 'b'}));
}

// A code picked for a stored product goes to the database with the window's Save: the
// product, its varieties, their prices and weights under the new codes. What another
// window on the outlet saved meanwhile under the stored codes is named first: No shows
// what is stored, Yes writes the window's rows over it under the new codes. A Save
// after that has nothing to ask.
TEST_P(ClassificationTest, APickedCodeIsSavedAskingOnlyAboutWhatAnotherWindowSaved) {
    const QString N = QStringLiteral("11.01.11.1_01");  // long-grain white rice, the first "01"
    // Gives the row counts of a code in the three tables as one string, in the order product,
    // prices, weights. "0,0,0" means that nothing at all is held under the code.
    const auto held = [this](int estSN, const QString& code) {
        QStringList rows;
        for (const char* table : {"tblProd", "tblPrice", "tblProdWeight"})
            rows << QString::number(
                count(QLatin1String(table), QStringLiteral("EstSN = ? AND [Code] = ?"), {estSN, code}));
        return rows.join(',');
    };
    const auto desc = [this](int estSN, const QString& code) {
        return scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = ? AND [Code] = ?"), {estSN, code})
            .toString();
    };
    const auto share = [this](int estSN, const QString& code) {
        return scalar(QStringLiteral("SELECT Share FROM tblProdWeight WHERE EstSN = ? AND [Code] = ? AND [Date] = ?"),
                      {estSN, code, QDate(2000, 1, 1)})
            .toDouble();
    };
    // Each case names an outlet, what the second window changes there and the answer to give. A
    // case without an answer button expects no question. Each uses an outlet of its own, so the
    // renaming done by one case cannot disturb the next.
    struct Case {
        const char* what;
        int estSN;
        QChar variety;  // of the row the other window changes; none: it changes nothing
        int col;
        QString typed;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"nothing else changed", 1, {}, 0, {}, QMessageBox::NoButton},
        {"a description, No", 11, 'a', ProductCol::Desc, QStringLiteral("Riverbend, 2 kg"), QMessageBox::No},
        // The weight rows are no change of this window's: neither asked about nor written.
        {"a share", 16, 'b', ProductCol::Share, QStringLiteral("0.25"), QMessageBox::NoButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both windows read the outlet before either writes. The first thus holds values that are
        // out of date once the second has saved, which is the conflict under test.
        ProductWindow* mine = open(c.estSN);
        ProductWindow* theirs = open(c.estSN);
        FlexGrid* grid = gridOf(mine);
        ASSERT_EQ(grid->text(1, ProductCol::Code), P);
        QStringList before;  // the product's codes, from the grid: the product and its varieties
        // Relies on varieties standing directly below their product: the loop ends at the first
        // row whose code does not begin with P. The lists before and after stay in step, with
        // index 0 the product and index 1 its first variety.
        for (int r = 1; r < grid->rows() && grid->text(r, 1).startsWith(P); ++r)
            before << grid->text(r, 1);
        ASSERT_GE(before.size(), 3);
        QStringList after = before;
        after.replaceInStrings(P, N);
        // Recorded before any change, since afterwards the old codes are gone and there would be
        // nothing to compare with.
        QStringList heldBefore;
        QStringList descsBefore;
        QList<double> sharesBefore;
        for (const QString& code : before) {
            heldBefore << held(c.estSN, code);
            descsBefore << desc(c.estSN, code);
            sharesBefore << share(c.estSN, code);
        }
        const QString changed = P + c.variety;
        QString named;
        // Built before the other window saves, so the "when read" part is the old description and
        // the "now" part is the one typed there. For the share case it stays empty, and an empty
        // text means that no question is expected.
        if (c.col == ProductCol::Desc)
            named = "- Variety " + changed + ": description: \"" + desc(c.estSN, changed) + "\" when read, \"" +
                    c.typed + "\" now";

        // The pick comes before the other window's Save, so the first window already has unsaved
        // codes when the stored rows change under it.
        pick(pickerFor(mine, 1), QStringLiteral("01"));
        ASSERT_EQ(codes(grid).mid(0, after.size()), after);
        if (!c.variety.isNull()) {
            type(gridOf(theirs), rowOf(gridOf(theirs), changed), c.col, c.typed);
            // The log is cleared so that only the other window's Save is judged. It must succeed
            // without a question, or the conflict was never set up.
            program.clear();
            QTest::mouseClick(child<QPushButton>(theirs, "cmdSaveProd"), Qt::LeftButton);
            ASSERT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
        }

        program.clear();
        program.answers = {c.answer};
        QTest::mouseClick(child<QPushButton>(mine, "cmdSaveProd"), Qt::LeftButton);
        if (named.isEmpty()) {
            EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(program.boxes.size(), 1) << program.texts().join('|').toStdString();
            EXPECT_TRUE(program.boxes[0].text.contains(named))
                << program.boxes[0].text.toStdString() << "\nwithout: " << named.toStdString();
        }
        if (c.answer == QMessageBox::No) {
            // Nothing renamed or written; the window shows the stored rows and codes.
            EXPECT_EQ(codes(grid).mid(0, before.size()), before);
            EXPECT_EQ(grid->text(rowOf(grid, changed), c.col), c.typed);
            // After No, each old code has the same row counts as at the start and each new code
            // has none, so no part of the rename was carried out.
            for (int i = 0; i < before.size(); ++i) {
                EXPECT_EQ(held(c.estSN, before[i]), heldBefore[i]) << before[i].toStdString();
                EXPECT_EQ(held(c.estSN, after[i]), "0,0,0") << after[i].toStdString();
            }
            EXPECT_EQ(desc(c.estSN, changed), c.typed);
            EXPECT_FALSE(mine->hasUnsavedChanges());
        } else {
            // Every row under its new code, with what this window shows.
            EXPECT_FALSE(mine->hasUnsavedChanges()) << program.texts().join('|').toStdString();
            for (int i = 0; i < before.size(); ++i) {
                SCOPED_TRACE(after[i].toStdString());
                EXPECT_EQ(held(c.estSN, before[i]), "0,0,0");
                EXPECT_EQ(held(c.estSN, after[i]), heldBefore[i]);
                // The product takes the title of the picked entry, while the varieties keep the
                // descriptions they had.
                EXPECT_EQ(desc(c.estSN, after[i]),
                          i == 0 ? QStringLiteral("Rice/Long-grain white rice, 1 kg") : descsBefore[i]);
                // The share the other window stored, 0.25 for variety 'b', must arrive under the
                // new code and not be replaced by the older value this window read. All other
                // shares are as recorded.
                EXPECT_DOUBLE_EQ(share(c.estSN, after[i]), c.col == ProductCol::Share && before[i] == changed
                                                               ? c.typed.toDouble()
                                                               : sharesBefore[i]);
            }
            // The window holds what it wrote: its next Save asks nothing.
            type(grid, 2, ProductCol::Desc, QStringLiteral("Second save"));
            program.clear();
            QTest::mouseClick(child<QPushButton>(mine, "cmdSaveProd"), Qt::LeftButton);
            EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
            EXPECT_EQ(desc(c.estSN, after[1]), QStringLiteral("Second save"));
        }
        // Both windows are closed before the next case opens its pair.
        mine->close();
        theirs->close();
    }
}

// Codes picked for two products of an outlet, the first taking the code the second gives
// up: one Save stores both, each row under the code the window shows.
TEST_P(ClassificationTest, ACodeThatAnotherPickGivesUpIsSavedWithIt) {
    const QString X = QStringLiteral("11.01.14.2_01");  // powdered milk, with three varieties
    const QString Z = QStringLiteral("11.01.11.1_03");  // parboiled rice, free in the outlet
    ProductWindow* window = open(1);
    FlexGrid* grid = gridOf(window);
    const int milk = rowOf(grid, X);
    ASSERT_GT(milk, 1);
    // Counts the stored rows of a product and then of each variety letter. family(P, 2) covers P,
    // P + 'a' and P + 'b' and gives three numbers; i - 1 makes the first variety 'a'.
    const auto family = [this](const QString& code, int varieties) {
        QStringList held;
        for (int i = 0; i <= varieties; ++i)
            held << QString::number(stored(1, i == 0 ? code : code + QChar('a' + i - 1)));
        return held.join(',');
    };
    const QString rice = family(P, 2);
    const QString milkRows = family(X, 3);
    // The third code must be free, so that all rows found there after Save can only have come from
    // the milk.
    ASSERT_EQ(family(Z, 3), "0,0,0,0");
    // The milk moves first and gives up its code, then the rice takes it. pickUnder is needed here
    // because "01" and "03" occur under several nodes.
    pickUnder(pickerFor(window, milk), QStringLiteral("11.01.11.1"), QStringLiteral("03"));
    pickUnder(pickerFor(window, 1), QStringLiteral("11.01.14.2"), QStringLiteral("01"));
    ASSERT_EQ(codes(grid).mid(0, 3), (QStringList{X, X + 'a', X + 'b'}));
    ASSERT_EQ(grid->text(milk, ProductCol::Code), Z);

    program.clear();
    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_EQ(family(P, 2), "0,0,0");
    // If the rice rows were moved before the milk rows had left, both families would meet under X.
    // Equal counts on both sides show that they stayed apart.
    EXPECT_EQ(family(X, 2), rice);
    // The milk had three varieties and the rice has two, so X + 'c' must be empty. A row left
    // there would be a milk variety that has become part of the rice.
    EXPECT_EQ(stored(1, X + 'c'), 0);
    EXPECT_EQ(family(Z, 3), milkRows);
}

TEST_P(ClassificationTest, ThePickGoesToTheWindowAndRowThatOpenedThePicker) {
    ProductWindow* first = open(1);
    ProductWindow* second = open(11);  // the same product in another outlet
    ClassificationWindow* picker = pickerFor(first, 1);
    // The other window is made the active one, so a picker that asked the frame for its target at
    // the time of the pick would change the wrong outlet.
    frame->active = second;
    pick(picker, QStringLiteral("01"));
    EXPECT_EQ(gridOf(first)->text(1, ProductCol::Code), QStringLiteral("11.01.11.1_01"));
    EXPECT_EQ(gridOf(second)->text(1, ProductCol::Code), P);
    QTest::mouseClick(child<QPushButton>(first, "cmdSaveProd"), Qt::LeftButton);
    // Both outlets store the same code. Saving the first may rename it there only, and the second
    // keeps its rows.
    EXPECT_GT(stored(11, P), 0);
    EXPECT_EQ(stored(1, P), 0);
}

TEST_P(ClassificationTest, APickerOpenedForReviewOrLeftByItsOpenerAppliesNothing) {
    smallClassification();
    ProductWindow* window = open(1);
    ClassificationWindow* picker = pickerFor(window, 1);
    // The menu makes it a review: a pick applies nothing and the picker stays.
    EXPECT_EQ(review(), picker);
    pick(picker, QStringLiteral("02"));
    EXPECT_EQ(gridOf(window)->text(1, ProductCol::Code), P);
    EXPECT_TRUE(picker->isVisible());

    // Opened from the row again, the picker would apply a pick once more. Closing the window then
    // takes its target away, so this part tests a different reason for doing nothing than the
    // review above.
    pickerFor(window, 1);
    window->close();
    ASSERT_TRUE(window->isClosing());
    pick(picker, QStringLiteral("02"));
    EXPECT_EQ(gridOf(window)->text(1, ProductCol::Code), P);
    EXPECT_GT(stored(1, P), 0);
    EXPECT_TRUE(picker->isVisible());
}

TEST_P(ClassificationTest, ThePickForAVarietyParentOpensANewChooser) {
    smallClassification();
    ClassificationWindow* picker = ClassificationWindow::ListForVarietyParent(ctx, *frame);
    QString parent;
    // The handler is in place before the pick, because the pick itself opens the chooser. It
    // copies the parent code out, as the chooser is closed by the time the test compares it. The
    // grid has its heading only: no varieties are listed for this parent.
    whenModal<VarietyPicker>([&parent](VarietyPicker* chooser) {
        parent = child<QLineEdit>(chooser, "txtParentCode")->text();
        EXPECT_TRUE(child<FlexGrid>(chooser, "fg")->rows() == 1);
        chooser->close();
    });
    pick(picker, QStringLiteral("02"));
    EXPECT_EQ(parent, QStringLiteral("01.1.1.1_02"));
}

TEST_P(ClassificationTest, TheNoteMenuOffersSelectOnlyForTheProductGrid) {
    smallClassification();
    ClassificationWindow* picker = review();
    auto* menu = child<QMenu>(picker, "mnuPopupNote");
    FlexGrid* list = listOf(picker);
    // Another row is made current first, so that row 2 being current afterwards can only be the
    // effect of the right click.
    list->setCurrentCell(3, ClassificationCol::Title);
    click(list, 2, ClassificationCol::Title, Qt::RightButton);  // the row under the pointer is selected
    menu->hide();
    // isVisible here is the menu item's own setting and not whether it is on screen, so it can be
    // read with the menu hidden.
    EXPECT_TRUE(GridMenus::item(menu, QStringLiteral("mnuNote"))->isVisible());
    EXPECT_FALSE(GridMenus::item(menu, QStringLiteral("mnuSelect"))->isVisible());
    EXPECT_FALSE(GridMenus::item(menu, QStringLiteral("mnuBar2"))->isVisible());
    EXPECT_EQ(list->currentRow(), 2);
    GridMenus::item(menu, QStringLiteral("mnuNote"))->trigger();
    QCoreApplication::processEvents();  // the item runs once the menu is done with its click
    CellNoteWindow* note = nullptr;
    // Looks for a visible window, since one closed earlier may still be among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CellNoteWindow*>(w); found && found->isVisible())
            note = found;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->note(), QStringLiteral("A note on rice"));
    note->close();

    ProductWindow* window = open(1);
    pickerFor(window, 1);
    // The same picker and menu now serve a product row, which is what brings Select back.
    // Visibility is thus set each time the menu opens and not once for the window.
    click(list, 3, ClassificationCol::Title, Qt::RightButton);
    menu->hide();
    EXPECT_TRUE(GridMenus::item(menu, QStringLiteral("mnuSelect"))->isVisible());
    list->setCurrentCell(rowOfCode(list, QStringLiteral("02"), QStringLiteral("7")), 0);
    GridMenus::item(menu, QStringLiteral("mnuSelect"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(gridOf(window)->text(1, ProductCol::Code), QStringLiteral("01.1.1.1_02"));
}

// Uses the classification already in the database, hence the check for more than 100 rows. The
// title differs from the one of a review, "Select a Product Code".
TEST_P(ClassificationTest, TheCodeSystemChooserListsForAVarietyParent) {
    auto* chooser = new CodeSystemDialog(ctx, *frame);
    child<QRadioButton>(chooser, "optUserDef")->setChecked(true);
    chooser->cmdReview_Click();
    auto* picker = ClassificationWindow::openInstance<ClassificationWindow>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->purpose(), ClassificationWindow::Purpose::VarietyParent);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select a Product"));
    EXPECT_GT(listOf(picker)->rows(), 100);
    chooser->close();
}

VAD_BOTH_KINDS(ClassificationTest);
