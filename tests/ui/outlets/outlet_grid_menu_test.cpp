#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/outlets/outlet_search_fixture.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/shared/grid_menu.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

// Edit, the pop-up's "Edit Outlet" and the main window's Edit > Outlet open the outlet
// whose serial number the selected row carries, after a sort by a heading, a moved
// column, and a list that changed meanwhile.
TEST_P(OutletSearchScreen, EditOpensTheOutletOfTheSelectedRowWhateverTheOrder) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    click("optListall");
    clickHeading(OutletListCol::Name);
    clickHeading(OutletListCol::Name);
    ASSERT_EQ(listedIds(), QStringList({"Z-05", "D_04", "C-03", "B-02", "A-01"}));

    clickRow(2);
    click("cmdEdit");
    EXPECT_EQ(openedOutlets, QStringList{QString::number(sn[3])});

    choose(rightClick(4), "mnuEditEst");
    EXPECT_EQ(openedOutlets.last(), QString::number(sn[1]));

    // From the main window while another window is in front: the search window's row.
    QWidget other;
    other.setObjectName(QStringLiteral("frmEstNew"));
    GridMenu::mnuEditEst_Click(&other);
    EXPECT_EQ(openedOutlets.last(), QString::number(sn[1]));

    // Moving a column sorts every row by the columns in their new order; "Market" stays.
    FlexGrid* g = grid();
    DragHeading(*g, OutletListCol::Id, OutletListCol::Last);
    EXPECT_EQ(g->colPosition(OutletListCol::Id), 4);
    EXPECT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "D_04", "Z-05"}));  // by name
    const int market = g->colPosition(OutletListCol::Market);
    DragHeading(*g, OutletListCol::Market, OutletListCol::Name);
    EXPECT_EQ(g->colPosition(OutletListCol::Market), market);
    clickRow(3);
    click("cmdEdit");
    EXPECT_EQ(openedOutlets.last(), QString::number(sn[2]));

    // The register changes behind the list: the row's own outlet still opens.
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstSN = ?"), {sn[0]});
    GridMenu::mnuEditEst_Click(&other);
    EXPECT_EQ(openedOutlets.last(), QString::number(sn[2]));
    GridMenu::mnuEditEst_Click(nullptr);
    EXPECT_EQ(openedOutlets.last(), QString::number(sn[2]));

    // The heading row opens nothing; neither does a window of no kind when the search
    // window is closed.
    const qsizetype opened = openedOutlets.size();
    choose(rightClick(0), "mnuEditEst");
    window->close();
    GridMenu::mnuEditEst_Click(&other);
    EXPECT_EQ(openedOutlets.size(), opened);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join("|").toStdString();
}

// "Edit Product" and "Edit Price" hand on the row's serial number, name and ID; the
// heading row is a conversion error for "Edit Product" and nothing for "Edit Price".
// Until their windows exist, both say so.
TEST_P(OutletSearchScreen, EditProductAndPriceTakeTheRowsOutlet) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    click("optListall");
    choose(rightClick(2), "mnuEditProd");
    choose(rightClick(2), "mnuPrice");
    const QString b = QString::number(sn[1]);
    EXPECT_EQ(openedProducts, QStringList{b + "|Bakery O'Hara|B-02|"});
    EXPECT_EQ(openedPrices, QStringList{b + "|Bakery O'Hara|"});

    choose(rightClick(0), "mnuPrice");
    EXPECT_EQ(openedPrices.size(), 1);
    EXPECT_TRUE(program.texts().isEmpty());
    choose(rightClick(0), "mnuEditProd");
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("Error Source: mnuEditProd, frmMenu")))
        << program.texts()[0].toStdString();
    EXPECT_EQ(openedProducts.size(), 1);

    Commands::withdraw(CommandId::LoadProduct);
    Commands::withdraw(CommandId::LoadPrice);
    program.clear();
    choose(rightClick(2), "mnuEditProd");
    choose(rightClick(2), "mnuPrice");
    choose(rightClick(2), "mnuNotes");
    EXPECT_EQ(program.texts(), QStringList(3, kFeatureNotAvailable));
}

// An outlet with two products, a variety, weights and prices, to clone.
class OutletCloneScreen : public OutletSearchScreen {
protected:
    void addBasket(int estSN) {
        for (const auto& [code, isProd] :
             {std::pair{"0111101010101", true}, std::pair{"01111010101011", false}, std::pair{"0111201010101", true}}) {
            addProduct(estSN, QString::fromLatin1(code), 1, isProd);
            exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) "
                                "VALUES (?, ?, ?, 9.5, 'Actual')"),
                 {estSN, QString::fromLatin1(code), QDate(2002, 6, 1)});
        }
        exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (?, ?, 3, 3)"),
             {estSN, QDate(2000, 1, 1)});
    }
    int rowsOf(const char* table, int estSN) {
        return count(QString::fromLatin1(table), QStringLiteral("EstSN = ?"), {estSN});
    }
};

