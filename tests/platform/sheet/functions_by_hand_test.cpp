#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/qstring_printer.h"

#include <QDate>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The worksheet's functions where the two spreadsheet programs part and the worksheet
// keeps the rule of the one whose files it reads and writes (".xlsx"): TRUE is a truth
// value, not the number 1; an argument outside a function's domain is #NUM!, an index
// beyond a range #REF!; a mode is the one met first, a character's code is that of the
// Western Windows code page. Worked out by hand; the other cases are compared with
// LibreOffice (functions_against_office_test.cpp).

namespace {

struct HandCase {
    const char* formula;
    QString text;
};

// A1 4, A2 "abc", A3 TRUE, A4 empty, A5 the text "3"; B1:B3 1, 2, 3.
void HandInputs(SheetBook& book) {
    book.setValue(1, 1, 4.0);
    book.setValue(2, 1, QStringLiteral("abc"));
    book.setValue(3, 1, true);
    book.setValue(5, 1, QStringLiteral("3"));
    for (int r = 1; r <= 3; ++r)
        book.setValue(r, 2, double(r));
}

// D1:E5 a list of items and prices, G1:H2, I1:I2 and J1:J2 criteria for it; K1:L2 a
// matrix with no inverse.
void ListInputs(SheetBook& book) {
    const char* items[] = {"Item", "Rice", "rice", "Rice cake", "Tea"};
    const double prices[] = {0, 10, 30, 4, 7};
    for (int r = 1; r <= 5; ++r) {
        book.setValue(r, 4, QString::fromUtf8(items[r - 1]));
        if (r > 1)
            book.setValue(r, 5, prices[r - 1]);
    }
    book.setValue(1, 5, QStringLiteral("Price"));
    book.setValue(1, 7, QStringLiteral("Item"));
    book.setValue(2, 7, QStringLiteral("Rice"));
    book.setValue(1, 9, QStringLiteral("Item"));
    book.setValue(2, 9, QStringLiteral("=Rice"));
    book.setValue(1, 10, QStringLiteral("Item"));
    book.setValue(2, 10, QStringLiteral("Tea"));
    book.setValue(1, 11, 1.0);
    book.setValue(1, 12, 2.0);
    book.setValue(2, 11, 2.0);
    book.setValue(2, 12, 4.0);
}

// A1, A2 1E+308, A3 -1E+308, A4 7E+307; D1:D3 a list ("Value", 1E+308, 1E+308) and
// F1:F2 its criterion ("Value", ">0").
void EdgeInputs(SheetBook& book) {
    book.setValue(1, 1, 1e308);
    book.setValue(2, 1, 1e308);
    book.setValue(3, 1, -1e308);
    book.setValue(4, 1, 7e307);
    book.setValue(1, 4, QStringLiteral("Value"));
    book.setValue(2, 4, 1e308);
    book.setValue(3, 4, 1e308);
    book.setValue(1, 6, QStringLiteral("Value"));
    book.setValue(2, 6, QStringLiteral(">0"));
}

void ExpectByHand(const QList<HandCase>& cases, void (*inputs)(SheetBook&) = HandInputs) {
    SheetBook book;
    inputs(book);
    int row = 10;
    for (const HandCase& c : cases) {
        ASSERT_TRUE(book.setEntry(row, 3, QString::fromUtf8(c.formula))) << c.formula;
        EXPECT_EQ(book.text(row, 3), c.text) << c.formula;
        ++row;
    }
}

}  // namespace

TEST(FunctionsByHand, TruthValuesAreNoNumbers) {
    ExpectByHand({
        {"=SUM(A1:A5)", "4"},  // TRUE and the text "3" in cells are passed over
        {"=COUNT(A1:A5)", "1"},
        {"=MAX(A3,0)", "0"},
        {"=SUM(TRUE,1)", "2"},  // written as arguments they count
        {"=SUM(\"3\",1)", "4"},
        {"=AVERAGE(\"3\",1)", "2"},
        {"=MAX(\"3\",1)", "3"},
        {"=ISNUMBER(TRUE)", "FALSE"},
        {"=ISNUMBER(A3)", "FALSE"},
        {"=\"a\"&TRUE", "aTRUE"},
        {"=CONCATENATE(\"x\",A3)", "xTRUE"},
        {"=LEN(A3)", "4"},
        {"=LEFT(TRUE,2)", "TR"},
        {"=TRUE>5", "TRUE"},  // numbers before texts before truth values
        {"=\"b\"<TRUE", "TRUE"},
        {"=COUNTIF(B1:B3,\"*\")", "0"},  // a wildcard matches texts only
        {"=COUNTIF(A1:A5,\"*\")", "2"},
        {"=SUMSQ(A1:A5)", "16"},
        {"=SUMSQ(\"2\",TRUE)", "5"},
        {"=DEVSQ(A1,A3)", "0"},
        {"=SMALL(A1:A5,1)", "4"},
        {"=N(A3)", "1"},
        {"=ISEVEN(TRUE)", "#VALUE!"},  // of the truth values only ISEVEN and ISODD refuse them
        {"=ISEVEN(A3)", "#VALUE!"},
        {"=ISODD(A3)", "#VALUE!"},
        {"=ISEVEN(A4)", "TRUE"},  // an empty cell is 0
        {"=ISODD(A4)", "FALSE"},
    });
}

