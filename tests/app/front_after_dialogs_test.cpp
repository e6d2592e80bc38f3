// A window of the main area that opens a dialog, a box or a progress window is the window
// in front again once it has closed, with the focus; the Main Menu behind it does not come
// forward. The desktop hands the main window the focus back after each (DesktopFocus).
#include "app/command_table.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/front_check.h"
#include "tests/support/clicks/button_record.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/prices/price_input_window.h"
#include "ui/shared/child_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Row r of 400,000 holds r and twice r: a text whose read shows the progress window.
QString WriteText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text;
    for (int r = 1; r <= 400'000; ++r)
        text += QByteArray::number(r) + '\t' + QByteArray::number(2 * r) + "\r\n";
    file.write(text);
    return path;
}

class FrontAfterDialogs : public FrontTest {};

// The file dialog answered as a person does: the name typed, Return.
void TypeFileName(const QString& path) {
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
        auto* name = child<QLineEdit>(dialog, "fileNameEdit");
        name->setFocus();
        // The whole name at once, as pasted: typed letter by letter, the completer's list
        // comes up as the folder's files are read, at times over the Return.
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog that did not take the name fails the test instead of holding it.
        QTimer::singleShot(5000, dialog, [dialog] {
            ADD_FAILURE() << "the file dialog did not take the name typed";
            dialog->reject();
        });
    });
}

