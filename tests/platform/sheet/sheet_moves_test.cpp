#include "platform/sheet/sheet_book.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

// Cells cut and pasted elsewhere, and the formulas of the book that name them. The
// formulas and values after each move are worked out by hand under a spreadsheet's rules:
// a reference lying wholly inside the moved cells follows them, one lying wholly inside
// the cells written over becomes "#REF!", every other (a range reaching beyond the moved
// cells, a moved formula's reference to cells that stay) keeps naming the cells it named.

namespace {

// A cell of the book: "B1" on Sheet1, "Data!C3" on the sheet Data.
struct Place {
    int sheet = 1;
    int row = 0;
    int col = 0;
};

Place PlaceOf(const SheetBook& book, const QString& text) {
    Place p;
    QString cell = text;
    if (const qsizetype bang = text.indexOf('!'); bang >= 0) {
        p.sheet = book.sheetIndex(text.left(bang));
        cell = text.mid(bang + 1);
    }
    CellAddress::ParseCellRef(cell, &p.row, &p.col);
    return p;
}

void Put(SheetBook& book, const QString& cell, const QString& entry) {
    const Place p = PlaceOf(book, cell);
    book.setActiveSheet(p.sheet);
    ASSERT_TRUE(book.setEntry(p.row, p.col, entry)) << cell.toStdString();
}

// The entry ("=" and the formula, or the value as typed) and the shown text of a cell.
QString EntryAndText(SheetBook& book, const QString& cell) {
    const Place p = PlaceOf(book, cell);
    book.setActiveSheet(p.sheet);
    return book.entry(p.row, p.col) + QStringLiteral(" -> ") + book.text(p.row, p.col);
}

// Cuts a range ("Sheet1!A1:A2") and pastes it at a cell ("Data!C3").
void Move(SheetBook& book, const QString& range, const QString& to) {
    const qsizetype bang = range.indexOf('!');
    book.setActiveSheet(book.sheetIndex(range.left(bang)));
    ASSERT_TRUE(book.setSelection(range.mid(bang + 1)));
    QString text;
    ASSERT_TRUE(book.cutSelection(&text));
    const Place at = PlaceOf(book, to);
    book.setActiveSheet(at.sheet);
    ASSERT_TRUE(book.setSelection(at.row, at.col, at.row, at.col));
    ASSERT_TRUE(book.pasteCut());
}

struct Expected {
    const char* cell;
    const char* entryAndText;
};

struct MoveCase {
    const char* name;
    QList<std::pair<const char*, const char*>> entries;
    const char* cut;
    const char* to;
    QList<Expected> after;
};

}  // namespace

TEST(SheetMoves, FormulasFollowTheCellsACutAndPasteMovesAndUndoPutsEverythingBack) {
    const QList<MoveCase> cases = {
        {"references to the block, on its sheet and another",
         {{"A1", "4"},
          {"A2", "6"},
          {"A3", "10"},
          {"B1", "=A1*2"},
          {"B2", "=SUM(A1:A2)"},
          {"B3", "=SUM(A1:A3)"},
          {"B4", "=$A$1+A2"},
          {"C1", "=A7"},
          {"C2", "=SUM(A6:A7)"},
          {"Data!A1", "=Sheet1!A2*10"},
          {"Data!A2", "=SUM(Sheet1!A1:A2)"}},
         "Sheet1!A1:A2",
         "Sheet1!A6",
         {{"A1", " -> "},
          {"A6", "4 -> 4"},
          {"A7", "6 -> 6"},
          {"B1", "=A6*2 -> 8"},
          {"B2", "=SUM(A6:A7) -> 10"},
          {"B3", "=SUM(A1:A3) -> 10"},  // reaches beyond the block: stays, over A3 alone now
          {"B4", "=$A$6+A7 -> 10"},
          {"C1", "=#REF! -> #REF!"},  // written over
          {"C2", "=SUM(#REF!) -> #REF!"},
          {"Data!A1", "=Sheet1!A7*10 -> 60"},
          {"Data!A2", "=SUM(Sheet1!A6:A7) -> 10"}}},
        {"a moved formula keeps naming the cells that stay",
         {{"A1", "4"}, {"A3", "1"}, {"B1", "=A1*2"}, {"C1", "=B1+A3"}, {"D1", "=C1*10"}},
         "Sheet1!B1:C1",
         "Sheet1!B5",
         {{"B1", " -> "}, {"B5", "=A1*2 -> 8"}, {"C5", "=B5+A3 -> 9"}, {"D1", "=C5*10 -> 90"}}},
        {"moved to another sheet",
         {{"A1", "4"}, {"E1", "3"}, {"B1", "=A1*E1"}, {"D1", "=B1+1"}, {"Data!A1", "=Sheet1!B1"}},
         "Sheet1!A1:B1",
         "Data!C3",
         {{"A1", " -> "},
          {"Data!C3", "4 -> 4"},
          {"Data!D3", "=C3*Sheet1!E1 -> 12"},
          {"D1", "=Data!D3+1 -> 13"},
          {"Data!A1", "=Data!D3 -> 12"}}},
        {"onto itself one row down",
         {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "=SUM(A1:A3)"}, {"B2", "=A3"}, {"B3", "=A4"}},
         "Sheet1!A1:A3",
         "Sheet1!A2",
         {{"A1", " -> "}, {"A4", "3 -> 3"}, {"B1", "=SUM(A2:A4) -> 6"}, {"B2", "=A4 -> 3"}, {"B3", "=#REF! -> #REF!"}}},
    };
    for (const MoveCase& c : cases) {
        SheetBook book;
        book.insertSheets(2, 1);
        ASSERT_TRUE(book.setSheetName(2, QStringLiteral("Data")));
        QStringList cells;
        for (const auto& [cell, entry] : c.entries) {
            Put(book, QString::fromLatin1(cell), QString::fromLatin1(entry));
            cells << QString::fromLatin1(cell);
        }
        for (const Expected& e : c.after)
            cells << QString::fromLatin1(e.cell);
        QStringList before;
        for (const QString& cell : std::as_const(cells))
            before << EntryAndText(book, cell);

        Move(book, QString::fromLatin1(c.cut), QString::fromLatin1(c.to));
        for (const Expected& e : c.after)
            EXPECT_EQ(EntryAndText(book, QString::fromLatin1(e.cell)), QString::fromLatin1(e.entryAndText))
                << c.name << ": " << e.cell;

        // One Undo takes back the cut and the paste, the formulas that followed included;
        // the next one the last entry typed.
        ASSERT_TRUE(book.undo()) << c.name;
        QStringList undone;
        for (const QString& cell : std::as_const(cells))
            undone << EntryAndText(book, cell);
        EXPECT_EQ(undone, before) << c.name;
        ASSERT_TRUE(book.undo()) << c.name;
        EXPECT_EQ(EntryAndText(book, QString::fromLatin1(c.entries.constLast().first)), QStringLiteral(" -> "))
            << c.name;
    }
}

