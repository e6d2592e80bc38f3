// compile-bench on a tiny register of either kind: it generates, compiles, stores and
// prints its figures.
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the compile-bench program as a child process on the fixture's database and judges it by its
// exit code, its printed text and the rows it leaves in the tables. A test builds a command,
// appends the database arguments from target() and passes it to run(), which waits and hands back
// the output. Compiling and weighing need a register, so those tests generate one first and stop
// at once if that fails. The fixture's own connection is released before the child rebuilds the
// tables.
class CompileBenchSmoke : public DbTest {
protected:
    QString run(const QStringList& args, int& exitCode) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/compile-bench", args);
        p.waitForFinished(300000);
        // A crash has no exit code worth reading, so it becomes -1, which matches neither the 0
        // nor the 1 that the tests expect.
        exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Both streams are joined, output first and errors after, so a text is found whichever
        // stream carried it and a failed check prints all of it.
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
    QStringList target() {
        return isPg() ? QStringList{"--pg", ctx.connString} : QStringList{"--db", dir.filePath(ctx.dbName)};
    }
};

TEST_P(CompileBenchSmoke, GeneratesAndCompilesATinyRegister) {
    Connections::release(ctx.connString);  // the bench replaces the tables
    int rc = 0;
    QString out =
        run(QStringList{"generate", "--outlets", "12", "--varieties-per-outlet", "5", "--months", "4"} + target(), rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_TRUE(out.contains("price rows:")) << out.toStdString();
    out = run(QStringList{"compile", "--method", "outlet", "--formula", "2", "--base", "01/2002", "--prev", "02/2002",
                          "--curr", "03/2002"} +
                  target(),
              rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    for (const char* line : {"queries:", "build:", "calculation:", "store:", "price rows read:",
                             "report rows stored: 109", "total:", "floor:"})
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
    // Stored: one set of the month.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = 2").toInt(), 109);
    // Compiled on the same register, with the outlet set still stored; the count below therefore
    // selects the method, 4 for product against 2 for outlet.
    out = run(QStringList{"compile", "--method", "product", "--formula", "2", "--base", "01/2002", "--prev", "02/2002",
                          "--curr", "03/2002"} +
                  target(),
              rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_GT(scalar("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = 4").toInt(), 0);
}

// The weights runs on the same register: both complete, their figures beside the baseline.
TEST_P(CompileBenchSmoke, DistributesAndImputesWeightsOfATinyRegister) {
    Connections::release(ctx.connString);  // the bench replaces the tables
    int rc = 0;
    QString out =
        run(QStringList{"generate", "--outlets", "12", "--varieties-per-outlet", "5", "--months", "2"} + target(), rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    // Every area of the outlets, an item weight in each for every level-6 item in use.
    EXPECT_EQ(count("tblArea"), 3);
    // With three areas, an item that lacks its row in one of them would break the multiple of 3.
    // An empty table would pass too, hence the next check.
    EXPECT_EQ(count("tblItemWeight") % 3, 0);
    EXPECT_GT(count("tblItemWeight"), 0);
    EXPECT_EQ(count("tblEst", "SampleGroup BETWEEN 1 AND 6"), 12);

    out = run(QStringList{"weights"} + target(), rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    // Each text is matched exactly, down to the blank that ends the last one.
    for (const char* line :
         {"product rows: 96", "baseline:", "distribution:", "distribution / baseline:", "imputation:",
          "imputation / baseline:", "shown: Item Weights by Area have been successfully redistributed!",
          "shown: Global calculation is successful! "})
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
    EXPECT_EQ(count("tblEstWeight"), 12);
    EXPECT_EQ(count("tblProdWeight", "Weight IS NULL"), 0);
}

// A mistyped flag or months out of order stop the bench before it compiles anything.
TEST_P(CompileBenchSmoke, RefusesFlagsOtherThan0And1AndMonthsOutOfOrder) {
    // A complete, well-formed command: the flag and value appended to it are the only thing wrong
    // in the runs of the loop.
    const QStringList compile{"compile", "--method", "outlet",  "--formula", "2",      "--base",
                              "01/2002", "--prev",   "02/2002", "--curr",    "03/2002"};
    int rc = 0;
    for (const char* flag : {"--include-imputed", "--constant-weights"})
        for (const char* value : {"2", "yes", "-1", ""}) {
            const QString out = run(compile + QStringList{flag, value} + target(), rc);
            EXPECT_EQ(rc, 1) << flag << " " << value;
            EXPECT_TRUE(out.contains("takes 0 or 1")) << out.toStdString();
        }
    const QString out = run(QStringList{"compile", "--method", "outlet", "--formula", "2", "--base", "01/2002",
                                        "--prev", "03/2002", "--curr", "02/2002"} +
                                target(),
                            rc);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(out.contains("must come after the previous month")) << out.toStdString();
    // Looked at once after all the refused runs, so a row stored by any of them shows here.
    EXPECT_EQ(count("tblReport"), 0);
}

// A database path with ";" is refused: no other file is created, opened or written.
TEST(CompileBenchPaths, APathWithASemicolonIsRefused) {
    QTemporaryDir dir;
    QProcess p;
    // The child works inside the temporary directory, so a file it made under a relative name
    // would also appear in the listing at the end.
    p.setWorkingDirectory(dir.path());
    p.start(QCoreApplication::applicationDirPath() + "/compile-bench",
            {"generate", "--outlets", "2", "--varieties-per-outlet", "1", "--months", "1", "--db",
             dir.filePath("a;b.db3")});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("\";\"")) << "no reason given";
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// Parameterized tests run only once instantiated; the path test is a plain TEST and needs no
// database kind.
VAD_BOTH_KINDS(CompileBenchSmoke);

}  // namespace