// The worksheet's File > Open of a text read under the progress window, Save As, and the
// box Save to VAD Database shows for a blank sheet: the worksheet is in front after each,
// the sheet with the focus.
TEST_P(FrontAfterDialogs, TheWorksheetStaysInFrontAfterItsFileDialogsProgressAndBoxes) {
    const QString text = WriteText(QDir(shell->programDir.path()).filePath("large.txt"));
    ASSERT_FALSE(text.isEmpty());
    ChooseFromMenuBar(*main, main->menuItem("mnuBlankWorksheet"));
    auto* sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(inFront(sheet));
    const struct {
        const char* what;
        const char* item;
        std::function<void()> answer;
    } steps[] = {
        {"Save to VAD Database on a blank sheet, its box", "mnuFileSaveDB",
         [] { whenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }); }},
        {"File > Open, the read's progress window", "mnufileopen", [text] { TypeFileName(text); }},
        {"File > Save As", "mnuFileSaveas",
         [this] { TypeFileName(QDir(shell->programDir.path()).filePath("copy.txt")); }},
        {"File > Open cancelled", "mnufileopen",
         [] { whenModal<QFileDialog>([](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.answer();
        ChooseFromMenuBar(*main, sheet->menuItem(step.item));
        EXPECT_TRUE(inFront(sheet));
    }
    EXPECT_EQ(sheet->fileName(), QDir(shell->programDir.path()).filePath("copy.txt"));
    EXPECT_EQ(sheet->book().text(400'000, 2), "800000");
}

// How the user changes the first month's heading: the month typed over the heading and
// Return, or a day of the month before clicked in the picker's calendar.
enum class MonthPick { Typed, Calendar };

void PickFirstMonth(FlexGrid& g, MonthPick how) {
    if (how == MonthPick::Typed) {
        ClickHeading(g, PriceInputCol::FirstMonth);
        for (const QChar c : QStringLiteral("02/2002"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return;
    }
    // The heading chosen, then its picker opened with a double click.
    ClickHeading(g, PriceInputCol::FirstMonth);
    DoubleClickHeading(g, PriceInputCol::FirstMonth);
    QWidget* picker = QApplication::focusWidget();
    ASSERT_TRUE(picker && picker->objectName() == "DT1");
    // The arrow at the picker's right end.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    QWidget* calendar = QApplication::activePopupWidget();
    ASSERT_NE(calendar, nullptr);
    clickWithMouse(child<QAbstractButton>(calendar, "qt_calendar_prevmonth"));
    auto* days = child<QAbstractItemView>(calendar, "qt_calendar_calendarview");
    // The fourth row of days lies wholly in the month shown.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->model()->index(3, 3)).center());
}

// The price window opened from the outlet list as a person opens it in the program as it
// starts (maximised, the Main Menu behind), a price typed and the first month changed
// either way: the question on the typed price asked once and answered, the price window
// is in front again with the grid's focus, not the Main Menu or the list behind it.
TEST_P(FrontAfterDialogs, ThePriceWindowStaysInFrontAfterItsMonthQuestion) {
    main->showMaximized();
    clickWithMouse(main->startMenu()->button(2));
    QWidget* list = main->activeChild();
    ASSERT_TRUE(list && list->objectName() == "frmEstEdit");
    int price = 3;
    for (const MonthPick pick : {MonthPick::Typed, MonthPick::Calendar})
        for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            SCOPED_TRACE(std::string(pick == MonthPick::Typed ? "typed, " : "calendar, ") +
                         (answer == QMessageBox::Yes  ? "Yes"
                          : answer == QMessageBox::No ? "No"
                                                      : "Cancel"));
            ChooseMenuItem(RightClickRow(*child<FlexGrid>(list, "fg1"), 1), "mnuPrice");
            auto* prices = qobject_cast<PriceInputWindow*>(main->activeChild());
            ASSERT_NE(prices, nullptr);
            ASSERT_TRUE(inFront(prices));
            FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
            int variety = FirstVarietyRow(g);
            ASSERT_LT(variety, g.rows());
            // Another price each time: a price saved before is no change.
            TypeIntoCell(g, variety, PriceInputCol::LastMonth, QString::number(price++));
            ASSERT_TRUE(prices->hasUnsavedPrices());

            QStringList asked;
            auto boxes = std::make_unique<ModalWatch<QMessageBox>>([&asked, answer](QMessageBox* box) {
                asked << box->text();
                clickWithMouse(box->button(answer) ? box->button(answer) : box->buttons().first());
            });
            const QString before = g.text(0, PriceInputCol::FirstMonth);
            PickFirstMonth(g, pick);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
            EXPECT_TRUE(inFront(prices));
            EXPECT_EQ(asked,
                      QStringList{QStringLiteral("Pice data has been changed. \nDo you want to save before exit?")});
            // Cancel keeps the month shown; Yes and No show the one picked.
            const QString picked = pick == MonthPick::Typed ? QStringLiteral("02/2002")
                                                            : QDate::fromString(before, QStringLiteral("MM/yyyy"))
                                                                  .addMonths(-1)
                                                                  .toString(QStringLiteral("MM/yyyy"));
            EXPECT_EQ(g.text(0, PriceInputCol::FirstMonth), answer == QMessageBox::Cancel ? before : picked);
            // The next price is typed where it was.
            EXPECT_EQ(QApplication::focusWidget(), &g);
            boxes = std::make_unique<ModalWatch<QMessageBox>>(
                [](QMessageBox* box) { clickWithMouse(box->button(QMessageBox::No)); });
            prices->parentWidget()->close();
            settle();
        }
}

// The buttons by which a window closes itself.
const QSet<QString> kClosingButtons = {QStringLiteral("cmdCancel"), QStringLiteral("cmdClose"),
                                       QStringLiteral("cmdcancelP"), QStringLiteral("exitbutton")};

// Every window of the main area the menus open, and in it every push or tool button that
// opens a dialog, a box or a progress window while the window stays open: the window is in
// front again afterwards, with the focus. The walk finds those buttons by clicking each
// one in a window just opened, every modal window cancelled with Escape.
TEST_P(FrontAfterDialogs, EveryWindowIsInFrontAgainAfterTheDialogsItsButtonsOpen) {
    QStringList cases;
    QSet<QString> walked;
    // Every window of the main area but the Main Menu closed, nothing saved.
    auto closeAll = [&] {
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() != "frmStartMenu") {
                if (auto* sheet = qobject_cast<WorksheetWindow*>(sub->widget()))
                    sheet->book().setChanged(false);
                OverTheMainWindow cancelled;
                sub->close();
                settle();
            }
    };
    for (const MenuRow& row : CommandTable::menuItems()) {
        QAction* item = main->menuItem(row.control);
        if (!item || !item->isEnabled() || row.action.command.isEmpty() || row.control == "mnuExit" ||
            row.control == "mnuSystemReset")
            continue;
        // The window's buttons as first opened.
        auto open = [&]() -> ChildWindow* {
            {
                OverTheMainWindow cancelled;
                item->trigger();
                settle();
            }
            return qobject_cast<ChildWindow*>(main->activeChild());
        };
        ChildWindow* window = open();
        if (!window || walked.contains(window->objectName())) {
            closeAll();
            continue;
        }
        walked << window->objectName();
        QStringList buttons;
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && ButtonRecord::isCommand(b) && !ButtonRecord::keyOf(b).isEmpty() &&
                !kClosingButtons.contains(b->objectName()))
                buttons << ButtonRecord::keyOf(b);
        closeAll();
        for (const QString& key : buttons) {
            SCOPED_TRACE(key.toStdString());
            QPointer<ChildWindow> w = open();
            if (!w)
                continue;
            QAbstractButton* button = nullptr;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (ButtonRecord::keyOf(b) == key && b->isVisible() && b->isEnabled())
                    button = b;
            if (!button) {
                closeAll();
                continue;
            }
            const QList<QMdiSubWindow*> before = main->mdiArea()->subWindowList();
            QStringList shown;
            {
                OverTheMainWindow over;
                clickWithMouse(button);
                settle();
                shown = over.shown;
            }
            settle();
            // A button that opened or closed a window of the main area is no case here.
            if (w && !w->isClosing() && main->mdiArea()->subWindowList() == before && !shown.isEmpty()) {
                cases << key + " (" + shown.join(", ") + ")";
                EXPECT_TRUE(inFront(w)) << shown.join(", ").toStdString();
            }
            closeAll();
        }
    }
    // The walk found the windows' boxes, dialogs and progress windows.
    for (const char* known : {"frmEstEdit/cmdDelete (QMessageBox)", "frmEstNew/cmdGetEstCode (frmEstCoding)",
                              "frmConfig/cmdSetDate (frmDateSetter)", "frmWtDist/cmdSave (frmProgbar)"})
        EXPECT_TRUE(cases.contains(QString::fromLatin1(known))) << known << "\n" << cases.join('\n').toStdString();
}

VAD_BOTH_KINDS(FrontAfterDialogs);

}  // namespace