// A cut only marks its cells: they stay as they are until a paste moves them, and when
// the mark ends first (an edit, endCut) nothing is lost. Undo takes back every edit of the
// cells' contents in turn, typed entries among them; a change of the sheets or lines
// leaves nothing to take back.
TEST(SheetMoves, ACutLosesNothingUntilItsPasteAndUndoTakesBackEveryEdit) {
    SheetBook book;
    book.setEntry(1, 1, QStringLiteral("4"));
    book.setEntry(1, 2, QStringLiteral("=A1*2"));
    book.setSelection(QStringLiteral("C3"));
    ASSERT_TRUE(book.pasteText(QStringLiteral("7\t8")));
    book.setSelection(QStringLiteral("A1"));
    QString text;
    ASSERT_TRUE(book.cutSelection(&text));
    EXPECT_EQ(text, QStringLiteral("4\r\n"));
    EXPECT_EQ(book.cutMark(), std::make_pair(1, CellRange{1, 1, 1, 1}));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("4"));
    EXPECT_EQ(book.text(1, 2), QStringLiteral("8"));

    // The mark ends: the cell stays, nothing to move.
    book.endCut();
    EXPECT_FALSE(book.hasCut());
    EXPECT_EQ(book.cutMark().first, 0);
    EXPECT_FALSE(book.pasteCut());
    EXPECT_EQ(book.text(1, 1), QStringLiteral("4"));

    // A value typed between the cut and the paste ends the mark and can be taken back.
    ASSERT_TRUE(book.cutSelection(&text));
    book.setEntry(9, 9, QStringLiteral("typed"));
    EXPECT_FALSE(book.hasCut());
    book.setSelection(QStringLiteral("A5"));
    EXPECT_FALSE(book.pasteCut());
    EXPECT_EQ(book.entry(1, 1), QStringLiteral("4"));
    EXPECT_EQ(book.entry(1, 2), QStringLiteral("=A1*2"));
    ASSERT_TRUE(book.undo());
    EXPECT_TRUE(book.value(9, 9).isNull());

    // Cut and paste in one step, then the paste of text, then the two entries typed.
    book.setSelection(QStringLiteral("A1"));
    ASSERT_TRUE(book.cutSelection(&text));
    book.setSelection(QStringLiteral("A5"));
    ASSERT_TRUE(book.pasteCut());
    EXPECT_EQ(book.entry(1, 2), QStringLiteral("=A5*2"));
    EXPECT_TRUE(book.value(1, 1).isNull());
    ASSERT_TRUE(book.undo());
    EXPECT_EQ(book.entry(1, 2), QStringLiteral("=A1*2"));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("4"));
    EXPECT_TRUE(book.value(5, 1).isNull());
    EXPECT_EQ(book.selectionText(), QStringLiteral("A5"));
    ASSERT_TRUE(book.undo());
    EXPECT_TRUE(book.value(3, 3).isNull());
    EXPECT_TRUE(book.value(3, 4).isNull());
    EXPECT_EQ(book.selectionText(), QStringLiteral("C3"));
    ASSERT_TRUE(book.undo());
    EXPECT_EQ(book.entry(1, 2), QString());
    ASSERT_TRUE(book.undo());
    EXPECT_TRUE(book.value(1, 1).isNull());
    EXPECT_FALSE(book.undo());

    // A row inserted leaves nothing to take back.
    book.setEntry(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(book.canUndo());
    ASSERT_TRUE(book.insertRange(CellRange{1, 1, 1, CellAddress::MaxCol}, ShiftKind::Rows));
    EXPECT_FALSE(book.canUndo());
}