TEST(FunctionsByHand, ArgumentsOutsideTheDomainAndIndexesBeyondTheRange) {
    ExpectByHand({
        {"=SQRT(-1)", "#NUM!"},
        {"=LN(0)", "#NUM!"},
        {"=LOG10(-1)", "#NUM!"},
        {"=POWER(0,0)", "#NUM!"},
        {"=0^0", "#NUM!"},
        {"=0^-1", "#DIV/0!"},
        {"=POWER(-8,1/3)", "#NUM!"},
        {"=MEDIAN(A2)", "#NUM!"},
        {"=WEEKDAY(45000,4)", "#NUM!"},
        {"=DATE(10000,1,1)", "#NUM!"},
        {"=YEAR(-1)", "#NUM!"},
        {"=INDEX(B1:B3,4)", "#REF!"},
        {"=INDEX(A1:B3,1,3)", "#REF!"},
        {"=VLOOKUP(1,B1:B3,2,FALSE)", "#REF!"},
        {"=VLOOKUP(1,B1:B3,0,FALSE)", "#VALUE!"},
        {"=FIND(\"\",\"abc\")", "1"},
        {"=DATE(20,1,1)", "7306"},  // a year below 1900 counts from 1900: 1 January 1920
        {"=DATE(2024,5,17)", "45429"},
        {"=FACT(171)", "#NUM!"},
        {"=FACT(-1)", "#NUM!"},
        {"=COMBIN(3,5)", "#NUM!"},
        {"=LOG(0)", "#NUM!"},
        {"=LOG(8,-2)", "#NUM!"},
        {"=LOG(8,1)", "#DIV/0!"},
        {"=MROUND(5,-2)", "#NUM!"},  // number and multiple of different signs
        {"=CEILING(2.5,-2)", "#NUM!"},
        {"=FLOOR(2.5,-2)", "#NUM!"},
        {"=FLOOR(2.5,0)", "#DIV/0!"},
        {"=GEOMEAN(1,0)", "#NUM!"},
        {"=HARMEAN(1,-1)", "#NUM!"},
        {"=DEVSQ(A2)", "#NUM!"},
        {"=AVEDEV(A2)", "#NUM!"},
        {"=LARGE(A2,1)", "#NUM!"},
        {"=SMALL(B1:B3,0)", "#NUM!"},
        {"=SMALL(B1:B3,4)", "#NUM!"},
        {"=PERCENTILE(B1:B3,1.1)", "#NUM!"},
        {"=QUARTILE(B1:B3,5)", "#NUM!"},
        {"=EDATE(-1,1)", "#NUM!"},
        {"=DATEDIF(2,1,\"D\")", "#NUM!"},  // the end before the start
        {"=DATEDIF(1,2,\"W\")", "#NUM!"},
        {"=OFFSET(B1,0,0,0,1)", "#REF!"},
        {"=OFFSET(B1,-1,0)", "#REF!"},
        {"=CHAR(0)", "#VALUE!"},
        {"=CODE(\"\")", "#VALUE!"},
        {"=ADDRESS(1,1,5)", "#VALUE!"},
        {"=RANK(7,B1:B3)", "#N/A"},  // a number not among them has no place
        {"=MODE(1,2,3)", "#N/A"},    // none comes twice
        {"=MODE(5)", "#N/A"},
    });
}

TEST(FunctionsByHand, ModesCharactersAndReferencesAsTheFilesProgramGivesThem) {
    ExpectByHand({
        {"=MODE(3,3,1,1)", "3"},  // of two modes the one met first
        {"=MODE(2,1,1,2)", "2"},
        {"=MROUND(0.15,0.1)", "0.2"},  // a half as the number shows, away from 0
        {"=CHAR(128)", "€"},
        {"=CHAR(150)", "–"},
        {"=CHAR(200)", "È"},
        {"=CODE(\"€\")", "128"},
        {"=CODE(\"é\")", "233"},
        {"=CODE(\"Ā\")", "63"},                                 // one the code page lacks reads as "?"
        {"=LEN(CLEAN(\"a\"&CHAR(127)&CHAR(129)&\"b\"))", "4"},  // only codes 0 to 31 go
        {"=SUM(OFFSET(B3,0,0,-2,1))", "5"},                     // a negative height reaches up
        {"=SUM(OFFSET(B3,-1,0,-2))", "3"},
        {"=LOOKUP(3,B1:B3,A1)", "TRUE"},  // a result shorter than the range goes on below its end
    });
}

// ROW() and COLUMN() are the formula's own cell; INDIRECT's R1C1 way counts "R[-1]" from
// it; ROW(A1) in A1 reads no value of A1 and stands in no circle.
TEST(FunctionsByHand, FormulasKnowTheirOwnCell) {
    SheetBook book;
    book.setValue(1, 2, 7.0);
    book.setEntry(4, 3, QStringLiteral("=ROW()*100+COLUMN()"));
    book.setEntry(5, 3, QStringLiteral("=INDIRECT(\"R[-4]C[-1]\",FALSE)"));
    book.setEntry(6, 3, QStringLiteral("=INDIRECT(\"R1C2\",FALSE)+INDIRECT(\"rc[-1]\",0)"));
    book.setEntry(1, 1, QStringLiteral("=ROW(A1)+COLUMNS(A1:C1)"));
    EXPECT_EQ(book.text(4, 3), QStringLiteral("403"));
    EXPECT_EQ(book.text(5, 3), QStringLiteral("7"));
    EXPECT_EQ(book.text(6, 3), QStringLiteral("7"));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("4"));
}

