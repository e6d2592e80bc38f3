/*
 * Checks the sheet model from the outside: how typed entries become typed values and displayed
 * texts, and how SheetBook edits, formats, selects, sorts, copies and protects cells. Cases with
 * many variants run from tables, and the case's entry, name or format is printed on failure. Tests
 * that move cells compare a text picture of the sheet before and after, so values and bold formats
 * are checked in one go. Every test builds its own book, so none depends on another's state or on
 * the order they run in.
 */
#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_number_format.h"
#include "platform/sheet/sheet_text.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using CellAddress::MaxCol;
using CellAddress::MaxRow;

// The cells of A1 to D4 as texts, a bold cell marked with "*": one text per row, cells
// apart by "|".
QStringList Layout(const SheetBook& book, int rows = 4, int cols = 4) {
    // An empty cell gives an empty text, so four empty cells in a row read "|||". A bold cell
    // without a value would read "*", which shows a format left behind by a move.
    QStringList out;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= cols; ++c)
            cells << book.text(r, c) + (book.format(r, c).bold ? QStringLiteral("*") : QString());
        out << cells.join('|');
    }
    return out;
}

// A1:C3 holding their own references, B2 bold, row 2 taller, column B wider.
void FillBlock(SheetBook& book) {
    // Each cell holds its own address as plain text, so after a move the text tells where the cell
    // came from.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            book.setEntry(r, c, CellAddress::CellRef(r, c));
    // A FormatChange carries only the fields that are set; the rest of the cell's format stays as
    // it is.
    FormatChange bold;
    bold.bold = true;
    book.formatRange(1, {2, 2, 2, 2}, bold);
    // The arguments are first row, last row and height. The tests tell a moved size from an
    // unmoved one only because 500 and 4000 differ from the default sizes.
    book.setRowHeight(2, 2, 500);
    book.setColWidth(2, 2, 4000);
}

}  // namespace

// Runs each entry through ParseEntry and the resulting value through EntryText. The way back need
// not give the same characters: "1e3" returns as "1000" and " 12.5 " loses its blanks. What must
// survive is the value and its type.
TEST(CellValue, EntriesBecomeValuesAndGiveTheirEntryBack) {
    struct Case {
        const char* entry;
        QVariant value;
        const char* back;
    };
    // A leading apostrophe forces text, and EntryText writes it only where the text would
    // otherwise be read as something else: "0110" needs it, "Bread" does not. A lone apostrophe
    // holds no text and gives an empty cell, just as an empty entry does.
    const Case cases[] = {
        {"12", 12.0, "12"},
        {" 12.5 ", 12.5, "12.5"},
        {"-0.5", -0.5, "-0.5"},
        {"1e3", 1000.0, "1000"},
        {"0110", 110.0, "110"},
        {"'0110", QStringLiteral("0110"), "'0110"},
        {"01.1", 1.1, "1.1"},
        {"'01.1", QStringLiteral("01.1"), "'01.1"},
        {"Bread", QStringLiteral("Bread"), "Bread"},
        {"'=A1+1", QStringLiteral("=A1+1"), "'=A1+1"},  // a text that reads as a formula
        {"=", QStringLiteral("="), "="},
        {"TRUE", true, "TRUE"},
        {"false", false, "FALSE"},
        {"'TRUE", QStringLiteral("TRUE"), "'TRUE"},
        {"inf", QStringLiteral("inf"), "inf"},
        {"1,5", QStringLiteral("1,5"), "1,5"},
        {"", QVariant(), ""},
        {"'", QVariant(), ""},
    };
    for (const Case& c : cases) {
        const QVariant v = ParseEntry(QString::fromUtf8(c.entry));
        EXPECT_EQ(v, c.value) << c.entry;
        // QVariant compares numeric types and bool by value, so 1.0 equals true. Without the check
        // of the type, a Boolean read as a number would pass.
        EXPECT_EQ(v.typeId(), c.value.typeId()) << c.entry;
        EXPECT_EQ(EntryText(v), QString::fromUtf8(c.back)) << c.entry;
    }
}