// "Clone Outlet": a new outlet with the same ID, its products and weights and no prices;
// the list refreshed with the copy and the original highlighted, the original found by
// its serial number even when the list was sorted before.
TEST_P(OutletCloneScreen, CloneOutletCopiesTheOutletWithoutPricesAndMarksBothRows) {
    if (IsSkipped() || HasFatalFailure())
        return;
    addBasket(sn[0]);
    openSearch();
    click("optListall");
    clickHeading(OutletListCol::Name);
    clickHeading(OutletListCol::Name);  // A-01 now last
    choose(rightClick(5), "mnuClone");
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join("|").toStdString();

    const int copy = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
    EXPECT_GT(copy, sn[4]);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {copy}).toString(), "A-01");
    EXPECT_EQ(rowsOf("tblProd", copy), 3);
    EXPECT_EQ(rowsOf("tblProdWeight", copy), 3);
    EXPECT_EQ(rowsOf("tblEstWeight", copy), 1);
    EXPECT_EQ(rowsOf("tblPrice", copy), 0);
    EXPECT_EQ(rowsOf("tblPrice", sn[0]), 3);

    FlexGrid* g = grid();
    ASSERT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "D_04", "Z-05", "A-01"}));
    EXPECT_EQ(g->text(6, OutletListCol::Sn), QString::number(copy));
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c <= 4; ++c) {
            const bool marked = r == 1 || r == 6;
            EXPECT_EQ(g->cellForeColor(r, c) == QColor(192, 0, 0), marked) << r << "," << c;
            EXPECT_EQ(g->cellBackColor(r, c) == QColor(192, 255, 255), marked) << r << "," << c;
        }

    // The heading row: a conversion error under the menu's name, nothing copied.
    program.clear();
    choose(rightClick(0), "mnuClone");
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_EQ(
        program.texts()[0],
        ErrorReporter::ErrorBoxText(13, QStringLiteral("mnuClone, frmMenu"),
                                    QStringLiteral("Type mismatch: outlet serial number \"\" is not a whole number.")));
    EXPECT_EQ(count(QStringLiteral("tblEst")), 6);
}

// After Clone Outlet two outlets carry one ID: the delete question names the one that
// goes by its name and serial number too, and only that one goes; an outlet whose ID is
// its own keeps the short question.
TEST_P(OutletCloneScreen, TheDeleteQuestionAfterACloneNamesTheOutletInFull) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    click("optListall");
    choose(rightClick(1), "mnuClone");
    const int copy = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblEst")).toInt();
    ASSERT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "D_04", "Z-05", "A-01"}));
    for (const auto& [row, estSN] : {std::pair{6, copy}, std::pair{1, sn[0]}}) {
        program.clear();
        program.answers = {QMessageBox::No};
        choose(rightClick(row), "mnuDel");
        EXPECT_EQ(program.texts(),
                  QStringList({QStringLiteral("The Outlet ID A-01 (Apple Market, serial number %1) will "
                                              "be deleted from the database! \nDo you want to continue?")
                                   .arg(estSN)}));
    }
    program.clear();
    program.answers = {QMessageBox::No};
    choose(rightClick(2), "mnuDel");
    EXPECT_EQ(program.texts(),
              QStringList({"The Outlet ID B-02 will be deleted from the database! \nDo you want to continue?"}));

    program.clear();
    program.answers = {QMessageBox::Yes};
    choose(rightClick(6), "mnuDel");
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {copy}), 0);
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {sn[0]}), 1);
    // Alone again with its ID: the short question.
    program.clear();
    program.answers = {QMessageBox::No};
    choose(rightClick(1), "mnuDel");
    EXPECT_EQ(program.texts(),
              QStringList({"The Outlet ID A-01 will be deleted from the database! \nDo you want to continue?"}));
}

VAD_BOTH_KINDS(OutletCloneScreen);

