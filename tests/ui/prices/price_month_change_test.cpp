// What a price input window stores and shows when its columns' months change: the month
// picker on a heading, Set Compilation Date, and Retrieve clicked while the picker holds
// a month, each with nothing typed and with a price typed for the months shown and the
// question answered Yes, No or Cancel.
#include "platform/ui/flex_grid.h"
#include "shell/clock.h"
#include "shell/date_texts.h"
#include "shell/setting_keys.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/month_typing.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/ui/prices/price_screen.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/compilation_date_dialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QTest>

namespace {

const QString Question = QStringLiteral("Pice data has been changed. \nDo you want to save before exit?");
const QString EveryPrice =
    QStringLiteral("SELECT [Code], [Date], Value1, Value1_Flag FROM tblPrice ORDER BY [Code], [Date]");
const QString AllPrices =
    QStringLiteral("SELECT [Code], [Date], Value1, Value1_Flag FROM tblPrice WHERE NOT ([Code] = ? AND [Date] = ?) "
                   "ORDER BY [Code], [Date]");

enum class Route { Picker, SetDate, Retrieve };
enum class Edit { None, Yes, No, Cancel };

const char* describe(Route route) {
    switch (route) {
    case Route::Picker: return "the month picker on the 08/2002 heading, 09 and Return";
    case Route::SetDate: return "Set Compilation Date, base 01/2002, current 03/2002";
    case Route::Retrieve: return "the month picker on the 08/2002 heading, 09, then Retrieve";
    }
    return "";
}

const char* describe(Edit edit) {
    switch (edit) {
    case Edit::None: return "nothing typed";
    case Edit::Yes: return "7.80 typed in August, Yes";
    case Edit::No: return "7.80 typed in August, No";
    case Edit::Cancel: return "7.80 typed in August, Cancel";
    }
    return "";
}

// Beside the June to August prices, September's and those of January to March: months a
// column may change to, whose stored prices no change of a heading may touch.
class PriceMonthChangeTest : public PriceScreen {
protected:
    void arrange() override {
        PriceScreen::arrange();
        addPrice(1, Variety1, Sep, 20);
        addPrice(1, Variety3, Sep, 21, QStringLiteral("Imputed"));
        for (int m = 1; m <= 3; ++m) {
            addPrice(1, Variety1, QDate(2002, m, 1), m);
            addPrice(1, Variety3, QDate(2002, m, 1), 3 + m);
        }
        addPrice(1, Variety2, QDate(2002, 2, 1), 7.25);
    }
    void SetUp() override {
        PriceScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        program.settings.preset(SettingKey::DefaultBaseDate, QStringLiteral("6/2002"));
        program.settings.preset(SettingKey::DefaultCurrDate, QStringLiteral("8/2002"));
    }

