// What the window shows of a workbook's sheets beyond their cells, each opened as a
// person opens it (File > Open) and checked on the painted window: merged cells as one
// cell, no tab for a hidden sheet, any edit of a protected cell refused with words, and
// columns as wide as LibreOffice lays them out.
#include "platform/sheet/sheet_model.h"
#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_cell_delegate.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/libreoffice_runner.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

class WorksheetSheetParts : public WorksheetTest {
protected:
    SheetTableView* view() { return window->ss()->view(); }
    QRect rectOf(int row, int col) { return view()->visualRect(view()->model()->index(row - 1, col - 1)); }
    QImage paintedArea(const QRect& area) { return view()->viewport()->grab(area).toImage(); }

    // A workbook made by openpyxl (body fills `wb` and `ws`) opened with File > Open.
    void openBook(const char* name, const QString& body) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(WriteWorkbookWithOpenpyxl(path, body));
        program.fileAnswers = {FileDialogs::Choice{path, 0}};
        clickMenuItem("mnuFile", "mnufileopen");
        ASSERT_EQ(window->fileName(), path);
        QApplication::processEvents();
    }
};

// A merged block shows its first cell's text across the block, without the lines between
// its cells; a click anywhere in it chooses its first cell, and typing there fills that.
TEST_F(WorksheetSheetParts, MergedCellsShowAsOneCell) {
    openBook("merged.xlsx", QStringLiteral("ws['A2'] = 'MMMMMMMMMMMM'\n"
                                           "ws['A2'].alignment = Alignment(horizontal='center')\n"
                                           "ws.merge_cells('A2:C3')\n"
                                           "ws['A6'] = 123456789012\n"
                                           "ws.merge_cells('A6:C6')\n"));
    // The block's cells all give the block's rectangle, as wide and high as its columns
    // and rows less the one grid line a cell leaves out.
    const QRect block = rectOf(2, 1);
    const int line = view()->columnWidth(3) - rectOf(1, 4).width();
    EXPECT_EQ(rectOf(3, 3), block);
    EXPECT_EQ(block.left(), view()->columnViewportPosition(0));
    EXPECT_EQ(block.width(), view()->columnWidth(0) + view()->columnWidth(1) + view()->columnWidth(2) - line);
    EXPECT_EQ(block.height(), view()->rowHeight(1) + view()->rowHeight(2) - line);
    // The text is painted over the middle column too (a cell alone keeps a centred text
    // to itself), and no grid line crosses the block where one crosses the row below.
    const int b = view()->columnViewportPosition(1);
    EXPECT_GT(InkPixels(paintedArea(QRect(b + 1, block.top() + 1, view()->columnWidth(1) - 2, block.height() - 2))), 0);
    const QRgb background = paintedArea(QRect(block.left() + 2, block.top() + 2, 1, 1)).pixel(0, 0);
    const auto lines = [&](int top) {
        const QImage strip = paintedArea(QRect(b - 1, top, 2, 3));
        int count = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                count += strip.pixel(x, y) != background ? 1 : 0;
        return count;
    };
    EXPECT_GT(lines(rectOf(4, 2).top() + 2), 0);
    EXPECT_EQ(lines(block.top() + 2), 0);
    // A number has the block's width: all its digits, where column A alone has room for
    // fewer.
    EXPECT_EQ(view()->cells()->shownText(6, 1), QStringLiteral("123456789012"));
    // B3, inside the block, is its first cell.
    ClickSheetCell(window, "B3");
    EXPECT_EQ(book().activeRow(), 2);
    EXPECT_EQ(book().activeCol(), 1);
    TypeIntoSheet(window, "A2", "typed");
    EXPECT_EQ(book().value(2, 1).toString(), QStringLiteral("typed"));
    EXPECT_TRUE(book().value(3, 2).isNull());
}

