// Formulas beyond the bounds of a formula (8,192 characters, 100 levels of brackets,
// functions and signs) and chains of references of any length: typed, they are refused
// with a message; read from a file, they show an error whatever value the file gave them;
// pasted or read from a text file, they are texts. Nothing ends the program, in the
// sanitizer's build too.
#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_parser.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/hand_made_workbook.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/test_files.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Hostile {
    const char* name;
    QString formula;  // the text after "="
};

QString Nested(const QString& open, int levels, const QString& inside, const QString& close) {
    return open.repeated(levels) + inside + close.repeated(levels);
}

// A sum of ones that many characters long (odd).
QString SumOfOnes(int characters) { return QStringLiteral("1") + QStringLiteral("+1").repeated(characters / 2); }

QList<Hostile> HostileFormulas() {
    return {
        {"2,000 nested brackets", Nested("(", 2000, "1", ")")},
        {"101 nested brackets", Nested("(", 101, "1", ")")},
        {"100,000 minus signs", QStringLiteral("-").repeated(100000) + "1"},
        {"150 minus signs", QStringLiteral("-").repeated(150) + "1"},
        {"a chain of plus and minus signs", QStringLiteral("+-").repeated(60) + "1"},
        {"3,000 nested functions", Nested("ABS(", 3000, "1", ")")},
        {"101 nested IFs", Nested("IF(TRUE,", 101, "1", ",0)")},
        {"200 percent signs", "1" + QStringLiteral("%").repeated(200)},
        {"8,193 characters", SumOfOnes(8193)},
        {"one text of 9,000 characters", "\"" + QStringLiteral("x").repeated(9000) + "\""},
    };
}

// Formulas at the bounds, with their values worked out by hand.
struct AtBound {
    const char* name;
    QString formula;
    double value;
};

QList<AtBound> FormulasAtTheBounds() {
    return {
        {"100 nested brackets", Nested("(", 100, "7", ")"), 7},
        {"99 minus signs", QStringLiteral("-").repeated(99) + "2", -2},
        {"99 nested functions around a sign", Nested("ABS(", 99, "-3", ")"), 3},
        {"8,191 characters of 4,096 ones", SumOfOnes(8191), 4096},
        {"100 percent signs", "1E200" + QStringLiteral("%").repeated(100), 1},
    };
}

