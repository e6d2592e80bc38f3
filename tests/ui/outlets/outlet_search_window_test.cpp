#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/screen/looks.h"
#include "tests/support/screen/screen_host.h"
#include "tests/ui/outlets/outlet_search_fixture.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/note_pictures.h"
#include "ui/shared/note_source.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/routed_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>

namespace {

const QString kNoKey = QStringLiteral("Please input the key word for search.");

// What each outlet shows in the last column, by the last column chosen.
QString lastColumnOf(const QString& id, const char* lastColumn) {
    static const QMap<QString, QStringList> values = {{"A-01", {"North", "N1", "Hill", "Smith"}},
                                                      {"B-02", {"South", "S1", "Vale", "Jones"}},
                                                      {"C-03", {"North", "N2", "Hill", "Smith"}},
                                                      {"D_04", {"East", "E1", "Lake", "Brown"}},
                                                      {"Z-05", {"South", "S2", "Vale", "Jones"}}};
    static const QStringList options = {"optAreaW", "optAreaC", "optDist", "optCollector"};
    return values.value(id).value(int(options.indexOf(QString::fromLatin1(lastColumn))));
}

}  // namespace

// Every search option and last column on the five outlets: keys with a quote, with
// wildcards as the record store treats them ("%" and "_" match), blanks only, seven
// initials; a refused key; a search that finds nothing.
TEST_P(OutletSearchScreen, EachOptionAndLastColumnFindsItsOutlets) {
    if (IsSkipped() || HasFatalFailure())
        return;
    enum Outcome { Listed, Hidden, Refused };
    struct Case {
        const char* option;
        const char* lastColumn;
        const char* heading;
        const char* key;  // null: no box
        Outcome outcome;
        QStringList ids;
    };
    const Case cases[] = {
        {"optEstID", "optAreaW", "Area (Weights)", "A-01", Listed, {"A-01"}},
        {"optEstID", "optAreaW", "Area (Weights)", "c-03", Listed, {"C-03"}},
        {"optEstID", "optAreaW", "Area (Weights)", "   ", Hidden, {}},
        {"optEstID", "optAreaW", "Area (Weights)", "", Refused, {}},
        {"optKeyword", "optAreaW", "Area (Weights)", "o'h", Listed, {"B-02"}},
        {"optKeyword", "optAreaW", "Area (Weights)", "0%s", Listed, {"C-03"}},
        {"optKeyword", "optAreaW", "Area (Weights)", "B_r", Listed, {"D_04"}},
        {"optKeyword", "optAreaW", "Area (Weights)", "  ", Hidden, {}},
        {"optInd", "optAreaW", "Area (Weights)", "north", Listed, {"A-01", "C-03"}},
        {"optInd", "optAreaW", "Area (Weights)", "nowhere", Hidden, {}},
        {"optAph", "optAreaW", "Area (Weights)", "zd", Listed, {"D_04", "Z-05"}},
        {"optAph", "optAreaW", "Area (Weights)", "ABCDEFG", Hidden, {}},
        {"optAph", "optAreaW", "Area (Weights)", "   ", Refused, {}},
        {"optDistrict", "optAreaW", "Area (Weights)", "south", Listed, {"B-02", "Z-05"}},
        {"optDistrict", "optAreaC", "Area (Compilable)", "n", Listed, {"A-01", "C-03"}},
        {"optDistrict", "optDist", "District", "hill", Listed, {"A-01", "C-03"}},
        {"optDistrict", "optCollector", "Data Collector", "jones", Listed, {"B-02", "Z-05"}},
        {"optDistrict", "optCollector", "Data Collector", "  ", Refused, {}},
        {"optListall", "optAreaC", "Area (Compilable)", nullptr, Listed, {"A-01", "B-02", "C-03", "D_04", "Z-05"}},
    };
    const QMap<QString, const char*> boxes = {{"optEstID", "txtEstID"},
                                              {"optKeyword", "txtKeyword"},
                                              {"optInd", "txtInd"},
                                              {"optAph", "txtLetter"},
                                              {"optDistrict", "txtDistrict"}};
    openSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.lastColumn + " \"" + (c.key ? c.key : "") + "\"");
        click(c.option);
        click(c.lastColumn);
        if (c.key)
            type(boxes.value(QString::fromLatin1(c.option)), QString::fromLatin1(c.key));
        const QString before = caption();
        program.clear();
        click("cmdGo");
        switch (c.outcome) {
        case Listed:
            EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join("|").toStdString();
            EXPECT_EQ(listedIds(), c.ids);
            EXPECT_EQ(grid()->text(0, 4), QString::fromLatin1(c.heading));
            for (int r = 1; r < grid()->rows(); ++r)
                EXPECT_EQ(grid()->text(r, 4), lastColumnOf(grid()->text(r, 0), c.lastColumn));
            EXPECT_EQ(
                caption(),
                QStringLiteral("Outlet Information - total %1 records. (right click for editting)").arg(c.ids.size()));
            EXPECT_EQ(window->gEstList().rowCount(), c.ids.size() + 1);
            break;
        case Hidden:
            EXPECT_TRUE(program.texts().isEmpty());
            EXPECT_TRUE(grid()->isHidden());
            EXPECT_FALSE(grid()->isEnabled());
            EXPECT_EQ(caption(), before);
            EXPECT_TRUE(window->gEstList().isEmpty());
            break;
        case Refused:
            EXPECT_EQ(program.texts(), QStringList{kNoKey});
            EXPECT_FALSE(grid()->isHidden());
            EXPECT_EQ(grid()->rows(), 1);
            EXPECT_EQ(grid()->text(0, 0), QStringLiteral("Outlet ID"));
            break;
        }
    }
}