TEST(CellValue, NumbersShowUnderTheirFormat) {
    struct Case {
        QVariant value;
        const char* format;
        const char* shown;
    };
    // Number formats act on numbers only: true and the text "0110" pass "0.00" unchanged. The
    // second section of "0.00;(0.00)" serves negative numbers and brings its own sign, so -3 shows
    // as (3.00) without a minus. General shows at most 15 significant digits, which turns 0.1 +
    // 0.2 into 0.3. In a date serial the fraction is the time of day, so 45000.5 is noon.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {0.125, "0.0%", "12.5%"},
        {-3.0, "0.00;(0.00)", "(3.00)"},
        {3.0, "0.00;(0.00)", "3.00"},
        {5.0, "@", "5"},
        {1e20, "General", "1E+20"},
        {0.1 + 0.2, "General", "0.3"},
        {1.0 / 3.0, "General", "0.333333333333333"},
        {3.14159, "0.00", "3.14"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {45000.0, "mm-dd-yy", "03-15-23"},  // serial 45000 is 15 March 2023
        {45000.5, "h:mm", "12:00"},
        {true, "0.00", "TRUE"},
        {QStringLiteral("0110"), "0.00", "0110"},
        {7.0, "\"No. \"0", "No. 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown)) << c.format;
}

TEST(SheetBook, UsedRangeCountsCellsWithValuesAndIsOneByOneWhenEmpty) {
    SheetBook book;
    EXPECT_EQ(book.lastRow(), 1);
    EXPECT_EQ(book.lastCol(), 1);
    book.setEntry(5, 3, QStringLiteral("x"));
    FormatChange bold;
    bold.bold = true;
    // The four bounds are first row, first column, last row, last column. I9 gets a format but no
    // value, so the used range still ends at row 5.
    book.formatRange(1, {9, 9, 9, 9}, bold);
    EXPECT_EQ(book.lastRow(), 5);
    EXPECT_EQ(book.lastCol(), 3);
    // The last row and the last column come from different cells here: row 5 from C5, column 7
    // from G2.
    book.setEntry(2, 7, QStringLiteral("1"));
    EXPECT_EQ(book.lastCol(), 7);
    // An empty entry removes the value, and the used range must shrink again instead of
    // remembering its largest extent.
    book.setEntry(5, 3, QString());
    book.setEntry(2, 7, QString());
    EXPECT_EQ(book.lastRow(), 1);
    EXPECT_EQ(book.lastCol(), 1);
    // Emptying other cells leaves the format of a cell without a value alone.
    EXPECT_TRUE(book.format(9, 9).bold);
    EXPECT_TRUE(book.isChanged());
}

TEST(SheetBook, AFormatChangeThatChangesNothingIsNoChange) {
    SheetBook book;
    book.setEntry(2, 2, QStringLiteral("x"));
    FormatChange plain;
    // Both fields are set, but to what a fresh cell already has: not bold, and an invalid colour,
    // which stands for no colour of its own.
    plain.bold = false;
    plain.color = QColor();
    // The entry above has marked the book as changed. The mark is taken off so that the next check
    // sees only the effect of formatRange.
    book.setChanged(false);
    // The range spans 1000 cells, of which only B2 is stored. Storing a format for each of them
    // would show in the count of cells below.
    book.formatRange(1, {1, 1, 50, 20}, plain);
    EXPECT_FALSE(book.isChanged());
    EXPECT_EQ(book.sheet(1).cells.size(), 1);  // no cell took a format of its own
    FormatChange bold;
    bold.bold = true;
    book.formatRange(1, {1, 1, 2, 2}, bold);
    EXPECT_TRUE(book.isChanged());
    EXPECT_TRUE(book.format(1, 1).bold);
    EXPECT_FALSE(book.format(3, 3).bold);
}

TEST(SheetBook, InsertionAndDeletionMoveCellsAndFormats) {
    struct Case {
        const char* name;
        CellRange range;
        // One of the ShiftKind values. Rows and Columns come with a range that spans the whole
        // sheet in the other direction; Vertical and Horizontal move only the cells beside or
        // below the range.
        int kind;
        bool insert;
        QStringList layout;
        int heightRow;  // where row 2's height is afterwards (0: gone)
        int widthCol;   // where column B's width is afterwards (0: gone)
    };
    // Column D and row 4 start empty, so cells pushed right or down by one stay within the
    // compared area.
    const QStringList before{"A1|B1|C1|", "A2|B2*|C2|", "A3|B3|C3|", "|||"};
    // Whole rows and columns take their height or width with them, while shifted cells leave sizes
    // where they are: "cells down" moves B2 to B3, yet row 2 stays tall. A shift goes as far as
    // the range is deep: inserting at B2:C3 moves B2 by two rows to B4, and B3 lands in B5,
    // outside the picture. Deleting B2 takes its bold format along, so B3 arrives plain.
    const Case cases[] = {
        {"rows inserted",
         {2, 1, 2, MaxCol},
         ShiftKind::Rows,
         true,
         {"A1|B1|C1|", "|||", "A2|B2*|C2|", "A3|B3|C3|"},
         3,
         2},
        {"rows deleted", {2, 1, 2, MaxCol}, ShiftKind::Rows, false, {"A1|B1|C1|", "A3|B3|C3|", "|||", "|||"}, 0, 2},
        {"columns inserted",
         {1, 2, MaxRow, 2},
         ShiftKind::Columns,
         true,
         {"A1||B1|C1", "A2||B2*|C2", "A3||B3|C3", "|||"},
         2,
         3},
        {"columns deleted",
         {1, 2, MaxRow, 2},
         ShiftKind::Columns,
         false,
         {"A1|C1||", "A2|C2||", "A3|C3||", "|||"},
         2,
         0},
        {"cells down", {2, 2, 2, 2}, ShiftKind::Vertical, true, {"A1|B1|C1|", "A2||C2|", "A3|B2*|C3|", "|B3||"}, 2, 2},
        {"cells up", {2, 2, 2, 2}, ShiftKind::Vertical, false, {"A1|B1|C1|", "A2|B3|C2|", "A3||C3|", "|||"}, 2, 2},
        {"cells right",
         {2, 2, 2, 2},
         ShiftKind::Horizontal,
         true,
         {"A1|B1|C1|", "A2||B2*|C2", "A3|B3|C3|", "|||"},
         2,
         2},
        {"cells left", {2, 2, 2, 2}, ShiftKind::Horizontal, false, {"A1|B1|C1|", "A2|C2||", "A3|B3|C3|", "|||"}, 2, 2},
        {"two rows at B2:C3 down",
         {2, 2, 3, 3},
         ShiftKind::Vertical,
         true,
         {"A1|B1|C1|", "A2|||", "A3|||", "|B2*|C2|"},
         2,
         2},
    };
    for (const Case& c : cases) {
        SheetBook book;
        FillBlock(book);
        ASSERT_EQ(Layout(book), before);
        ASSERT_TRUE(c.insert ? book.insertRange(c.range, c.kind) : book.deleteRange(c.range, c.kind)) << c.name;
        EXPECT_EQ(Layout(book), c.layout) << c.name;
        // With heightRow or widthCol at 0 no row or column matches, so all four must have the
        // default size.
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(book.rowHeight(r), r == c.heightRow ? 500 : book.defaultRowHeight()) << c.name << " row " << r;
        for (int col = 1; col <= 4; ++col)
            EXPECT_EQ(book.colWidth(col), col == c.widthCol ? 4000 : book.defaultColWidth())
                << c.name << " col " << col;
    }
}

TEST(SheetBook, InsertingRowsOnTheSelectionHandlesEveryRange) {
    SheetBook book;
    FillBlock(book);
    ASSERT_TRUE(book.setSelection(QStringLiteral("A1,A3")));
    ASSERT_TRUE(book.insertCells(ShiftKind::Rows));
    // Both ranges count in the rows as they were before the insertion: one empty row goes above A1
    // and one above A3. Inserting at row 1 and then at row 3 without allowing for the shift would
    // put the second empty row above A2.
    EXPECT_EQ(Layout(book, 5, 3), (QStringList{"||", "A1|B1|C1", "A2|B2*|C2", "||", "A3|B3|C3"}));
    // Shifting cells over two ranges at once is refused.
    EXPECT_FALSE(book.insertCells(ShiftKind::Vertical));
}

TEST(SheetBook, FillCopiesTheFirstRowOrColumnWithItsFormatAndKeepsTheSelection) {
    struct Case {
        bool down;
        QStringList layout;
    };
    // Filling down copies B2:D2 over rows 3 and 4. D2 is empty, so the "old" in D4 must vanish: an
    // empty source cell clears its targets.
    const Case cases[] = {
        {true, {"|||", "|x*|1|", "|x*|1|", "|x*|1|"}},
        {false, {"|||", "|x*|x*|x*", "|2||", "|||"}},
    };
    for (const Case& c : cases) {
        SheetBook book;
        book.setEntry(2, 2, QStringLiteral("x"));
        book.setEntry(2, 3, QStringLiteral("1"));
        book.setEntry(3, 2, QStringLiteral("2"));
        book.setEntry(4, 4, QStringLiteral("old"));
        FormatChange bold;
        bold.bold = true;
        book.formatRange(1, {2, 2, 2, 2}, bold);
        SheetSelection sel;
        // The fill works on the selection, B2:D4; its first row or first column is the source and
        // is not changed itself.
        sel.ranges = {CellRange{2, 2, 4, 4}};
        sel.activeRow = 2;
        sel.activeCol = 2;
        ASSERT_TRUE(book.setSelection(sel));
        ASSERT_TRUE(c.down ? book.fillDown() : book.fillRight());
        if (!c.down) {
            // Rows 3 and 4 are filled from B3 and B4: C3, D3 take "2"; D4 takes B4's emptiness.
            EXPECT_EQ(book.text(3, 4), QStringLiteral("2"));
            EXPECT_EQ(book.text(4, 4), QString());
        }
        // The first two rows are compared for both directions, the whole layout for the fill down
        // only.
        EXPECT_EQ(Layout(book).mid(0, 2), c.layout.mid(0, 2)) << c.down;
        if (c.down) {
            EXPECT_EQ(Layout(book), c.layout);
        }
        EXPECT_EQ(book.selection(), sel);
    }
}

TEST(SheetBook, SortsOnUpToThreeKeysWithEmptyCellsLast) {
    // Column A: the key; column B: a second key; column C says which row it was.
    struct Row {
        QVariant a, b;
        const char* id;
    };
    const QList<Row> rows = {
        {QStringLiteral("pear"), 1.0, "r1"},
        {2.0, 1.0, "r2"},
        {QVariant(), 1.0, "r3"},
        {true, 1.0, "r4"},
        {QStringLiteral("Apple"), 1.0, "r5"},
        {2.0, 5.0, "r6"},
        {-1.0, 1.0, "r7"},
        {QStringLiteral("apple"), 0.0, "r8"},
    };
    struct Case {
        int key1, key2;
        const char* order;
    };
    // The size of a key names the column and its sign the direction; 0 means no key. Equal rows
    // keep their order even when descending: with -1, r5 stays before r8, as "Apple" and "apple"
    // are equal. With 1 and -2, the two rows holding 2 are decided by column B, so r6 with 5 comes
    // before r2 with 1.
    const Case cases[] = {
        {1, 0, "r7 r2 r6 r5 r8 r1 r4 r3"},   // numbers, texts (case ignored, stable), Booleans, empty
        {-1, 0, "r4 r1 r5 r8 r2 r6 r7 r3"},  // reversed, the empty cell still last
        {1, -2, "r7 r6 r2 r5 r8 r1 r4 r3"},  // ties on A broken by B descending
        {1, 2, "r7 r2 r6 r8 r5 r1 r4 r3"},
    };
    for (const Case& c : cases) {
        SheetBook book;
        for (int i = 0; i < rows.size(); ++i) {
            // setValue stores the typed value as it is, without reading it as an entry. The data
            // starts in row 2, so the eight rows fill rows 2 to 9, the range sorted below.
            book.setValue(i + 2, 1, rows[i].a);
            book.setValue(i + 2, 2, rows[i].b);
            book.setValue(i + 2, 3, QString::fromLatin1(rows[i].id));
        }
        FormatChange bold;
        bold.bold = true;
        book.formatRange(1, {3, 3, 3, 3}, bold);  // r2's id
        ASSERT_TRUE(book.sort(2, 1, 9, 3, c.key1, c.key2));
        QStringList order;
        int boldRow = 0;
        for (int r = 2; r <= 9; ++r) {
            order << book.text(r, 3);
            if (book.format(r, 3).bold)
                boldRow = r;
        }
        EXPECT_EQ(order.join(' '), QLatin1String(c.order)) << c.key1 << "," << c.key2;
        EXPECT_EQ(book.text(boldRow, 3), QStringLiteral("r2"));  // the format moved with its row
    }
    SheetBook book;
    EXPECT_FALSE(book.sort(1, 1, 5, 2, 3));  // a key beyond the range
    EXPECT_FALSE(book.sort(1, 1, 5, 2, 0));  // no key at all
}

// What a text may hold is counted up to each line's last value: empty fields after it
// (an empty quoted field and a lone apostrophe among them) count for nothing, and a
// quoted tab or line break is no new field or line.
TEST(SheetBook, TabTextLimitsCountUpToEachLinesLastValue) {
    // A limit that no case reaches, so each case tests only the limits it sets lower.
    constexpr qint64 any = 1000;
    struct Case {
        const char* text;
        // The limits stand in the order field length, rows, columns, cells. For example, {5, any,
        // any, any} refuses "abcdef" for its six characters.
        TabTextLimits limits;
        TabTextRead read;
        qsizetype rows;  // of a whole read
    };
    // An empty line between two others counts as a row, so "a", nothing and "b" need a limit of 3.
    // The line break at the end of the text starts no further row.
    const Case cases[] = {
        {"a\tb\r\nc\r\n", {any, any, any, 3}, TabTextRead::Whole, 2},
        {"a\tb\r\nc\r\n", {any, any, any, 2}, TabTextRead::TooManyCells, 0},
        {"a\t\t\"\"\t'\t\r\n", {any, any, 1, 1}, TabTextRead::Whole, 1},
        {"\t\ta\r\n", {any, any, 2, any}, TabTextRead::TooManyColumns, 0},
        {"\"x\ty\r\nz\"\tw", {any, 1, 2, 2}, TabTextRead::Whole, 1},
        {"a\r\n\r\nb", {any, 2, any, any}, TabTextRead::TooManyRows, 0},
        {"a\r\n\r\nb", {any, 3, any, any}, TabTextRead::Whole, 3},
        {"abcdef\tb", {5, any, any, any}, TabTextRead::FieldTooLong, 0},
    };
    for (const Case& c : cases) {
        QList<QVariantList> rows;
        // A refused read must also leave the list empty, so a caller never gets part of a text.
        EXPECT_EQ(DecodeTabText(QString::fromUtf8(c.text), c.limits, &rows), c.read) << c.text;
        EXPECT_EQ(rows.size(), c.rows) << c.text;
    }
}

TEST(SheetBook, ClipboardTextKeepsValuesAndTypes) {
    struct Case {
        QVariantList row;
        const char* text;
    };
    // A text is quoted if it holds a tab, a quote or a line break, and also if it would read back
    // as something else without quotes: "0110", "TRUE", " 12" or a leading apostrophe. Quotes
    // inside are doubled. A text such as =A1 goes unquoted, since it comes back as text anyway.
    const Case cases[] = {
        {{QStringLiteral("a\tb"), 1.5, true}, "\"a\tb\"\t1.5\tTRUE\r\n"},
        {{QStringLiteral("say \"hi\""), QVariant(), QStringLiteral("x")}, "\"say \"\"hi\"\"\"\t\tx\r\n"},
        {{QStringLiteral("two\nlines"), QStringLiteral("0110")}, "\"two\nlines\"\t\"0110\"\r\n"},
        {{QStringLiteral("TRUE"), QStringLiteral("'quoted"), -2.0}, "\"TRUE\"\t\"'quoted\"\t-2\r\n"},
        {{QStringLiteral(" 12"), QStringLiteral("=A1")}, "\" 12\"\t=A1\r\n"},
    };
    for (const Case& c : cases) {
        const QString text = EncodeTabText({c.row});
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        const QList<QVariantList> back = DecodeTabText(text);
        ASSERT_EQ(back.size(), 1);
        ASSERT_EQ(back[0].size(), c.row.size());
        for (int i = 0; i < c.row.size(); ++i) {
            EXPECT_EQ(back[0][i], c.row[i]) << c.text;
            // The type is what the quoting protects: the text "TRUE" must not come back as the
            // Boolean.
            EXPECT_EQ(back[0][i].typeId(), c.row[i].typeId()) << c.text;
        }
    }
    SheetBook book;
    book.setEntry(1, 1, QStringLiteral("'0110"));
    book.setEntry(1, 2, QStringLiteral("3"));
    book.setEntry(2, 1, QStringLiteral("a\"b"));
    book.setSelection(1, 1, 2, 2);
    const QString copied = book.copyText();
    // A single cell is enough as the target. The pasted block of two by two cells spreads from C5,
    // and the selection grows to cover it.
    book.setSelection(5, 3, 5, 3);
    ASSERT_TRUE(book.pasteText(copied));
    EXPECT_EQ(book.value(5, 3), QVariant(QStringLiteral("0110")));
    EXPECT_EQ(book.value(5, 4), QVariant(3.0));
    EXPECT_EQ(book.value(6, 3), QVariant(QStringLiteral("a\"b")));
    EXPECT_EQ(book.selectionText(), QStringLiteral("C5:D6"));
}

TEST(SheetBook, SelectionsByBoundsAndReferences) {
    SheetBook book;
    EXPECT_EQ(book.selectionText(), QStringLiteral("A1"));
    // References are read in any case and with blanks after the comma, and written back in
    // capitals without blanks. The active cell is the top left one of the first range.
    ASSERT_TRUE(book.setSelection(QStringLiteral("b2:d5, F1")));
    EXPECT_EQ(book.selectionText(), QStringLiteral("B2:D5,F1"));
    EXPECT_EQ(book.activeRow(), 2);
    EXPECT_EQ(book.activeCol(), 2);
    ASSERT_TRUE(book.setActiveCell(3, 4));  // inside: the selection stays
    EXPECT_EQ(book.selectionText(), QStringLiteral("B2:D5,F1"));
    ASSERT_TRUE(book.setActiveCell(9, 9));
    EXPECT_EQ(book.selectionText(), QStringLiteral("I9"));
    // This form of the bounds selects the whole sheet, while a first row of 0, as tried below, is
    // refused.
    ASSERT_TRUE(book.setSelection(-1, -1, 0, 0));
    EXPECT_EQ(book.firstRange(), (CellRange{1, 1, MaxRow, MaxCol}));
    EXPECT_FALSE(book.setSelection(QStringLiteral("A1:")));
    EXPECT_FALSE(book.setSelection(0, 1, 1, 1));
}

TEST(SheetBook, FormatsOfWholeColumnsAndRowsReachEveryCellOfThem) {
    SheetBook book;
    book.setEntry(3, 2, QStringLiteral("x"));
    FormatChange bold, red;
    bold.bold = true;
    red.color = QColor(Qt::red);
    // Column B is formatted as a whole, so row 100000, where nothing was ever entered, must show
    // bold too.
    book.formatRange(1, CellRange::parse(u"B:B"), bold);
    book.formatRange(1, CellRange::parse(u"4:4"), red);
    EXPECT_TRUE(book.format(3, 2).bold);
    EXPECT_TRUE(book.format(100000, 2).bold);
    EXPECT_FALSE(book.format(3, 3).bold);
    EXPECT_EQ(book.format(4, 9).color, QColor(Qt::red));
    // Where the row and the column cross, both changes show.
    EXPECT_TRUE(book.format(4, 2).bold);
    EXPECT_EQ(book.format(4, 2).color, QColor(Qt::red));
    book.setSelection(-1, -1, 0, 0);
    FormatChange italic;
    italic.italic = true;
    book.formatSelection(italic);
    EXPECT_TRUE(book.format(7, 7).italic);
    // Each change adds to what the cell had: B4 keeps the bold of its column under the italic of
    // the whole sheet.
    EXPECT_TRUE(book.format(4, 2).italic && book.format(4, 2).bold);
    book.clearSelection(ClearKind::Formats);
    EXPECT_EQ(book.format(4, 2), CellFormat());
    EXPECT_EQ(book.text(3, 2), QStringLiteral("x"));
}

TEST(SheetBook, ClearKindsAndGroupedSheets) {
    SheetBook book;
    // The arguments are position and number of sheets. Sheet 1 stays active, so selecting sheet 2
    // further down groups the two.
    book.insertSheets(2, 1);
    for (int sheet : {1, 2}) {
        book.setValue(sheet, 1, 1, QStringLiteral("v"));
        FormatChange bold;
        bold.bold = true;
        book.formatRange(sheet, {1, 1, 1, 1}, bold);
    }
    book.setSheetSelected(2, true);
    book.setSelection(1, 1, 1, 1);
    // The edit is made once and must reach every selected sheet; sheet 2, which is not the active
    // one, is looked at to prove it.
    ASSERT_TRUE(book.clearSelection(ClearKind::Contents));
    EXPECT_FALSE(book.value(2, 1, 1).isValid());
    EXPECT_TRUE(book.format(2, 1, 1).bold);
    ASSERT_TRUE(book.clearSelection(ClearKind::Formats));
    EXPECT_FALSE(book.format(2, 1, 1).bold);
    // With value and format both gone, the cell must leave the stored cells and not stay behind as
    // an empty record.
    EXPECT_TRUE(book.sheet(2).cells.isEmpty());
}

TEST(SheetBook, SheetsInsertDeleteAndNames) {
    SheetBook book;
    ASSERT_TRUE(book.insertSheets(1, 2));
    QStringList names;
    for (int i = 1; i <= book.sheetCount(); ++i)
        names << book.sheetName(i);
    EXPECT_EQ(names, (QStringList{"Sheet2", "Sheet3", "Sheet1"}));
    EXPECT_EQ(book.activeSheet(), 3);  // the same sheet stays active
    // Names are compared without regard to case, so "sheet1" clashes with the existing Sheet1. The
    // next two are refused for the slash and for a length of 32 characters.
    EXPECT_FALSE(book.setSheetName(1, QStringLiteral("sheet1")));
    EXPECT_FALSE(book.setSheetName(1, QStringLiteral("a/b")));
    EXPECT_FALSE(book.setSheetName(1, QString(32, 'x')));
    EXPECT_TRUE(book.setSheetName(1, QStringLiteral("Weights")));
    // The active sheet 3 is selected already, so these two calls complete the selection of all
    // three sheets.
    book.setSheetSelected(1, true);
    book.setSheetSelected(2, true);
    EXPECT_FALSE(book.deleteSelectedSheets());  // none would remain
    book.setSheetSelected(2, false);
    // Sheets 1 and 3 are still selected and go together, which leaves the one in the middle,
    // Sheet3.
    ASSERT_TRUE(book.deleteSelectedSheets());
    EXPECT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.sheetName(1), QStringLiteral("Sheet3"));
}

TEST(SheetBook, ProtectionRefusesEditsOfLockedCells) {
    SheetBook book;
    FormatChange unlock;
    unlock.locked = false;
    // Cells are locked unless told otherwise, so B2 is the only one that takes an entry under
    // protection.
    book.formatRange(1, {2, 2, 2, 2}, unlock);
    book.setEntry(1, 1, QStringLiteral("kept"));
    book.setProtected(true);
    EXPECT_FALSE(book.setEntry(1, 1, QStringLiteral("changed")));
    EXPECT_TRUE(book.setEntry(2, 2, QStringLiteral("typed")));
    // The selection mixes locked cells with the unlocked B2. One locked cell is enough to refuse
    // the whole edit.
    book.setSelection(1, 1, 2, 2);
    EXPECT_FALSE(book.clearSelection(ClearKind::Contents));
    EXPECT_FALSE(book.insertCells(ShiftKind::Rows));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("kept"));
    book.setProtected(false);
    EXPECT_TRUE(book.setEntry(1, 1, QStringLiteral("changed")));
}