bool Load(SheetBook* book, const QString& path) {
    int format = 0;
    QString error;
    const bool ok = LoadSheetBook(book, path, &format, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

TEST(SheetFormulaBounds, HostileFormulasAreRefusedAsTypedAndErrorsFromAFile) {
    for (const Hostile& h : HostileFormulas()) {
        ASSERT_TRUE(FormulaBeyondBounds(h.formula)) << h.name;
        SheetBook book;
        book.setEntry(1, 1, QStringLiteral("kept"));
        QSignalSpy refused(&book, &SheetBook::formulaRefused);
        EXPECT_FALSE(book.setEntry(1, 1, "=" + h.formula)) << h.name;
        ASSERT_EQ(refused.count(), 1) << h.name;
        EXPECT_EQ(refused.first().first().toString(), FormulaBeyondBoundsMessage());
        EXPECT_EQ(book.entry(1, 1), QStringLiteral("kept")) << h.name;

        // Pasted, it is a text.
        ASSERT_TRUE(book.setSelection(QStringLiteral("B1")));
        ASSERT_TRUE(book.pasteText("=" + h.formula));
        EXPECT_EQ(book.value(1, 2), QVariant("=" + h.formula)) << h.name;
    }
    for (const AtBound& b : FormulasAtTheBounds()) {
        ASSERT_FALSE(FormulaBeyondBounds(b.formula)) << b.name;
        SheetBook book;
        ASSERT_TRUE(book.setEntry(1, 1, "=" + b.formula)) << b.name;
        EXPECT_NEAR(book.value(1, 1).toDouble(), b.value, 1e-12 * std::abs(b.value)) << b.name;
    }
}

// From a workbook that stored 7 as the value of each formula: those beyond the bounds show
// #NAME?, as any formula the worksheet cannot read; the others keep 7 until computed. A
// native file and a text file of the same read as they were saved.
TEST(SheetFormulaBounds, HostileFormulasFromEveryFileReaderShowAnError) {
    QTemporaryDir dir;
    const QList<Hostile> hostile = HostileFormulas();
    for (const Hostile& h : hostile) {
        const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
        ASSERT_TRUE(WriteHandMadeWorkbook(
            path, QStringLiteral(R"(<row r="1"><c r="A1"><f>%1</f><v>7</v></c><c r="B1"><f>1+1</f><v>7</v></c></row>)")
                      .arg(h.formula.toHtmlEscaped())))
            << h.name;
        SheetBook book;
        ASSERT_TRUE(Load(&book, path)) << h.name;
        EXPECT_EQ(book.formula(1, 1, 1), h.formula) << h.name;
        EXPECT_EQ(book.text(1, 1), QStringLiteral("#NAME?")) << h.name;
        EXPECT_EQ(book.text(1, 2), QStringLiteral("7")) << h.name;

        // Saved and read back in the worksheet's own format: the same.
        const QString native = dir.filePath(QStringLiteral("hostile.vws"));
        QString error;
        ASSERT_TRUE(SaveSheetBook(book, native, SheetFileFormat::Native, &error)) << error.toStdString();
        SheetBook again;
        ASSERT_TRUE(Load(&again, native)) << h.name;
        EXPECT_EQ(again.formula(1, 1, 1), h.formula) << h.name;
        EXPECT_EQ(again.text(1, 1), QStringLiteral("#NAME?")) << h.name;
        again.recalc();
        EXPECT_EQ(again.text(1, 1), QStringLiteral("#NAME?")) << h.name;
        EXPECT_EQ(again.text(1, 2), QStringLiteral("2")) << h.name;

        // A text file holds texts.
        const QString text = WriteTestFile(dir.filePath(QStringLiteral("hostile.txt")), "=" + h.formula.toUtf8());
        SheetBook texts;
        ASSERT_TRUE(Load(&texts, text)) << h.name;
        EXPECT_EQ(texts.value(1, 1), QVariant("=" + h.formula)) << h.name;
    }
}

// Formulas at the bounds from a workbook that stored no values: computed.
TEST(SheetFormulaBounds, FormulasAtTheBoundsFromAWorkbookAreComputed) {
    QTemporaryDir dir;
    for (const AtBound& b : FormulasAtTheBounds()) {
        const QString path = dir.filePath(QStringLiteral("bound.xlsx"));
        ASSERT_TRUE(WriteHandMadeWorkbook(
            path, QStringLiteral(R"(<row r="1"><c r="A1"><f>%1</f></c></row>)").arg(b.formula.toHtmlEscaped())))
            << b.name;
        SheetBook book;
        ASSERT_TRUE(Load(&book, path)) << b.name;
        EXPECT_NEAR(book.value(1, 1).toDouble(), b.value, 1e-12 * std::abs(b.value)) << b.name;
    }
}

// Read, computed, walked and let go on a thread of 1 MB of stack, an eighth of what the
// program's threads have: no formula within the bounds comes near the end of a stack.
TEST(SheetFormulaBounds, FormulasAtTheBoundsTakeLittleStack) {
    QList<QString> failures;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        for (const AtBound& b : FormulasAtTheBounds()) {
            SheetBook book;
            if (!book.setEntry(1, 1, "=" + b.formula) ||
                std::abs(book.value(1, 1).toDouble() - b.value) > 1e-12 * std::abs(b.value) ||
                !book.functionsNotComputed(1, 1, 1).isEmpty())
                failures << QString::fromLatin1(b.name);
            book.recalc();
        }
    }));
    thread->setStackSize(1 << 20);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(120000)));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(", ").toStdString();
}

