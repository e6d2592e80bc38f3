// Builds the database files of the data folder from the SQL files under data/:
//   vad-mkdb sqlite OUT.db3 FILE.sql...     a new SQLite file (replaced when it exists)
//   vad-mkdb pgscript OUT.txt FILE.sql...   the PostgreSQL schema script, one batch per
//                                           statement, each followed by a "GO" line
//   vad-mkdb compile FILE.db3               stores the compilations of 02/2002 to 07/2002
//                                           in an example database, as a newcomer meets it
#include "engine/store/engine_core.h"
#include "engine/store/sql_script.h"
#include "engine/zor_engine.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QTextStream>
#include <cstdio>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::General, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void buildSqlite(const QString& out, const QStringList& inputs) {
    QFile::remove(out);
    QFile create(out);
    if (!create.open(QIODevice::WriteOnly))
        throw AppError(ErrorNumber::General, QStringLiteral("cannot create %1").arg(out));
    create.close();
    DatabaseTarget target;
    target.file = out;
    {
        QSqlDatabase db = Connections::open(target, nullptr, QStringLiteral("mkdb"));
        const SqlDialect& dialect = SqlDialect::forKind(SqlDialect::Kind::SQLite);
        db.transaction();
        for (const QString& input : inputs)
            for (const QString& statement : SqlScript::splitStatements(readText(input)))
                execStatement(db, dialect, statement);
        if (!db.commit())
            throw AppError(ErrorNumber::General, db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
}

void buildPgScript(const QString& out, const QStringList& inputs) {
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(ErrorNumber::General, QStringLiteral("cannot write %1").arg(out));
    QTextStream stream(&file);
    for (const QString& input : inputs)
        for (const QString& batch : SqlScript::splitBatches(readText(input)))
            for (const QString& statement : SqlScript::splitStatements(batch))
                stream << statement << ";\nGO\n";
}

// Each month from 02/2002 to 07/2002 compiled chained on the month before (the first
// with the base month equal to the previous month), with the first-run options, for
// each method built and the formulas the compilation window offers.
void storeCompilations(const QString& file) {
    EngineContext ctx;
    ctx.dataSource = 1;
    ctx.connString = FileConnectionString(file);
    const QList<CompileMethod> methods = {CompileMethod::Outlet, CompileMethod::Region, CompileMethod::Product};
    for (const CompileMethod method : methods)
        for (const int formula : {Formula::JevonsGeoLaspeyres, Formula::JevonsLaspeyres})
            for (int month = 2; month <= 7; ++month) {
                CompileRequest r;
                r.baseMonth = QStringLiteral("01/2002");
                r.prevMonth = QStringLiteral("%1/2002").arg(month - 1, 2, 10, QLatin1Char('0'));
                r.currMonth = QStringLiteral("%1/2002").arg(month, 2, 10, QLatin1Char('0'));
                r.method = method;
                r.formula = formula;
                r.includeImputed = true;
                r.chained = true;
                r.twoStep = false;
                r.constantWeights = true;
                ZOREngine(ctx).RunCompilation(r);
            }
    Connections::release(ctx.connString);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 && !(args.size() == 2 && args[0] == QLatin1String("compile"))) {
        std::fprintf(stderr, "usage: vad-mkdb sqlite|pgscript OUT FILE.sql...\n");
        return 2;
    }
    try {
        if (args[0] == QLatin1String("sqlite"))
            buildSqlite(args[1], args.mid(2));
        else if (args[0] == QLatin1String("pgscript"))
            buildPgScript(args[1], args.mid(2));
        else if (args[0] == QLatin1String("compile"))
            storeCompilations(args[1]);
        else
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("unknown kind ") + args[0]);
    } catch (const AppError& e) {
        std::fprintf(stderr, "vad-mkdb: %s\n", qPrintable(e.description()));
        QFile::remove(args[1]);
        return 1;
    }
    return 0;
}