// A search that finds nothing after one that listed rows: the rows leave the screen with
// the grid, whichever way the search is asked for, and no click lands on them.
TEST_P(OutletSearchScreen, ASearchThatFindsNothingLeavesNoRowsOnTheScreen) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    QApplication::setActiveWindow(window);
    auto* listFrame = child<QGroupBox>(window, QStringLiteral("Frame2"));
    const struct {
        const char* what;
        std::function<void()> search;
    } searches[] = {
        {"key words NOPE, Enter",
         [&] {
             type("txtKeyword", QStringLiteral("NOPE"));
             ASSERT_NE(QApplication::focusWidget(), nullptr);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"the letters I - J",
         [&] {
             click("optAph");
             QTest::mouseClick(child<QLabel>(window, QStringLiteral("lbl5")), Qt::LeftButton);
         }},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.what);
        click("optListall");
        ASSERT_EQ(listedIds().size(), 5);
        // List All's progress window took the front; the desktop gives it back once it closed.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(window);
        const QImage listed = OnScreen(*listFrame);
        ASSERT_TRUE(listed == AsPainted(*listFrame));
        s.search();
        EXPECT_TRUE(grid()->isHidden());
        const QImage shown = OnScreen(*listFrame);
        EXPECT_FALSE(shown == listed) << "the rows are still on the screen";
        EXPECT_TRUE(shown == AsPainted(*listFrame)) << "the screen shows other than the window paints";
        // A click where the first row stood selects nothing and opens nothing.
        program.clear();
        QTest::mouseClick(listFrame, Qt::LeftButton, {}, QPoint(listFrame->width() / 4, listFrame->height() / 4));
        QTest::mouseDClick(listFrame, Qt::LeftButton, {}, QPoint(listFrame->width() / 4, listFrame->height() / 4));
        EXPECT_TRUE(openedOutlets.isEmpty());
        EXPECT_TRUE(program.texts().isEmpty());
    }
}

// The list: headings, grey text for outlets that do not report (a status other than 5;
// no status is black), shaded odd rows, and the note pictures (a note of blanks is none).
TEST_P(OutletSearchScreen, TheListShowsStatusShadingAndNotes) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    click("optListall");
    FlexGrid* g = grid();
    ASSERT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "D_04", "Z-05"}));
    EXPECT_EQ(QStringList({g->text(0, 0), g->text(0, 1), g->text(0, 2), g->text(0, 3), g->text(0, 4)}),
              QStringList({"Outlet ID", "Outlet Name", "Notes", "Market", "Area (Weights)"}));
    EXPECT_TRUE(g->cellFont(0, 1).bold());
    EXPECT_EQ(g->text(1, OutletListCol::Sn), QString::number(sn[0]));
    EXPECT_EQ(g->text(3, 3), QStringLiteral("North"));
    const QColor grey(128, 128, 128);
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c <= 4; ++c) {
            EXPECT_EQ(g->cellForeColor(r, c), r == 3 ? grey : QColor());
            EXPECT_EQ(g->cellBackColor(r, c), r % 2 == 1 ? QColor(240, 240, 240) : QColor());
        }
        const bool note = r == 3;
        EXPECT_EQ(g->cellPicture(r, 2).toImage(), NotePicture(note).toImage());
    }
    EXPECT_NE(NotePicture(true).toImage(), NotePicture(false).toImage());
    // The cells are not edited; whole rows are selected.
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    clickRow(2);
    EXPECT_EQ(g->selectionModel()->selectedRows().size(), 1);
}