// A chain of 20,000 cells, each one more than the one above, on a thread of 1 MB of stack:
// a walk that took stack for every cell of the chain would end the thread long before its
// end. Typed, changed at its start, saved and read back, and read from a workbook that
// stored no values.
TEST(SheetFormulaBounds, AChainOf20000CellsIsComputedFromEveryPathOnALittleStack) {
    constexpr int n = 20000;
    QTemporaryDir dir;
    // Written the other way round, each cell reading the one below it, with no values.
    const QString openpyxl = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    ASSERT_TRUE(RunPythonJson(QStringLiteral("import sys, json, openpyxl\n"
                                             "wb = openpyxl.Workbook()\n"
                                             "ws = wb.active\n"
                                             "n = int(sys.argv[2])\n"
                                             "ws.cell(row=n, column=2, value=3)\n"
                                             "for r in range(1, n):\n"
                                             "    ws.cell(row=r, column=2, value='=B%d*1+1' % (r + 1))\n"
                                             "wb.save(sys.argv[1])\n"
                                             "print(json.dumps({'ok': True}))\n"),
                              {openpyxl, QString::number(n)})
                    .object()
                    .value("ok")
                    .toBool());

    std::unique_ptr<QThread> thread(QThread::create([&] {
        SheetBook book;
        ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("1")));
        for (int r = 2; r <= n; ++r)
            ASSERT_TRUE(book.setEntry(r, 1, QStringLiteral("=A%1+1").arg(r - 1)));
        EXPECT_EQ(book.value(n, 1).toDouble(), n);
        ASSERT_TRUE(book.setEntry(1, 1, QStringLiteral("2")));
        EXPECT_EQ(book.value(n, 1).toDouble(), n + 1);

        // Read back with its values, then changed at its start and computed whole.
        const QString path = dir.filePath(QStringLiteral("chain.vws"));
        QString error;
        ASSERT_TRUE(SaveSheetBook(book, path, SheetFileFormat::Native, &error)) << error.toStdString();
        SheetBook again;
        ASSERT_TRUE(Load(&again, path));
        EXPECT_EQ(again.value(n, 1).toDouble(), n + 1);
        ASSERT_TRUE(again.setEntry(1, 1, QStringLiteral("-5")));
        EXPECT_EQ(again.value(n, 1).toDouble(), n - 6);
        again.recalc();
        EXPECT_EQ(again.value(n, 1).toDouble(), n - 6);

        SheetBook read;
        ASSERT_TRUE(Load(&read, openpyxl));
        EXPECT_EQ(read.value(1, 2).toDouble(), n + 2);
    }));
    thread->setStackSize(1 << 20);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(300000)));
}

// Formulas the worksheet cannot read, from a workbook: each computes to #NAME? and a save
// writes it back to the letter, the names of functions newer than the format as they
// stood, read back by openpyxl.
TEST(SheetFormulaBounds, UnreadableFormulasGoBackToTheirWorkbookAsTheyCame) {
    const QStringList formulas = {
        SumOfOnes(100001),  // 100,001 characters
        Nested("(", 150, "1", ")"),
        QStringLiteral("1+"),
        QStringLiteral("SUM(1,2"),
        QStringLiteral("\"a"),
        QStringLiteral("_xlfn.IFNA(1+,2)"),
        QStringLiteral("ifna(1,2)+"),
        QStringLiteral("_xlfn.ifna(A1,2"),
    };
    QString rows;
    for (int i = 0; i < formulas.size(); ++i)
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1"><f>%2</f><v>7</v></c></row>)")
                    .arg(i + 1)
                    .arg(formulas[i].toHtmlEscaped());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unreadable.xlsx"));
    ASSERT_TRUE(WriteHandMadeWorkbook(path, rows));
    SheetBook book;
    ASSERT_TRUE(Load(&book, path));
    book.recalc();
    for (int i = 0; i < formulas.size(); ++i)
        EXPECT_EQ(book.text(i + 1, 1), QStringLiteral("#NAME?")) << i;
    const QString saved = dir.filePath(QStringLiteral("saved.xlsx"));
    QString error;
    ASSERT_TRUE(SaveSheetBook(book, saved, SheetFileFormat::Xlsx, &error)) << error.toStdString();
    const QJsonObject read =
        RunPythonJson(QStringLiteral("import sys, json, openpyxl\n"
                                     "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                     "print(json.dumps({'formulas': [ws.cell(row=r, column=1).value\n"
                                     "    for r in range(1, int(sys.argv[2]) + 1)]}))\n"),
                      {saved, QString::number(formulas.size())})
            .object();
    const QJsonArray written = read.value("formulas").toArray();
    ASSERT_EQ(written.size(), formulas.size());
    for (int i = 0; i < formulas.size(); ++i) {
        const QString formula = written[i].toString();
        EXPECT_EQ(formula.size(), formulas[i].size() + 1) << i;
        EXPECT_TRUE(formula == "=" + formulas[i]) << i << ": " << formula.left(60).toStdString();
    }
}

}  // namespace
