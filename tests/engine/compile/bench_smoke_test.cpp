// compile-bench on a tiny register of either kind: it generates, compiles, stores and
// prints its figures.
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

class CompileBenchSmoke : public DbTest {
protected:
    QString run(const QStringList& args, int& exitCode) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/compile-bench", args);
        p.waitForFinished(300000);
        exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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
    out = run(QStringList{"compile", "--method", "product", "--formula", "2", "--base", "01/2002", "--prev", "02/2002",
                          "--curr", "03/2002"} +
                  target(),
              rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_GT(scalar("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = 4").toInt(), 0);
}

VAD_BOTH_KINDS(CompileBenchSmoke);

}  // namespace