TEST(SheetBook, FindWrapsAroundAndReplaceKeepsTextsText) {
    SheetBook book;
    book.setEntry(1, 1, QStringLiteral("'0110"));
    book.setEntry(2, 3, QStringLiteral("Bread 0110"));
    book.setEntry(5, 1, QStringLiteral("110"));
    // Row and column are both the start and the result. The search begins after the start cell: C2
    // contains "110" itself, yet the first hit is A5. Passing the result back in finds the next
    // one.
    int row = 2, col = 3;
    ASSERT_TRUE(book.find(QStringLiteral("110"), {}, &row, &col));
    EXPECT_EQ(CellAddress::CellRef(row, col), QStringLiteral("A5"));
    ASSERT_TRUE(book.find(QStringLiteral("110"), {}, &row, &col));
    EXPECT_EQ(CellAddress::CellRef(row, col), QStringLiteral("A1"));  // around the end
    FindOptions whole;
    whole.wholeCell = true;
    row = col = 1;
    // A1 holds "0110", which contains "110" but is not equal to it, so only A5 matches.
    ASSERT_TRUE(book.find(QStringLiteral("110"), whole, &row, &col));
    EXPECT_EQ(CellAddress::CellRef(row, col), QStringLiteral("A5"));
    EXPECT_FALSE(book.find(QStringLiteral("cake"), {}, &row, &col));
    // The result counts cells, not places: "1" stands twice in each of the three cells, and the
    // count is 3.
    EXPECT_EQ(book.replaceAll(QStringLiteral("1"), QStringLiteral("2"), {}), 3);
    // A replaced text stays text with its leading zero, while the number 110 becomes the number
    // 220.
    EXPECT_EQ(book.value(1, 1), QVariant(QStringLiteral("0220")));
    EXPECT_EQ(book.value(5, 1), QVariant(220.0));
}

TEST(SheetBook, SignalsTellTheViewWhatChanged) {
    SheetBook book;
    // The spies must be connected before the first edit, as they count only the signals sent
    // afterwards.
    QSignalSpy cells(&book, &SheetBook::cellsChanged);
    QSignalSpy layout(&book, &SheetBook::layoutChanged);
    QSignalSpy sizes(&book, &SheetBook::sizesChanged);
    QSignalSpy selection(&book, &SheetBook::selectionChanged);
    book.setEntry(2, 2, QStringLiteral("1"));
    // Hiding two columns in one call must send one signal, not one for each column.
    book.setColHidden(3, 4, true);
    book.setSelection(QStringLiteral("C3"));
    EXPECT_EQ(cells.count(), 1);
    EXPECT_EQ(sizes.count(), 1);
    EXPECT_EQ(selection.count(), 1);
    // Inserting a row changes the layout once and leaves the columns alone, so column 4 must still
    // be hidden.
    book.insertRange(CellRange{1, 1, 1, CellAddress::MaxCol}, ShiftKind::Rows);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_TRUE(book.isColHidden(4));
}
