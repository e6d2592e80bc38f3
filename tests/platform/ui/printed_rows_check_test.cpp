#include "tests/support/pdf_text.h"
#include "tests/support/printed_rows.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

// The printout tests read the PDF back as lines; the faults they must see are cut texts
// (lost leading digits, cut codes and headings), whatever spaces the reader guesses.
TEST(PrintedRowsCheck, RefusesCutTextsAndTakesWholeOnes) {
    struct Case {
        const char* line;
        const char* text;
        bool whole;
    };
    const Case cases[] = {
        {"North  8  00.56  0.26", "100.56", false},
        {"North  8  100.56  0.26", "100.56", true},
        {"North  8  1 00.56  0.26", "100.56", true},  // a gap the reader took for a space
        {"North  8  100.56  0.26", "00.56", false},
        {"11.01.11.1_01   Rice", "11.01.11.1_01a", false},
        {"11.01.11.1_01a  Rice", "11.01.11.1_01", false},
        {"O-000  Rice", "O-0001", false},
        {"Region  Jpdated V  VAD", "Updated W", false},
        {"Region  Updated W  VAD", "Updated W", true},
        {"Fresh full-cream milk, 1 litre   100", "Fresh full-cream milk, 1 litre", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasWholeText(QString::fromUtf8(c.line), QString::fromUtf8(c.text)), c.whole)
            << c.line << " / " << c.text;
}

TEST(PrintedRowsCheck, FindsRowsInOrderWithTheirWrappedTexts) {
    const QStringList lines = {
        "Region  Level  Code           Description             STPR  Updated",
        "                                                               W",
        "North   7      11.09.11.1_01  Equipment for the              100    0.08",
        "                              reception/Colour TV",
        "North   8      11.09.11.1_01a Colour TV, Kora                99.2   0.03",
    };
    const QList<QStringList> rows = {{"North", "7", "11.09.11.1_01", "Equipment for the reception/Colour TV", "100",
                                      "0.08"},
                                     {"North", "8", "11.09.11.1_01a", "Colour TV, Kora", "99.2", "0.03"}};
    EXPECT_EQ(FindUnprintedRow(lines, rows), QString());
    EXPECT_EQ(CountPrintedRow(lines, {"Region", "Level", "Code", "Description", "STPR", "Updated W"}), 1);
    // Rows out of order, a cut description and a lost digit are each found.
    EXPECT_NE(FindUnprintedRow(lines, {rows[1], rows[0]}), QString());
    QList<QStringList> cut = rows;
    cut[0][3] = "Equipment for the reception/Colour TV set";
    EXPECT_NE(FindUnprintedRow(lines, cut), QString());
    cut = rows;
    cut[1][4] = "199.2";
    EXPECT_NE(FindUnprintedRow(lines, cut), QString());
}