// Choosing an option clears the boxes its row names; the box of the area keeps the
// last-column key; a click in a box or typing in the last-column box chooses its option;
// Enter searches unless Shift is held; "Search Alphabetically" lists A and B at once.
// The letter labels look disabled while another option is chosen and enabled, in the
// button-text colour and the chosen one blue, once "Search Alphabetically" is.
TEST_P(OutletSearchScreen, TheLettersLookAsEnabledAsTheyAre) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    const DisabledLooks before = DisabledControlsOf(*window);
    for (int i = 1; i <= LetterLabels::kCount; ++i)
        EXPECT_TRUE(before.disabled.contains(QStringLiteral("lbl%1").arg(i))) << i;
    EXPECT_EQ(before.lookingEnabled, QStringList());

    click("optAph");
    for (int i = 1; i <= LetterLabels::kCount; ++i) {
        QLabel* label = child<QLabel>(window, QStringLiteral("lbl%1").arg(i));
        ASSERT_TRUE(label->isEnabled()) << i;
        const QColor text =
            i == 1 ? QColor(0, 0, 255) : QApplication::palette(label).color(QPalette::Active, QPalette::ButtonText);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(label->palette().color(group, QPalette::WindowText), text) << i;
    }
    click("optEstID");
    EXPECT_EQ(DisabledControlsOf(*window).lookingEnabled, QStringList());
}

TEST_P(OutletSearchScreen, OptionsBoxesAndLetters) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    auto box = [this](const char* name) { return child<QLineEdit>(window, QString::fromLatin1(name)); };
    auto chosen = [this](const char* name) {
        return child<QRadioButton>(window, QString::fromLatin1(name))->isChecked();
    };
    EXPECT_TRUE(chosen("optEstID"));
    EXPECT_TRUE(chosen("optAreaW"));
    EXPECT_TRUE(grid()->isHidden());
    LetterLabels* letters = window->findChild<LetterLabels*>();
    ASSERT_NE(letters, nullptr);
    EXPECT_FALSE(letters->isEnabled());

    // Typing in the last-column box chooses its option and clears the others.
    type("txtEstID", QStringLiteral("A-01"));
    QTest::keyClicks(box("txtDistrict"), QStringLiteral("hill"));
    EXPECT_TRUE(chosen("optDistrict"));
    EXPECT_TRUE(box("txtEstID")->text().isEmpty());
    // The area option keeps it; a click in the area box chose it.
    type("txtInd", QStringLiteral("north"));
    EXPECT_TRUE(chosen("optInd"));
    EXPECT_EQ(box("txtDistrict")->text(), QStringLiteral("hill"));
    // Enter with Shift does nothing; Enter alone searches.
    QTest::keyClick(box("txtInd"), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(grid()->isHidden());
    QTest::keyClick(box("txtInd"), Qt::Key_Return);
    EXPECT_EQ(listedIds(), QStringList({"A-01", "C-03"}));
    // The key-word option clears the area and the last-column boxes.
    click("optKeyword");
    EXPECT_TRUE(box("txtInd")->text().isEmpty());
    EXPECT_TRUE(box("txtDistrict")->text().isEmpty());

    // Alphabetically: "A - B" chosen and searched at once.
    program.clear();
    click("optAph");
    EXPECT_TRUE(letters->isEnabled());
    EXPECT_EQ(letters->chosen(), 1);
    EXPECT_EQ(box("txtLetter")->text(), QStringLiteral("AB"));
    EXPECT_EQ(listedIds(), QStringList({"A-01", "B-02"}));
    // Label 13: "YZ"; the chosen label bold, underlined and blue, the others plain.
    QLabel* yz = child<QLabel>(window, QStringLiteral("lbl13"));
    EXPECT_EQ(yz->text(), QStringLiteral("Y - Z"));
    QTest::mouseClick(yz, Qt::LeftButton);
    EXPECT_EQ(box("txtLetter")->text(), QStringLiteral("YZ"));
    EXPECT_EQ(listedIds(), QStringList({"Z-05"}));
    EXPECT_TRUE(yz->font().bold() && yz->font().underline());
    EXPECT_EQ(yz->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QLabel* ab = child<QLabel>(window, QStringLiteral("lbl1"));
    EXPECT_FALSE(ab->font().bold() || ab->font().underline());
    // Enter in the initials box does not search.
    type("txtLetter", QStringLiteral("C"));
    QTest::keyClick(box("txtLetter"), Qt::Key_Return);
    EXPECT_EQ(listedIds(), QStringList({"Z-05"}));
    EXPECT_TRUE(program.texts().isEmpty());
    // Another option: the letters reset and disabled.
    click("optEstID");
    EXPECT_EQ(letters->chosen(), 0);
    EXPECT_FALSE(letters->isEnabled());
    EXPECT_TRUE(box("txtLetter")->text().isEmpty());

    // Changing the last column during a last-column search searches the new field.
    type("txtDistrict", QStringLiteral("s"));
    click("optCollector");
    EXPECT_EQ(listedIds(), QStringList({"A-01", "B-02", "C-03", "Z-05"}));  // Smith, Jones
    click("optAreaW");
    EXPECT_EQ(listedIds(), QStringList({"B-02", "D_04", "Z-05"}));  // South, East
}

VAD_BOTH_KINDS(OutletSearchScreen);

// Add New opens an empty outlet window; a double-click on a note picture opens the notes
// editor on the row's outlet; Delete before any list asks for a row; Cancel closes.
// What the engine or the opened windows fail with reaches the error reporter under the
// command's name.
TEST_P(OutletSearchScreen, CommandsOpenTheirWindowsAndReportFailures) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QStringList asked;
    Commands::provide(CommandId::NewOutlet, [&] { asked << QStringLiteral("new"); });
    Commands::provide(CommandId::OpenNotesEditor,
                      [&](NoteKind kind) { asked << QStringLiteral("notes %1").arg(int(kind)); });
    openSearch();
    click("cmdDelete");
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Please select the outlet that you want to delete.")});
    click("cmdAddNew");
    click("optListall");
    FlexGrid* g = grid();
    const QPoint notes = g->visualRect(g->model()->index(3, OutletListCol::Notes)).center();
    // A double-click: press and release, then the second press.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, notes);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, notes);
    const QPoint name = g->visualRect(g->model()->index(3, OutletListCol::Name)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, name);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, name);
    QCoreApplication::processEvents();  // the editor opens once the grid has handled the click
    EXPECT_EQ(asked, QStringList({"new", "notes 1"}));

    Commands::provide(CommandId::NewOutlet, [] { throw AppError(3021, QStringLiteral("No current record."), {}); });
    program.clear();
    click("cmdAddNew");
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("Error Source: cmdAddNew_Click, frmEstEdit")));

    // The register cannot be read: the full list and a search say so under their names.
    exec(QStringLiteral("DROP TABLE tblEst"));
    program.clear();
    click("cmdRefresh");
    type("txtKeyword", QStringLiteral("a"));
    click("cmdGo");
    ASSERT_EQ(program.texts().size(), 2);
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("Error Source: optListall, frmEstEdit")));
    EXPECT_TRUE(program.texts()[1].contains(QStringLiteral("Error Source: cmdGo_Click, frmEstEdit")));

    click("cmdCancel");
    EXPECT_FALSE(window->isVisible());
}