// A formula naming a function the worksheet does not compute shows #NAME?, and the book
// names the function; so does a formula that cannot be read.
TEST(FunctionsByHand, FunctionsNotComputedAreNamed) {
    SheetBook book;
    const struct {
        const char* formula;
        QString shown;
        QStringList named;
    } cases[] = {
        {"=ROUNDX(1,2)", "#NAME?", {"ROUNDX"}},
        {"=round(foo(1),2)+Bar()", "#NAME?", {"FOO", "BAR"}},
        {"=IF(1,_xlfn.STDEV.S(1,2),0)", "#NAME?", {"_XLFN.STDEV.S"}},
        {"=IF(0,FOO(1),2)", "2", {"FOO"}},  // a branch not taken is not computed
        {"=ROUND(2.5,0)", "3", {}},
        {"=unknownname+1", "#NAME?", {}},
        {"={1,2}", "#NAME?", {}},
        {"=A1:A3 B1:B3", "#NAME?", {}},
        {"=SUM(1,", "#NAME?", {}},
    };
    int row = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(book.setEntry(row, 1, QString::fromUtf8(c.formula))) << c.formula;
        EXPECT_EQ(book.text(row, 1), c.shown) << c.formula;
        EXPECT_EQ(book.functionsNotComputed(1, row, 1), c.named) << c.formula;
        ++row;
    }
    EXPECT_EQ(book.functionsNotComputed(1, 50, 1), QStringList());  // an empty cell
}

// The cells a function reads through a range, a whole column or another sheet (its name
// quoted with an apostrophe inside) are followed: typing into them computes it again.
TEST(FunctionsByHand, FormulasFollowTheCellsTheirFunctionsRead) {
    SheetBook book;
    book.insertSheets(2, 1);
    ASSERT_TRUE(book.setSheetName(2, QStringLiteral("O'Brien's")));
    book.setActiveSheet(1);
    book.setEntry(1, 1, QStringLiteral("=SUMIF('O''Brien''s'!A:A,\"x\",'O''Brien''s'!B:B)"));
    book.setEntry(2, 1, QStringLiteral("=VLOOKUP(3,C1:D9,2,FALSE)"));
    book.setEntry(3, 1, QStringLiteral("=INDEX(E1:E5,2)*2"));
    book.setEntry(4, 1, QStringLiteral("=COUNTBLANK(E1:E5)"));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("0"));
    EXPECT_EQ(book.text(2, 1), QStringLiteral("#N/A"));
    EXPECT_EQ(book.text(3, 1), QStringLiteral("0"));
    EXPECT_EQ(book.text(4, 1), QStringLiteral("5"));

    book.setValue(2, 100, 1, QStringLiteral("x"));
    book.setValue(2, 100, 2, 5.0);
    book.setValue(2, 101, 1, QStringLiteral("X"));
    book.setValue(2, 101, 2, 2.5);
    book.setValue(2, 102, 1, QStringLiteral("y"));
    book.setValue(2, 102, 2, 100.0);
    book.setEntry(5, 3, QStringLiteral("3"));
    book.setEntry(5, 4, QStringLiteral("found"));
    book.setEntry(2, 5, QStringLiteral("21"));
    EXPECT_EQ(book.text(1, 1), QStringLiteral("7.5"));
    EXPECT_EQ(book.text(2, 1), QStringLiteral("found"));
    EXPECT_EQ(book.text(3, 1), QStringLiteral("42"));
    EXPECT_EQ(book.text(4, 1), QStringLiteral("4"));
}

// TODAY and NOW are computed again at every calculation, as in a spreadsheet: an edit of
// any cell gives them their value anew.
TEST(FunctionsByHand, TodayAndNowAreComputedAtEveryCalculation) {
    SheetBook book;
    book.setEntry(1, 1, QStringLiteral("=TODAY()"));
    book.setEntry(2, 1, QStringLiteral("=NOW()-TODAY()"));
    book.setEntry(3, 1, QStringLiteral("=A9+1"));
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    EXPECT_EQ(book.value(1, 1), QVariant(today));  // after midnight a day more, never less
    const double fraction = book.value(2, 1).toDouble();
    EXPECT_TRUE(fraction >= 0 && fraction < 1) << fraction;

    QSignalSpy changed(&book, &SheetBook::cellsChanged);
    book.setEntry(5, 5, QStringLiteral("7"));  // read by no formula
    bool todayComputed = false, otherComputed = false;
    for (const QList<QVariant>& args : std::as_const(changed)) {
        const CellRange r = args.at(1).value<CellRange>();
        todayComputed = todayComputed || (r.contains(1, 1) && r.contains(2, 1));
        otherComputed = otherComputed || r.contains(3, 1);
    }
    EXPECT_TRUE(todayComputed);
    EXPECT_FALSE(otherComputed);
}

