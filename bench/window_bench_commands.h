#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class MainWindow;
struct EngineContext;

// What a bench command may use of the program around it: the main window, the engine's
// context, the texts of the boxes shown since the click, and of those among them that
// warn or report an error.
struct BenchProgram {
    MainWindow& main;
    EngineContext& context;
    QStringList& boxes;
    QStringList& warnings;
};

// One command of the windows as a user gives it: what comes before it (not timed), the
// click, and when its result is there to use (asked again and again after the click
// until it answers true).
struct BenchCommand {
    QString name;
    QString title;  // as the figures name it
    std::function<void(BenchProgram&)> setUp;
    std::function<void(BenchProgram&)> click;
    std::function<bool(BenchProgram&)> done;
};

const QList<BenchCommand>& BenchCommands();

// Nothing runs any more: no progress window is up and no window is busy.
bool ProgramIdle();
const BenchCommand* FindBenchCommand(const QString& name);

// The settings the commands run with: the register's months and weight date, by outlet
// and Jevons:Geo-Laspeyres, one step, as compile-bench compiles.
QList<QPair<QString, QString>> BenchSettingValues();

// Makes a generated register ready for the commands: an outlet weight for every outlet
// that has none (the generator writes none), and the register's months 02/2002 to
// 12/2002 compiled by outlet and stored, for the time-series report.
void PrepareRegister(const EngineContext& context);