// Merged blocks that lie over one another are drawn as the first alone, and the save
// names the others before it writes the file without them.
TEST_F(WorksheetSheetParts, OverlappingMergedCellsAreNamedBeforeASave) {
    openBook("overlapping.xlsx", QStringLiteral("ws['A1'] = 'Title'\n"
                                                "ws.merge_cells('A1:B2')\n"
                                                "ws.merge_cells('B2:C3')\n"));
    EXPECT_EQ(rectOf(1, 1), rectOf(2, 2));
    EXPECT_NE(rectOf(3, 3), rectOf(2, 2));
    TypeIntoSheet(window, "A5", "typed");
    program.answers = {QMessageBox::Cancel};
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts()[0].contains("merged cells over other merged cells (B2:C3)"))
        << program.texts()[0].toStdString();
}

// A hidden sheet shows no tab: the tab after it is the next a person clicks.
TEST_F(WorksheetSheetParts, AHiddenSheetShowsNoTab) {
    openBook("hidden.xlsx", QStringLiteral("ws.title = 'Shown'\n"
                                           "wb.create_sheet('Secret').sheet_state = 'hidden'\n"
                                           "wb.create_sheet('Also')['A1'] = 'also here'\n"));
    QTabBar* tabs = window->ss()->sheetTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Shown"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Also"));
    // The painted bar: the second tab a person sees, just right of the first, is "Also".
    const QRect first = tabs->tabRect(0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(first.right() + 12, first.center().y()));
    EXPECT_EQ(book().activeSheet(), 3);
    EXPECT_EQ(ShownInSheet(window, "A1"), QStringLiteral("also here"));
    EXPECT_EQ(book().sheet(2).visibility, SheetVisibility::Hidden);
}

// Typing into a locked cell of a protected sheet, in the cell or in the formula bar, is
// refused with words; an unlocked cell takes what is typed.
TEST_F(WorksheetSheetParts, TypingIntoAProtectedCellIsRefusedWithWords) {
    openBook("protected.xlsx", QStringLiteral("ws['A1'] = 'kept'\n"
                                              "ws['B1'].protection = Protection(locked=False)\n"
                                              "ws.protection.sheet = True\n"));
    const QString words = QStringLiteral("The cell A1 is on a protected sheet and cannot be changed. Format > Sheet > "
                                         "Protection takes the sheet's protection off.");
    ClickSheetCell(window, "A1");
    QTest::keyClicks(view(), QStringLiteral("new"));
    QApplication::processEvents();
    EXPECT_EQ(program.texts(), QStringList{words});
    EXPECT_EQ(ShownInSheet(window, "A1"), QStringLiteral("kept"));

    program.clear();
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, rectOf(1, 1).center());
    QApplication::processEvents();
    EXPECT_EQ(program.texts(), QStringList{words});

    program.clear();
    QLineEdit* entry = window->ss()->formulaBar()->entryBox();
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("bar"));
    QTest::keyClick(entry, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(program.texts(), QStringList{words});
    EXPECT_EQ(ShownInSheet(window, "A1"), QStringLiteral("kept"));
    EXPECT_EQ(entry->text(), QStringLiteral("kept"));

    program.clear();
    TypeIntoSheet(window, "B1", "open");
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(ShownInSheet(window, "B1"), QStringLiteral("open"));
}