    // The month picker opened by a click on the last heading and a month typed into it.
    static void pickSeptember(FlexGrid& g) {
        ClickHeading(g, PriceInputCol::LastMonth);
        for (const QChar c : QStringLiteral("09/2002"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    void changeMonths(Route route, PriceInputWindow* window) {
        FlexGrid& g = *grid(window);
        switch (route) {
        case Route::Picker:
            pickSeptember(g);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Route::SetDate:
            whenModal<CompilationDateDialog>([](CompilationDateDialog* d) {
                TypeMonth(*child<QDateEdit>(d, "DTPicker1"), MonthStart::SelectAll, QStringLiteral("01/2002"));
                TypeMonth(*child<QDateEdit>(d, "DTPicker2"), MonthStart::SelectAll, QStringLiteral("03/2002"));
                clickButton(d, QStringLiteral("cmdOK"));
            });
            click(window, "cmdSetDate");
            break;
        case Route::Retrieve:
            pickSeptember(g);
            click(window, "cmdRetrieve");
            break;
        }
        QCoreApplication::processEvents();  // what waits for the key or the click to end
    }

    // The texts a column's cells paint, by row from the heading.
    static QStringList paintedColumn(FlexGrid& g, int col, const QList<int>& rows) {
        QCoreApplication::processEvents();
        const QList<PaintedText> painted = PaintedTexts(g);
        QStringList texts;
        for (const int row : rows) {
            const QRect cell = g.visualRect(g.model()->index(row, col));
            const QRect inGrid(g.viewport()->mapTo(&g, cell.topLeft()), cell.size());
            QString found;
            for (const PaintedText& t : painted)
                if (inGrid.contains(t.place.center().toPoint()))
                    found = t.text;
            texts << found;
        }
        return texts;
    }

    void closeAll() {
        program.answers.clear();
        program.answer = QMessageBox::No;
        for (PriceInputWindow* w : ChildWindow::openInstances<PriceInputWindow>())
            if (w->isVisible())
                closeByUser(w);
        program.answer = QMessageBox::NoButton;
    }

    static inline const QDate Sep{2002, 9, 1};
};

TEST_P(PriceMonthChangeTest, AColumnShowsAndStoresOnlyItsOwnMonthsPrices) {
    for (const Route route : {Route::Picker, Route::SetDate, Route::Retrieve}) {
        for (const Edit edit : {Edit::None, Edit::Yes, Edit::No, Edit::Cancel}) {
            SCOPED_TRACE(std::string(describe(route)) + ", " + describe(edit));
            program.settings.preset(SettingKey::DefaultBaseDate, QStringLiteral("6/2002"));
            program.settings.preset(SettingKey::DefaultCurrDate, QStringLiteral("8/2002"));
            program.clear();
            // August's price of the case before, saved with Yes, back as arranged.
            exec(QStringLiteral("UPDATE tblPrice SET Value1 = 5 WHERE [Code] = ? AND [Date] = ?"), {Variety3, Aug});
            const QStringList others = rowTexts(AllPrices, {Variety3, Aug});
            const QPointer<PriceInputWindow> window = open();
            ASSERT_NE(window, nullptr);
            QApplication::setActiveWindow(window);
            FlexGrid& g = *grid(window);
            const QList<int> rows = {0, rowOf(g, Variety1), rowOf(g, Variety2), rowOf(g, Variety3)};
            ASSERT_EQ(g.text(0, PriceInputCol::LastMonth), "08/2002");
            if (edit != Edit::None) {
                TypeIntoCell(g, rows[3], PriceInputCol::LastMonth, QStringLiteral("7.80"));
                program.answer = edit == Edit::Yes  ? QMessageBox::Yes
                                 : edit == Edit::No ? QMessageBox::No
                                                    : QMessageBox::Cancel;
            }
            changeMonths(route, window);
            program.answer = QMessageBox::NoButton;

            // Asked about the price typed, and about nothing else.
            if (edit == Edit::None)
                EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
            else if (edit == Edit::Cancel)
                EXPECT_TRUE(program.count(Question) >= 1 && program.count(Question) == program.boxes.size())
                    << program.texts().join('|').toStdString();
            else
                EXPECT_EQ(program.texts(), QStringList{Question});

            // No stored price of any month changed but the one typed and saved.
            EXPECT_EQ(rowTexts(AllPrices, {Variety3, Aug}), others);
            EXPECT_EQ(stored(Variety3, Aug),
                      edit == Edit::Yes ? QVariantList({7.8, "Actual"}) : QVariantList({5.0, "Actual"}));

            if (edit == Edit::Cancel) {
                // The window keeps the months it shows and the price typed.
                ASSERT_FALSE(window.isNull());
                EXPECT_TRUE(window->isVisible());
                EXPECT_EQ(paintedColumn(g, PriceInputCol::LastMonth, rows), QStringList({"08/2002", "12", "", "7.8"}));
                EXPECT_EQ(paintedColumn(g, PriceInputCol::FirstMonth, rows).first(), "06/2002");
                EXPECT_EQ(g.cellBackColor(rows[3], PriceInputCol::LastMonth), kEditedColor);
                EXPECT_TRUE(window->hasUnsavedPrices());
                closeAll();
                EXPECT_EQ(stored(Variety3, Aug), QVariantList({5.0, "Actual"}));
                continue;
            }
            // The columns show the stored prices of the new months, empty where none is.
            auto* shown = qobject_cast<PriceInputWindow*>(frame->activeChild());
            ASSERT_NE(shown, nullptr);
            FlexGrid& now = *grid(shown);
            const QList<int> nowRows = {0, rowOf(now, Variety1), rowOf(now, Variety2), rowOf(now, Variety3)};
            if (route == Route::SetDate) {
                EXPECT_EQ(paintedColumn(now, PriceInputCol::FirstMonth, nowRows),
                          QStringList({"01/2002", "1", "", "4"}));
                EXPECT_EQ(paintedColumn(now, PriceInputCol::SecondMonth, nowRows),
                          QStringList({"02/2002", "2", "7.25", "5"}));
                EXPECT_EQ(paintedColumn(now, PriceInputCol::LastMonth, nowRows),
                          QStringList({"03/2002", "3", "", "6"}));
            } else {
                EXPECT_EQ(paintedColumn(now, PriceInputCol::FirstMonth, nowRows),
                          QStringList({"06/2002", "10", "", ""}));
                EXPECT_EQ(paintedColumn(now, PriceInputCol::LastMonth, nowRows),
                          QStringList({"09/2002", "20", "", "21"}));
                EXPECT_EQ(now.cellForeColor(nowRows[3], PriceInputCol::LastMonth), kImputedColor);
            }
            EXPECT_FALSE(shown->hasUnsavedPrices());
            // Saved now, with nothing typed, the window stores nothing.
            const QStringList all = rowTexts(EveryPrice);
            click(shown, "cmdSavePrice");
            QCoreApplication::processEvents();
            EXPECT_EQ(rowTexts(EveryPrice), all);
            closeAll();
        }
    }
}

// A price typed for a month the picker shows now is stored under that month, and the
// months shown before keep theirs.
TEST_P(PriceMonthChangeTest, APriceTypedAfterTheMonthChangedIsStoredUnderTheNewMonth) {
    const QStringList others = rowTexts(AllPrices, {Variety3, Sep});
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    changeMonths(Route::Picker, window);
    auto* shown = qobject_cast<PriceInputWindow*>(frame->activeChild());
    ASSERT_NE(shown, nullptr);
    FlexGrid& g = *grid(shown);
    ASSERT_EQ(g.text(0, PriceInputCol::LastMonth), "09/2002");
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::LastMonth, QStringLiteral("7.80"));
    click(shown, "cmdSavePrice");
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().join('|').toStdString();
    EXPECT_EQ(stored(Variety3, Sep), QVariantList({7.8, "Imputed"}));  // typed over the red mark
    EXPECT_EQ(rowTexts(AllPrices, {Variety3, Sep}), others);
    closeAll();
}

// Yes to the question before a month changes saves what was typed under the months shown,
// checked against what the window read of those months: a price another user changed
// since is named, and nothing is written over it. Keep editing leaves the window with
// its months and the price typed; show stored shows what is stored now, in those months.
TEST_P(PriceMonthChangeTest, TheSaveBeforeAMonthChangesChecksTheMonthsItWrites) {
    const struct {
        const char* what;
        QMessageBox::StandardButton answer;  // to the changed-since-read question
        const char* shownInAugust;
        bool unsaved;
    } cases[] = {{"keep editing", QMessageBox::Cancel, "7.8", true},
                 {"show what is stored", QMessageBox::No, "6", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE tblPrice SET Value1 = 5 WHERE [Code] = ? AND [Date] = ?"), {Variety3, Aug});
        program.clear();
        PriceInputWindow* window = open();
        QApplication::setActiveWindow(window);
        FlexGrid& g = *grid(window);
        const int v3 = rowOf(g, Variety3);
        // Another user changes August's 5 once the window read it.
        exec(QStringLiteral("UPDATE tblPrice SET Value1 = 6 WHERE [Code] = ? AND [Date] = ?"), {Variety3, Aug});
        const QStringList before = rowTexts(EveryPrice);
        TypeIntoCell(g, v3, PriceInputCol::LastMonth, QStringLiteral("7.80"));
        program.answers = {QMessageBox::Yes, c.answer};
        changeMonths(Route::Picker, window);
        ASSERT_EQ(program.boxes.size(), 2) << program.texts().join('|').toStdString();
        EXPECT_EQ(program.boxes[0].text, Question);
        EXPECT_TRUE(
            program.boxes[1].text.contains("- Price of " + Variety3 + " on 1 Aug 2002: price: 5 when read, 6 now"))
            << program.boxes[1].text.toStdString();
        EXPECT_FALSE(program.boxes[1].text.contains("Sep")) << program.boxes[1].text.toStdString();
        EXPECT_EQ(rowTexts(EveryPrice), before);
        EXPECT_EQ(frame->activeChild(), window);
        EXPECT_EQ(paintedColumn(g, PriceInputCol::LastMonth, {0, v3}), QStringList({"08/2002", c.shownInAugust}));
        EXPECT_EQ(window->hasUnsavedPrices(), c.unsaved);
        closeAll();
    }
}

// An outlet without prices shows months from the clock; a month picked there stays, and
// a price typed under it is stored in it.
TEST_P(PriceMonthChangeTest, AMonthPickedForAnOutletWithoutPricesStays) {
    exec(QStringLiteral("DELETE FROM tblPrice"));
    Clock::setToday(QDate(2011, 8, 15));
    PriceInputWindow* window = open();
    QApplication::setActiveWindow(window);
    FlexGrid& g = *grid(window);
    ASSERT_EQ(g.text(0, PriceInputCol::LastMonth), DateTexts::shortDate(QDate(2011, 6, 1)));
    ClickHeading(g, PriceInputCol::LastMonth);
    for (const QChar c : QStringLiteral("09/2011"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(paintedColumn(g, PriceInputCol::LastMonth, {0}), QStringList{DateTexts::shortDate(QDate(2011, 9, 1))});
    TypeIntoCell(g, rowOf(g, Variety3), PriceInputCol::LastMonth, QStringLiteral("4.5"));
    click(window, "cmdSavePrice");
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 1);
    EXPECT_EQ(stored(Variety3, QDate(2011, 9, 1)), QVariantList({4.5, "Actual"}));
    closeAll();
}

VAD_BOTH_KINDS(PriceMonthChangeTest);

}  // namespace