// OFFSET and INDIRECT read cells their formula does not name: they are computed at every
// calculation, after the formulas they reach, whichever cells those lie in, and so are the
// formulas reading them; one that reaches itself stands in a circle.
TEST(FunctionsByHand, OffsetAndIndirectFollowTheCellsTheyReach) {
    SheetBook book;
    // Inputs in C1:C3, formulas on them in D1:D3 and in A11:A13: the formulas reaching
    // them stand before and after them.
    for (int r = 1; r <= 3; ++r) {
        book.setValue(r, 3, double(r));
        book.setEntry(r, 4, QStringLiteral("=C%1*10").arg(r));
        book.setEntry(10 + r, 1, QStringLiteral("=C%1*100").arg(r));
    }
    book.setValue(1, 5, 2.0);  // E1: the row INDIRECT reads
    book.setEntry(1, 2, QStringLiteral("=SUM(OFFSET(D1,0,0,3,1))"));
    book.setEntry(2, 2, QStringLiteral("=INDIRECT(\"D\"&E1)*2"));
    book.setEntry(1, 6, QStringLiteral("=SUM(OFFSET(A11,0,0,3,1))"));
    book.setEntry(2, 6, QStringLiteral("=INDIRECT(\"A1\"&E1)+B1+B2"));
    EXPECT_EQ(book.text(1, 2), QStringLiteral("60"));
    EXPECT_EQ(book.text(2, 2), QStringLiteral("40"));
    EXPECT_EQ(book.text(1, 6), QStringLiteral("600"));
    EXPECT_EQ(book.text(2, 6), QStringLiteral("300"));

    book.setValue(2, 3, 5.0);  // C2: D2 50, A12 500
    EXPECT_EQ(book.text(1, 2), QStringLiteral("90"));
    EXPECT_EQ(book.text(2, 2), QStringLiteral("100"));
    EXPECT_EQ(book.text(1, 6), QStringLiteral("900"));
    EXPECT_EQ(book.text(2, 6), QStringLiteral("690"));

    book.setValue(1, 5, 3.0);  // E1: INDIRECT now reads row 3
    EXPECT_EQ(book.text(2, 2), QStringLiteral("60"));
    EXPECT_EQ(book.text(2, 6), QStringLiteral("450"));

    book.setEntry(5, 6, QStringLiteral("=OFFSET(F5,0,0)+1"));
    EXPECT_EQ(book.value(5, 6), ErrorValue(QStringLiteral("Err:522")));
}