// A national register takes a while to list: the progress window stands from the click
// on "List All Outlet", the same one at every turn of the event loop, and closing it
// stops the read with nothing listed and nothing to report.
TEST_P(OutletSearchScreen, ListAllShowsItsProgressWindowFromTheStartAndStopsWhenClosed) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    ScreenHost screens;
    ctx.host = &screens;
    QList<ProgressWindow*> seen;
    screens.onYield = [&](int turn) {
        seen << ShowingProgressWindow();
        if (turn == 3 && ShowingProgressWindow())
            QTest::keyClick(ShowingProgressWindow(), Qt::Key_Escape);
    };
    holdReads(QStringLiteral("tblEst"));
    click("optListall");
    releaseReads(QStringLiteral("tblEst"));
    ASSERT_GE(seen.size(), 3);
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen.mid(0, 3), QList<ProgressWindow*>(3, seen[0]));
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_TRUE(listedIds().isEmpty());
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_FALSE(screens.cancelRequested());

    screens.onYield = nullptr;
    click("cmdRefresh");  // the option stays chosen: Refresh lists again
    EXPECT_EQ(listedIds().size(), 5);
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    ctx.host = nullptr;
}

// The commands on the window in front: Refresh runs the search again, Print takes the
// list; the notes editor gets the selected row's outlet and redraws the note pictures
// when it closes.
TEST_P(OutletSearchScreen, OffersTheWindowInFrontCommandsAndTheRowsNote) {
    if (IsSkipped() || HasFatalFailure())
        return;
    openSearch();
    auto* routed = dynamic_cast<RoutedWindow*>(window.data());
    auto* notes = dynamic_cast<NoteSource*>(window.data());
    ASSERT_TRUE(routed && notes);
    EXPECT_TRUE(notes->noteTarget(1).outletSN.isEmpty());
    click("optListall");
    EXPECT_EQ(routed->printedGrid(), grid());
    clickRow(4);
    const NoteTarget target = notes->noteTarget(1);
    EXPECT_EQ(target.outletSN, QString::number(sn[3]));
    EXPECT_EQ(target.outletID, QStringLiteral("D_04"));

    exec(QStringLiteral("UPDATE tblEst SET EstNote = 'closed on Mondays' WHERE EstSN = ?"), {sn[3]});
    notes->noteEditorClosed(1);
    EXPECT_EQ(grid()->cellPicture(4, OutletListCol::Notes).toImage(), NotePicture(true).toImage());
    addOutlet({{"EstID", "N-06"}, {"EstName", "New Shop"}});
    routed->routedRefresh();
    EXPECT_EQ(listedIds().size(), 6);
}