// Deleting, cutting, pasting or inserting rows where a protected sheet keeps the cells is
// refused with the same words as typing, naming what was kept; nothing changes.
TEST_F(WorksheetSheetParts, EveryEditOfProtectedCellsIsRefusedWithWords) {
    openBook("protected.xlsx", QStringLiteral("ws['A1'] = 'kept'\n"
                                              "ws['B1'] = 'free'\n"
                                              "ws['B1'].protection = Protection(locked=False)\n"
                                              "ws.protection.sheet = True\n"));
    const QString tail = QStringLiteral(" on a protected sheet and cannot be changed. Format > Sheet > Protection "
                                        "takes the sheet's protection off.");
    struct Edit {
        const char* what;
        std::function<void()> run;
        QString words;
    };
    const Edit edits[] = {
        {"the Delete key", [&] { QTest::keyClick(view(), Qt::Key_Delete); }, QStringLiteral("The cell A1 is") + tail},
        {"Ctrl+X", [&] { QTest::keyClick(view(), Qt::Key_X, Qt::ControlModifier); },
         QStringLiteral("The cell A1 is") + tail},
        {"Ctrl+V of the unlocked B1",
         [&] {
             ClickSheetCell(window, "B1");
             QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
             ClickSheetCell(window, "A1");
             QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("The cell A1 is") + tail},
        {"Insert > Rows", [&] { clickMenuItem("mnuInsert", "mnuInsertRows"); },
         QStringLiteral("The cells 1:1 are") + tail},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        ClickSheetCell(window, "A1");
        program.clear();
        edit.run();
        QApplication::processEvents();
        EXPECT_EQ(program.texts(), QStringList{edit.words});
        EXPECT_EQ(ShownInSheet(window, "A1"), QStringLiteral("kept"));
        EXPECT_EQ(ShownInSheet(window, "B1"), QStringLiteral("free"));
    }
}

// A column is as wide as LibreOffice lays it out: its stored width in digits of the book's
// default font. Column B at 5.5 shows 1002 whole, as LibreOffice shows it (it showed
// "##": the width was taken in digits of another font), and the columns are as many of
// their font's digits wide as in LibreOffice's printout.
TEST_F(WorksheetSheetParts, ColumnsAreAsWideAsLibreOfficeLaysThemOut) {
    const QString body = QStringLiteral("from openpyxl.utils.indexed_list import IndexedList\n"
                                        "wb._fonts = IndexedList([Font(name='DejaVu Sans', sz=11)])\n"
                                        "ws['B1'] = 1002\n"
                                        "for c, t in zip('ABCD', 'abcd'):\n"
                                        "    ws[c + '2'] = t\n"
                                        "for c, width in zip('ABC', (10, 5.5, 20)):\n"
                                        "    ws.column_dimensions[c].width = width\n");
    openBook("widths.xlsx", body);
    ASSERT_EQ(book().formats().first().fontName, QStringLiteral("DejaVu Sans"));
    // 1002 whole: the cell looks as one that holds the text "1002" aligned right.
    EXPECT_EQ(view()->cells()->shownText(1, 2), QStringLiteral("1002"));
    const QImage number = paintedArea(rectOf(1, 2).adjusted(1, 1, -1, -1));
    EXPECT_GT(InkPixels(number), 0);
    FormatChange right;
    right.align = HAlign::Right;
    book().formatRange(1, CellRange{1, 2, 1, 2}, right);
    book().setValue(1, 2, QStringLiteral("1002"));
    QApplication::processEvents();
    EXPECT_EQ(paintedArea(rectOf(1, 2).adjusted(1, 1, -1, -1)), number);

    // LibreOffice's printout of the same book: the letters of row 2, aligned left, start
    // as far from their columns' left sides, so the distances between them are the widths
    // of columns A, B and C; 1002 is four digits wide. The window paints the font at whole
    // pixels, so the widths are compared in digits.
    const QString office = dir.filePath(QStringLiteral("office"));
    ASSERT_TRUE(ConvertWithLibreOffice({window->fileName()}, QStringLiteral("pdf"), office));
    const QJsonObject words =
        RunPythonJson(QStringLiteral(
                          "import sys, json, re, subprocess\n"
                          "xml = subprocess.run(['pdftotext', '-bbox', sys.argv[1], '-'],\n"
                          "                     capture_output=True, text=True).stdout\n"
                          "print(json.dumps({w: [float(a), float(b)] for a, b, w in re.findall(\n"
                          "    r'<word xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>([a-d]|1002)</word>', xml)}))\n"),
                      {office + QStringLiteral("/widths.pdf")})
            .object();
    ASSERT_EQ(words.size(), 5) << QJsonDocument(words).toJson().toStdString();
    const auto at = [&](const char* word, int end) {
        return words.value(QLatin1String(word)).toArray().at(end).toDouble();
    };
    const double officeDigit = (at("1002", 1) - at("1002", 0)) / 4;
    const double digit = QFontMetricsF(SheetModel::fontOf(book().formats().first()), view()).horizontalAdvance('0');
    const char* letters[] = {"a", "b", "c", "d"};
    for (int col = 1; col <= 3; ++col)
        EXPECT_NEAR(view()->columnWidth(col - 1) / digit, (at(letters[col], 0) - at(letters[col - 1], 0)) / officeDigit,
                    0.15)
            << "column " << col;
}

}  // namespace