// Truth values and errors that formulas give are kept with their type in the workbooks the
// worksheet writes, and read back as such.
TEST(FunctionsByHand, TruthValuesAndErrorsOfFormulasKeepTheirTypeInWorkbooks) {
    SheetBook book;
    book.setEntry(1, 1, QStringLiteral("=1<2"));
    book.setEntry(2, 1, QStringLiteral("=1>2"));
    book.setEntry(3, 1, QStringLiteral("=1/0"));
    book.setEntry(4, 1, QStringLiteral("=NA()"));
    book.setEntry(5, 1, QStringLiteral("=\"TRUE\""));
    book.setEntry(6, 1, QStringLiteral("=A7+1"));
    book.setEntry(7, 1, QStringLiteral("=A6+1"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    SheetBook read;
    int format = 0;
    ASSERT_TRUE(LoadSheetBook(&read, path, &format, &error)) << error.toStdString();
    EXPECT_EQ(read.value(1, 1), QVariant(true));
    EXPECT_EQ(read.value(2, 1), QVariant(false));
    EXPECT_EQ(read.value(3, 1), ErrorValue(QStringLiteral("#DIV/0!")));
    EXPECT_EQ(read.value(4, 1), ErrorValue(QStringLiteral("#N/A")));
    EXPECT_EQ(read.value(5, 1), QVariant(QStringLiteral("TRUE")));  // a text stays a text
    // A circle's error is none a workbook knows: stored as #VALUE!, as spreadsheets store it.
    EXPECT_EQ(book.value(6, 1), ErrorValue(QStringLiteral("Err:522")));
    EXPECT_EQ(read.value(6, 1), ErrorValue(QStringLiteral("#VALUE!")));
    EXPECT_EQ(read.entry(1, 1), QStringLiteral("=1<2"));
}

// Statistics and distributions where LibreOffice takes a text typed as an argument for 0,
// rounds PERCENTRANK, gives #VALUE! for samples of different sizes or arguments outside a
// function's domain, or a value beyond the ends of a distribution.
TEST(FunctionsByHand, StatisticsAndDistributionsAsTheFilesProgramGivesThem) {
    ExpectByHand({
        {"=AVERAGEA(TRUE,\"3\")", "2"},  // a text typed as an argument counts as the number it reads as
        {"=AVERAGEA(\"x\")", "#VALUE!"},
        {"=PERCENTRANK(B1:B3,2.5,1)", "0.7"},  // 0.75 cut to one digit, not rounded
        {"=PERCENTRANK(B1:B3,4)", "#N/A"},     // beyond the numbers
        {"=CORREL(B1:B3,B1:B2)", "#N/A"},      // samples of different sizes
        {"=COVAR(B1:B3,B1:B2)", "#N/A"},
        {"=FORECAST(1,B1:B3,B1:B2)", "#N/A"},
        {"=CHITEST(B1:B3,B1:B2)", "#N/A"},
        {"=SLOPE(B1:B3,A1:A3)", "#DIV/0!"},  // one pair of numbers only
        {"=STEYX(B1:B2,B2:B3)", "#DIV/0!"},  // fewer than three
        {"=FTEST(B1,B1:B3)", "#DIV/0!"},
        // A billion trials, which LibreOffice takes minutes over: half the chance, and half the
        // middle term sqrt(2 / (pi n)), and the middle itself.
        {"=ROUND(BINOMDIST(500000000,1000000000,0.5,TRUE),9)", "0.500012616"},
        {"=CRITBINOM(1000000000,0.5,0.5)", "500000000"},
        {"=NEGBINOMDIST(0,1,0.5)", "0.5"},  // no failures before the first success
        {"=POISSON(0,0,FALSE)", "1"},       // a mean of 0
        {"=LOGNORMDIST(0,3.5,1.2)", "#NUM!"},
        {"=EXPONDIST(-1,10,TRUE)", "#NUM!"},
        {"=GAMMADIST(-1,9,2,TRUE)", "#NUM!"},
        {"=BETADIST(4,8,10,1,3)", "#NUM!"},  // beyond the upper bound
        {"=BETAINV(0,2,3)", "#NUM!"},
        {"=CHIDIST(-1,3)", "#NUM!"},
        {"=NEGBINOMDIST(10,0,0.25)", "#NUM!"},
    });
    // Outside the domain.
    ExpectByHand({
        {"=TRIMMEAN(B1:B3,1)", "#NUM!"},
        {"=STANDARDIZE(1,2,0)", "#NUM!"},
        {"=FISHER(1)", "#NUM!"},
        {"=PERMUT(2,3)", "#NUM!"},
        {"=PERCENTRANK(B1:B3,2,0)", "#NUM!"},
        {"=PROB(B1:B3,B1:B3,1)", "#NUM!"},  // probabilities above 1
        {"=NORMDIST(42,40,-1,TRUE)", "#NUM!"},
        {"=NORMINV(0,40,1.5)", "#NUM!"},
        {"=NORMSINV(1.5)", "#NUM!"},
        {"=LOGINV(1,0,1)", "#NUM!"},
        {"=EXPONDIST(1,0,TRUE)", "#NUM!"},
        {"=WEIBULL(-1,20,100,TRUE)", "#NUM!"},
        {"=GAMMAINV(1,9,2)", "#NUM!"},
        {"=GAMMALN(0)", "#NUM!"},
        {"=BETADIST(0.3,0,3)", "#NUM!"},
        {"=CHIDIST(3,0)", "#NUM!"},
        {"=CHIINV(0,3)", "#NUM!"},
        {"=TDIST(-1,60,2)", "#NUM!"},
        {"=TDIST(1,60,3)", "#NUM!"},
        {"=TINV(0,10)", "#NUM!"},
        {"=FDIST(-1,6,4)", "#NUM!"},
        {"=FDIST(2,0,4)", "#NUM!"},
        {"=FINV(0,6,4)", "#NUM!"},
        {"=BINOMDIST(11,10,0.5,FALSE)", "#NUM!"},
        {"=BINOMDIST(6,10,1.5,FALSE)", "#NUM!"},
        {"=CRITBINOM(10,1.5,0.5)", "#NUM!"},
        {"=POISSON(-1,5,TRUE)", "#NUM!"},
        {"=HYPGEOMDIST(5,4,8,20)", "#NUM!"},
        {"=HYPGEOMDIST(1,4,25,20)", "#NUM!"},
        {"=CONFIDENCE(1,2.5,50)", "#NUM!"},
        {"=CONFIDENCE(0.05,2.5,0)", "#NUM!"},
        {"=TTEST(B1:B3,B1:B3,3,2)", "#NUM!"},
        {"=TTEST(B1:B3,B1:B3,2,4)", "#NUM!"},
    });
}

// Regression, finance and securities where LibreOffice gives #VALUE! (or #N/A) for
// arguments outside a function's domain, computes no ODDFPRICE and ODDFYIELD, takes no
// calc_method in ACCRINT, prices a last coupon period in YIELD as in the periods before,
// weights DURATION's times otherwise, and counts a Treasury bill's days in 30-day months.
// The values are those of the file format's program, worked out by hand.
TEST(FunctionsByHand, FinanceAsTheFilesProgramGivesIt) {
    ExpectByHand({
        // Within the last coupon period, in closed form: (100 + 2.5 - paid) / paid * 2 * 180 / 164,
        // paid = 100.3 + 2.5 * 16 / 180.
        {"=ROUND(YIELD(DATE(2024,3,1),DATE(2024,8,15),0.05,100.3,100,2,0),8)", "0.04318909"},
        {"=ROUND(DURATION(DATE(2018,7,1),DATE(2048,1,1),0.08,0.09,2,1),7)", "10.9191453"},
        {"=ROUND(MDURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,0.09,2,1),5)", "5.73567"},
        {"=ROUND(ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0785,0.0625,100,2,1),6)",
         "113.597717"},
        {"=ROUND(ODDFYIELD(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0575,84.5,100,2,0),4)",
         "0.0772"},
        // 335 days: 100 (1 - 0.05 * 335 / 360), and 5 / 95 * 360 / 335.
        {"=ROUND(TBILLPRICE(DATE(2008,1,1),DATE(2008,12,1),0.05),6)", "95.347222"},
        {"=ROUND(TBILLYIELD(DATE(2008,1,1),DATE(2008,12,1),95),8)", "0.05655931"},
        // From the first interest date, 241 days of 30-day months: 1000 * 0.1 * 241 / 360.
        {"=ROUND(ACCRINT(DATE(2008,3,5),DATE(2008,8,31),DATE(2009,5,1),0.1,1000,2,0,FALSE),6)", "66.944444"},
        {"=SYD(30000,7500,10,11)", "#NUM!"},        // beyond the life (LibreOffice: 0)
        {"=RATE(3,10,100)", "#NUM!"},               // no rate pays it (LibreOffice: #N/A)
        {"=RATE(10,-100,1000,0,0,-0.9)", "#NUM!"},  // none found from the guess
        {"=LINEST(B1:B3,B1:B2)", "#REF!"},          // known x that do not fit the known y
        {"=ISPMT(0.1,1,0,100)", "#DIV/0!"},
        {"=NPV(-1,100)", "#DIV/0!"},
        {"=MIRR(B1:B3,0.1,0.12)", "#DIV/0!"},  // no payment out
        {"=DOLLARDE(1.1,0)", "#DIV/0!"},
    });
    // Outside the domain.
    ExpectByHand({
        {"=LOGEST(B1:B3-2)", "#NUM!"},
        {"=GROWTH(B1:B3-2,B1:B3,4)", "#NUM!"},
        {"=IPMT(0.1,4,3,8000)", "#NUM!"},
        {"=CUMIPMT(0.0075,360,125000,13,24,2)", "#NUM!"},
        {"=CUMPRINC(0.0075,360,125000,24,13,0)", "#NUM!"},
        {"=IRR(B1:B3)", "#NUM!"},
        {"=XNPV(0.09,B1:B3,B1:B2)", "#NUM!"},
        {"=XIRR(B1:B3,B1:B3)", "#NUM!"},
        {"=EFFECT(0.1,0.5)", "#NUM!"},
        {"=NOMINAL(-0.1,4)", "#NUM!"},
        {"=DB(1000000,100000,6,8,7)", "#NUM!"},
        {"=DDB(2400,300,10,11)", "#NUM!"},
        {"=VDB(2400,300,10,5,11)", "#NUM!"},
        {"=DOLLARDE(1.02,-1)", "#NUM!"},
        {"=COUPNUM(DATE(2011,11,15),DATE(2011,11,15),2,1)", "#NUM!"},
        {"=COUPNUM(DATE(2011,1,25),DATE(2011,11,15),3,1)", "#NUM!"},
        {"=COUPNUM(DATE(2011,1,25),DATE(2011,11,15),2,5)", "#NUM!"},
        {"=PRICE(DATE(2024,3,1),DATE(2030,8,31),0.05,-0.04,100,1,3)", "#NUM!"},
        {"=YIELD(DATE(2024,3,1),DATE(2030,8,31),0.05,0,100,4,2)", "#NUM!"},
        {"=MDURATION(DATE(2024,3,1),DATE(2026,8,31),-0.05,0.04,4,3)", "#NUM!"},
        {"=ACCRINT(DATE(2008,3,1),DATE(2008,8,31),DATE(2008,1,1),0.1,1000,2,0)", "#NUM!"},
        {"=ACCRINTM(DATE(2008,6,15),DATE(2008,4,1),0.1)", "#NUM!"},
        {"=DISC(DATE(2024,1,31),DATE(2024,7,31),0,100)", "#NUM!"},
        {"=TBILLEQ(DATE(2008,3,31),DATE(2009,6,1),0.0914)", "#NUM!"},
        {"=TBILLPRICE(DATE(2008,3,31),DATE(2008,6,1),0)", "#NUM!"},
        {"=ODDFPRICE(DATE(2008,9,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0785,0.0625,100,2,1)", "#NUM!"},
        {"=ODDLPRICE(DATE(2008,2,7),DATE(2008,6,15),DATE(2008,3,15),0.0375,0.0405,100,2,0)", "#NUM!"},
    });
}

TEST(FunctionsByHand, NewerFunctionsOutsideTheirDomainAsTheFilesProgramGivesThem) {
    ExpectByHand({
        {"=ATAN2(0,0)", "#DIV/0!"},  // the point (0, 0) has no angle
        {"=SIN(2^27)", "#NUM!"},     // beyond 2^27 a double no longer tells the angle
        {"=COS(-1E10)", "#NUM!"},
        {"=ACOSH(0.5)", "#NUM!"},
        {"=ATANH(1)", "#NUM!"},
        {"=SQRTPI(-1)", "#NUM!"},
        {"=GCD(-4,2)", "#NUM!"},
        {"=LCM(-2,4)", "#NUM!"},
        {"=QUOTIENT(1,0)", "#DIV/0!"},
        {"=MULTINOMIAL(-1,2)", "#NUM!"},
        {"=FACTDOUBLE(-1)", "#NUM!"},
        {"=FACTDOUBLE(400)", "#NUM!"},
        {"=RANDBETWEEN(3,2)", "#NUM!"},
        {"=SUMXMY2(B1:B3,B1:B2)", "#N/A"},  // arrays of different sizes
        {"=SERIESSUM(2,0,1,A1:A2)", "#VALUE!"},
        {"=ECMA.CEILING(4.3,-2)", "#NUM!"},
        {"=TIME(0,-1,0)", "#NUM!"},
        {"=TIME(12.9,30.5,0)=TIME(12,30,0)", "TRUE"},  // each part taken to its whole number
        {"=TIME(32768,0,0)", "#NUM!"},
        {"=HOUR(-0.5)", "#NUM!"},
        {"=SECOND(-1)", "#NUM!"},
        {"=DAYS360(-1,5)", "#NUM!"},
        {"=WORKDAY(-1,5)", "#NUM!"},
        {"=WEEKNUM(45000,3)", "#NUM!"},
        {"=WORKDAY.INTL(45000,3,8)", "#NUM!"},
        {"=NETWORKDAYS.INTL(45000,45010,99)", "#NUM!"},
        {"=YEARFRAC(45000,45100,5)", "#NUM!"},
        {"=BIN2DEC(\"12\")", "#NUM!"},
        {"=BIN2DEC(\"11111111111\")", "#NUM!"},  // more than ten digits
        {"=DEC2BIN(512)", "#NUM!"},
        {"=DEC2BIN(9,2)", "#NUM!"},  // "1001" needs four places
        {"=DEC2BIN(9,-1)", "#NUM!"},
        {"=HEX2DEC(\"G1\")", "#NUM!"},
        {"=OCT2BIN(\"1000\")", "#NUM!"},  // 512 is beyond ten binary digits
        {"=BESSELJ(1.9,-1)", "#NUM!"},
        {"=BESSELK(0,1)", "#NUM!"},
        {"=BESSELY(-1,1)", "#NUM!"},
        {"=DELTA(\"5\",5)", "#VALUE!"},  // a text is no number here
        {"=CONVERT(1,\"xyz\",\"m\")", "#N/A"},
        {"=CONVERT(1,\"m\",\"g\")", "#N/A"},
        {"=IMDIV(\"1+i\",\"0\")", "#NUM!"},
        {"=IMARGUMENT(\"0\")", "#DIV/0!"},
        {"=IMLN(\"0\")", "#NUM!"},
        {"=IMABS(\"abc\")", "#NUM!"},
        {"=IMREAL(\"4x\")", "#NUM!"},
        {"=IMREAL(TRUE)", "#VALUE!"},
        {"=IMSUM(\"1+i\",\"2+j\")", "#VALUE!"},  // i and j do not mix
        {"=ERROR.TYPE(SQRT(-1))", "6"},
        {"=ERROR.TYPE(#NULL!)", "1"},
    });
}

TEST(FunctionsByHand, NewerFunctionsAsTheFilesProgramGivesThem) {
    ExpectByHand({
        {"=ROMAN(999,TRUE)", "CMXCIX"},  // TRUE the classic form, FALSE the most concise
        {"=ROMAN(999,FALSE)", "IM"},
        {"=ECMA.CEILING(4.3,2)", "6"},  // as CEILING
        {"=ECMA.CEILING(-4.3,-2)", "-6"},
        {"=ECMA.CEILING(-4.3,2)", "-4"},
        {"=SUMX2PY2(B1:B4,B2:B5)", "18"},       // pairs with an empty cell are passed over: 1+4, 4+9
        {"=DOLLAR(-1234.567)", "($1,234.57)"},  // negative amounts in brackets
        {"=DOLLAR(-1234.567,-2)", "($1,200)"},
        {"=TYPE(TRUE)", "4"},
        {"=TYPE(A3)", "4"},
        {"=TYPE(1=1)", "4"},
        {"=WEEKNUM(DATE(2024,12,31))", "53"},  // weeks run on to the year's end
        {"=WEEKNUM(DATE(2024,12,31),2)", "53"},
        {"=CONVERT(1,\"lbm\",\"kg\")", "0.45359237"},  // the pound as defined
        {"=CONVERT(1,\"cal\",\"J\")", "4.1868"},
        {"=CONVERT(1,\"ozm\",\"g\")", "28.349523125"},
    });
}

// A text in a list's criteria finds the texts that begin with it; "=Rice" only Rice.
TEST(FunctionsByHand, ListCriteriaFindTheTextsThatBeginWithThem) {
    ExpectByHand(
        {
            {"=DSUM(D1:E5,\"Price\",G1:G2)", "44"},
            {"=DCOUNTA(D1:E5,\"Item\",G1:G2)", "3"},
            {"=DSUM(D1:E5,\"Price\",I1:I2)", "40"},
            {"=DGET(D1:E5,\"Price\",J1:J2)", "7"},
            {"=DGET(D1:E5,\"Price\",G1:G2)", "#NUM!"},  // more than one record
            {"=DGET(D1:E5,\"Price\",I1:I1)", "#NUM!"},
            {"=DVAR(D1:E5,\"Price\",J1:J2)", "#DIV/0!"},  // one number has no spread
            {"=MINVERSE(K1:L2)", "#NUM!"},                // no inverse
            {"=MDETERM(K1:L2)", "0"},
        },
        ListInputs);
}

// SUBTOTAL refuses a reference across a run of sheets (LibreOffice sums it), and so do
// ROWS and COLUMNS (LibreOffice counts the lines of every sheet of the run).
TEST(FunctionsByHand, SubtotalsRowsAndColumnsRefuseRunsOfSheets) {
    SheetBook book;
    book.insertSheets(2, 1);
    book.setValue(1, 1, 1, 2.0);
    book.setValue(2, 1, 1, 3.0);
    book.setActiveSheet(1);
    ASSERT_TRUE(book.setEntry(3, 1, QStringLiteral("=SUBTOTAL(9,Sheet1:Sheet2!A1)")));
    ASSERT_TRUE(book.setEntry(4, 1, QStringLiteral("=SUM(Sheet1:Sheet2!A1)")));
    ASSERT_TRUE(book.setEntry(5, 1, QStringLiteral("=SUBTOTAL(9,Sheet1!A1,Sheet2!A1)")));
    ASSERT_TRUE(book.setEntry(6, 1, QStringLiteral("=ROWS(Sheet1:Sheet2!A1:B5)")));
    ASSERT_TRUE(book.setEntry(7, 1, QStringLiteral("=COLUMNS(Sheet1:Sheet2!A1:B5)")));
    ASSERT_TRUE(book.setEntry(8, 1, QStringLiteral("=ROWS(Sheet2!A1:B5)")));
    EXPECT_EQ(book.text(3, 1), QStringLiteral("#VALUE!"));
    EXPECT_EQ(book.text(4, 1), QStringLiteral("5"));
    EXPECT_EQ(book.text(5, 1), QStringLiteral("5"));
    EXPECT_EQ(book.text(6, 1), QStringLiteral("#VALUE!"));
    EXPECT_EQ(book.text(7, 1), QStringLiteral("#VALUE!"));
    EXPECT_EQ(book.text(8, 1), QStringLiteral("5"));
}

// Every function that adds up numbers gives #NUM! once its sum passes the largest number
// (about 1.7977E+308), as =A1+A2 does, and the number itself while it stays within.
TEST(FunctionsByHand, ASumOrMeanBeyondTheLargestNumberIsAnErrorInEveryFunctionThatSums) {
    ExpectByHand(
        {
            // 2E+308 is beyond the largest number.
            {"=A1+A2", "#NUM!"},
            {"=SUM(1E+308,1E+308)", "#NUM!"},
            {"=SUM(A1:A2)", "#NUM!"},
            {"=ISERROR(SUM(A1:A2))", "TRUE"},
            {"=SUM(A1:A2)-SUM(A1:A2)", "#NUM!"},
            {"=AVERAGE(1E+308,1E+308)-1", "#NUM!"},
            {"=AVERAGE(A1:A2)", "#NUM!"},
            {"=AVERAGEA(A1:A2)", "#NUM!"},
            {"=TRIMMEAN(A1:A2,0)", "#NUM!"},
            {"=SUBTOTAL(9,A1:A2)", "#NUM!"},
            {"=SUBTOTAL(109,A1:A2)", "#NUM!"},
            {"=SUBTOTAL(1,A1:A2)", "#NUM!"},
            {"=SUMIF(A1:A2,\">0\")", "#NUM!"},
            {"=SUMIFS(A1:A2,A1:A2,\">0\")", "#NUM!"},
            {"=AVERAGEIF(A1:A2,\">0\")", "#NUM!"},
            {"=AVERAGEIFS(A1:A2,A1:A2,\">0\")", "#NUM!"},
            {"=DSUM(D1:D3,\"Value\",F1:F2)", "#NUM!"},
            {"=DAVERAGE(D1:D3,\"Value\",F1:F2)", "#NUM!"},
            {"=SUMPRODUCT(A1:A2)", "#NUM!"},
            {"=SERIESSUM(1,0,0,A1:A2)", "#NUM!"},  // 1E+308 * 1^0 + 1E+308 * 1^0
            // 1.79E+308 + 0.01E+308 = 1.80E+308, beyond; a sum that passed the largest number
            // stays an error though later numbers would bring it back, as =A1+A2+A3 does.
            {"=SUM(1.79E+308,1E+306)", "#NUM!"},
            {"=SUM(A1,A2,A3)", "#NUM!"},
            {"=A1+A2+A3", "#NUM!"},
            // The squared distances from the mean 0 are 1E+616.
            {"=VAR(A1,A3)", "#NUM!"},
            {"=DEVSQ(A1,A3)", "#NUM!"},
            // Within the largest number: the sum or mean itself.
            {"=SUM(A1,A4)", "1.7E+308"},
            {"=SUM(1.79E+308,1E+305)", "1.791E+308"},
            {"=AVERAGE(A1,A4)", "8.5E+307"},
            {"=SUBTOTAL(9,A1,A4)", "1.7E+308"},
            {"=SUM(A1,A3,A2)", "1E+308"},
            {"=SUM(A1,A3)", "0"},
            {"=SUMIF(A1:A4,\"<0\")", "-1E+308"},
            {"=MAX(A1:A2)", "1E+308"},
        },
        EdgeInputs);
}

// A text a formula makes is at most 32,767 characters, as a cell holds: one longer is
// #VALUE!, never a text cut short.
TEST(FunctionsByHand, ATextLongerThanACellHoldsIsAnError) {
    ExpectByHand({
        {"=LEN(REPT(\"a\",32767))", "32767"},
        {"=LEN(REPT(\"a\",32768))", "#VALUE!"},
        {"=LEN(REPT(\"ab\",16384))", "#VALUE!"},
        {"=LEN(REPT(\"a\",1E+300))", "#VALUE!"},
        {"=LEN(REPT(\"\",1E+300))", "0"},
        {"=LEN(REPT(\"a\",32767)&\"\")", "32767"},
        {"=LEN(REPT(\"a\",32767)&\"b\")", "#VALUE!"},
        {"=LEN(REPT(\"a\",20000)&REPT(\"a\",20000))", "#VALUE!"},
        {"=LEN(CONCATENATE(REPT(\"a\",32766),\"b\"))", "32767"},
        {"=LEN(CONCATENATE(REPT(\"a\",32767),\"b\"))", "#VALUE!"},
        {"=LEN(SUBSTITUTE(REPT(\"a\",20000),\"a\",\"bb\"))", "#VALUE!"},
        {"=LEN(SUBSTITUTE(REPT(\"a\",20000),\"a\",\"bb\",1))", "20001"},
        {"=LEN(REPLACE(REPT(\"a\",32767),1,0,\"b\"))", "#VALUE!"},
        {"=LEN(REPLACE(REPT(\"a\",32767),1,1,\"b\"))", "32767"},
    });
}