// "Delete Outlet" and the window's Delete: the heading row, No and Cancel, Yes, and a
// deletion the database refuses; the row at the same place is selected afterwards.
TEST_P(OutletSearchScreen, DeleteAsksDeletesAndSelectsTheRowAtItsPlace) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    type("txtInd", QStringLiteral("o"));  // North, South: four outlets
    click("cmdGo");
    ASSERT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "Z-05"}));
    const QString question =
        QStringLiteral("The Outlet ID B-02 will be deleted from the database! \nDo you want to continue?");

    // The heading row.
    choose(rightClick(0), "mnuDel");
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Please select the outlet that you want to delete.")});

    // No, then Cancel: nothing deleted, the row selected again.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        program.clear();
        program.answers = {answer};
        choose(rightClick(2), "mnuDel");
        ASSERT_EQ(program.boxes.size(), 1);
        EXPECT_EQ(program.boxes[0].text, question);
        EXPECT_EQ(program.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(program.boxes[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(count(QStringLiteral("tblEst")), 5);
        EXPECT_EQ(grid()->currentRow(), 2);
    }

    // A deletion the database refuses: its message; the list and the register stay.
    if (isPg()) {
        exec("CREATE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "RAISE EXCEPTION 'refused'; END $$");
        exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON tblEst FOR EACH ROW EXECUTE FUNCTION refuse_delete()");
    } else {
        exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON tblEst BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    program.clear();
    const QString captionBefore = caption();
    click("cmdDelete");
    // The window's own text, then the cause.
    EXPECT_EQ(program.texts(),
              QStringList({question, QStringLiteral("Error: Outlet Bakery O'Hara is not deleted!\nrefused")}));
    EXPECT_EQ(count(QStringLiteral("tblEst")), 5);
    EXPECT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "Z-05"}));
    EXPECT_EQ(caption(), captionBefore);
    exec(isPg() ? "DROP TRIGGER refuse_delete ON tblEst" : "DROP TRIGGER refuse_delete");

    // Yes from the menu: the outlet's row goes, its basket stays; the search runs again
    // and the row now at that place is selected.
    exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, 'x', ?, 1, "
                        "'Actual')"),
         {sn[1], QDate(2002, 6, 1)});
    program.clear();
    choose(rightClick(2), "mnuDel");
    EXPECT_EQ(program.texts(), QStringList{question});
    EXPECT_EQ(count(QStringLiteral("tblEst"), QStringLiteral("EstSN = ?"), {sn[1]}), 0);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN = ?"), {sn[1]}), 1);
    EXPECT_EQ(listedIds(), QStringList({"A-01", "C-03", "Z-05"}));
    EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("optInd"))->isChecked());
    EXPECT_EQ(caption(), QStringLiteral("Outlet Information - total 3 records. (right click for editting)"));
    EXPECT_EQ(grid()->currentRow(), 2);

    // The window's Delete lists every outlet afterwards.
    program.clear();
    clickRow(3);
    click("cmdDelete");
    EXPECT_EQ(count(QStringLiteral("tblEst")), 3);
    EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("optListall"))->isChecked());
    EXPECT_EQ(listedIds(), QStringList({"A-01", "C-03", "D_04"}));
    EXPECT_EQ(grid()->currentRow(), 3);

    // Deleting the last outlets: nothing to list, the caption says what was deleted.
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstID <> 'A-01'"));
    click("cmdRefresh");
    ASSERT_EQ(listedIds(), QStringList({"A-01"}));
    clickRow(1);
    click("cmdDelete");
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_EQ(caption(), QStringLiteral("Outlet ID: A-01 has been deleted from the database!"));
}

// "Save Grid": the proposed file in the data folder, the grid as tab-separated text
// with its heading line first; a folder that does not exist; an empty answer.
TEST_P(OutletSearchScreen, SaveGridWritesTheListAsTabSeparatedText) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    type("txtKeyword", QStringLiteral("a"));
    click("cmdGo");
    ASSERT_EQ(listedIds(), QStringList({"A-01", "B-02", "D_04"}));
    choose(rightClick(1), "mnuSave");
    ASSERT_EQ(program.inputs.size(), 1);
    const QString proposed = ctx.accessLoc + QStringLiteral("Temp_frmEstEdit.txt");
    EXPECT_EQ(program.inputs[0].text, proposed);
    EXPECT_EQ(program.inputs[0].prompt, QStringLiteral("Save the data table to: "));
    EXPECT_EQ(program.inputs[0].title, QStringLiteral("Saving Data Table"));
    EXPECT_EQ(program.texts(), QStringList{proposed + QStringLiteral(" has been successfully saved ")});
    QFile file(proposed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Outlet ID\tOutlet Name\tNotes\tMarket\tArea (Weights)\t"));
    EXPECT_EQ(lines[2], QStringLiteral("B-02\tBakery O'Hara\t\tSouth\tSouth\t%1").arg(sn[1]));

    program.clear();
    program.inputAnswers = {ctx.accessLoc + QStringLiteral("no such folder/grid.txt")};
    choose(rightClick(1), "mnuSave");
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("There is an errer in saving this Grid. ")));
    EXPECT_GT(program.texts()[0].size(), QStringLiteral("There is an errer in saving this Grid. ").size());

    program.clear();
    QFile::remove(proposed);
    program.inputAnswers = {QString()};
    choose(rightClick(1), "mnuSave");
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_FALSE(QFile::exists(proposed));
}

// "Refresh" runs the current search again, and lists all again when all were listed.
TEST_P(OutletSearchScreen, RefreshRunsTheSearchAgain) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    type("txtInd", QStringLiteral("south"));
    click("cmdGo");
    ASSERT_EQ(listedIds(), QStringList({"B-02", "Z-05"}));
    addOutlet({{"EstID", "S-06"}, {"EstName", "Sun Shop"}, {"EstSICcode", "South"}});
    choose(rightClick(1), "mnuRefresh1");
    EXPECT_EQ(listedIds(), QStringList({"B-02", "Z-05", "S-06"}));
    click("optListall");
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstID = 'A-01'"));
    choose(rightClick(1), "mnuRefresh1");
    EXPECT_EQ(listedIds(), QStringList({"B-02", "C-03", "D_04", "Z-05", "S-06"}));
    EXPECT_TRUE(program.texts().isEmpty());
}
