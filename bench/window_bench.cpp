// window-bench: the commands of the windows on a generated register, offscreen on the
// program's real windows, each timed from the click to the moment its result can be
// used: the wall time, the processor time, the longest stretch in which the event loop
// did not run (the windows neither painted nor took a click), and the process's peak
// memory.
//   window-bench prepare (--db FILE | --pg CONNECTION)
//   window-bench run COMMAND (--db FILE | --pg CONNECTION) [--where 1]
//   window-bench all (--db FILE | --pg CONNECTION) [--runs N] [--only NAME,NAME...]
// "prepare" readies a register that compile-bench generate made (outlet weights, and
// eleven months compiled for the time-series report). "run" gives one command in a
// process of its own, so that the peak is that command's. "all" runs every command (or
// those named) N times (3 by default), each in its own process, and prints the medians.
#include "app/app_host.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "bench/event_loop_watch.h"
#include "bench/window_bench_commands.h"
#include "engine/store/engine_context.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/core/free_memory.h"
#include "platform/core/settings_store.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "shell/file_dialogs.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

int usage() {
    std::fprintf(stderr, "usage: window-bench prepare (--db FILE | --pg CONNECTION)\n"
                         "       window-bench run COMMAND (--db FILE | --pg CONNECTION) [--where 1] [--silence-ms MS]\n"
                         "       window-bench all (--db FILE | --pg CONNECTION) [--runs N] [--only NAME,NAME...]\n"
                         "commands:");
    for (const BenchCommand& c : BenchCommands())
        std::fprintf(stderr, " %s", qPrintable(c.name));
    std::fprintf(stderr, "\n");
    return 2;
}

class BenchSettings final : public SettingsStore {
public:
    QString read(const QString& key) const override { return values.value(key.toLower()); }
    void write(const QString& key, const QString& value) override { values.insert(key.toLower(), value); }
    QHash<QString, QString> values;
};

QMap<QString, QString> parseOptions(const QStringList& args) {
    QMap<QString, QString> out;
    for (int i = 0; i < args.size(); i += 2) {
        if (!args.at(i).startsWith(QLatin1String("--")) || i + 1 >= args.size())
            throw std::runtime_error("options come as --name value");
        out[args.at(i).mid(2)] = args.at(i + 1);
    }
    if (!out.contains("db") && !out.contains("pg"))
        throw std::runtime_error("--db FILE or --pg CONNECTION is needed");
    if (out.contains("db") && !QFile::exists(out.value("db")))
        throw std::runtime_error("no database file " + out.value("db").toStdString());
    return out;
}

void configure(BenchSettings& settings, EngineContext& context, const QMap<QString, QString>& o) {
    const QString dataFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/");
    context.accessLoc = dataFolder;
    if (o.contains("pg")) {
        context.dataSource = 2;
        context.connString = o.value("pg");
    } else {
        context.dataSource = 1;
        context.connString = FileConnectionString(o.value("db"));
    }
    const ConnectionParts parts = ParseConnectionString(context.connString, false);
    context.dbName =
        parts[PartInitialCatalog].isEmpty() ? QFileInfo(o.value("db")).fileName() : parts[PartInitialCatalog];
    settings.write(SettingKey::DataSource, QString::number(context.dataSource));
    settings.write(SettingKey::ConnectionString, context.connString);
    settings.write(SettingKey::DefaultCPIDB, context.dbName);
    settings.write(SettingKey::DefaultAccessLoc, dataFolder);
    for (const auto& [key, value] : BenchSettingValues())
        settings.write(key, value);
}

// Answers the program's own dialogs as a user who takes what they propose: a modal
// dialog in front gets its OK.
void answerDialogs() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")))
        ok->click();
}

struct Figures {
    double seconds = 0;
    double cpu = 0;
    double stretch = 0;
    double before = 0;
    double peak = 0;
};

int runOne(const BenchCommand& command, const QMap<QString, QString>& o) {
    BenchSettings settings;
    SettingsStore::setCurrent(&settings);
    EngineContext& context = EngineContext::global();
    configure(settings, context, o);
    // A test shortens the bound on a server's silence (30 s), which it waits out.
    if (o.contains("silence-ms"))
        setServerSilenceMs(o.value("silence-ms").toInt());
    QStringList boxes;
    // A command that ends with a warning or an error (a server stopped under it) ends
    // the run, which then fails with that box instead of waiting for a result; a run
    // that showed one gives no figures.
    QStringList warnings;
    UserPrompts::setBoxHandler([&boxes, &warnings](const UserPrompts::Box& box) {
        boxes << box.text;
        if (box.icon == QMessageBox::Warning || box.icon == QMessageBox::Critical)
            warnings << box.text;
        return (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    UserPrompts::setUrlHandler([](const QUrl&) { return true; });
    FileDialogs::setHandler([](const FileDialogs::Request&) { return FileDialogs::Choice{}; });

    MainWindow main(context);
    AppHost host(main);
    context.host = &host;
    CommandTable::provideChecks(context);
    CommandTable::provideWindows(context, main);
    main.showMaximized();
    main.MDIForm_Load(QCoreApplication::applicationDirPath());
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, &dialogs, answerDialogs);
    dialogs.start(20);

    BenchProgram program{main, context, boxes, warnings};
    // --where 1: where the windows' thread was during the longest stretch.
    EventLoopWatch watch(o.value("where") == QLatin1String("1"));
    Figures f;
    bool clicked = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        try {
            if (command.setUp)
                command.setUp(program);
            if (!warnings.isEmpty())
                throw std::runtime_error("the set-up ended with: " +
                                         warnings.join(QStringLiteral(" | ")).replace('\n', ' ').toStdString());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "window-bench: %s\n", e.what());
            loop.exit(1);
            return;
        }
        boxes.clear();
        warnings.clear();
        f.before = ResidentMegabytes();
        const double cpu = ProcessorSeconds();
        QElapsedTimer clock;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!clicked)
                return;
            const bool done = command.done(program);
            if (!done && !(ProgramIdle() && !program.warnings.isEmpty()))
                return;
            f.seconds = clock.nsecsElapsed() / 1e9;
            f.cpu = ProcessorSeconds() - cpu;
            f.stretch = watch.longestStretch();
            poll.stop();
            if (!program.warnings.isEmpty())
                std::fprintf(stderr, "window-bench: %s ended after %.3f s with: %s\n", qPrintable(command.name),
                             f.seconds, qPrintable(warnings.join(QStringLiteral(" | ")).replace('\n', ' ')));
            loop.exit(program.warnings.isEmpty() ? 0 : 1);
        });
        poll.start(5);
        watch.restart();
        clock.start();
        try {
            command.click(program);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "window-bench: %s\n", e.what());
            loop.exit(1);
            return;
        }
        clicked = true;
        // Waits here, the event loop running, until the command's result is there.
        while (poll.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    const int rc = loop.exec();
    f.peak = PeakMegabytes();
    if (rc == 0) {
        std::printf("command: %s\ntime: %.3f s\nprocessor: %.3f s\nlongest stretch without events: %.3f s\n"
                    "resident before: %.0f MB\npeak memory: %.0f MB\n",
                    qPrintable(command.name), f.seconds, f.cpu, f.stretch, f.before, f.peak);
        for (const QString& text : boxes)
            std::printf("  shown: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1String(" / "))));
        for (const QString& line : watch.whereTheLongestStretchWent())
            std::printf("  %s\n", qPrintable(line));
    }
    context.host = nullptr;
    UserPrompts::setBoxHandler(nullptr);
    UserPrompts::setUrlHandler(nullptr);
    FileDialogs::setHandler(nullptr);
    SettingsStore::setCurrent(nullptr);
    return rc;
}

// The figures a run printed, by their line's name.
QHash<QString, double> readFigures(const QByteArray& output) {
    QHash<QString, double> figures;
    for (const QByteArray& line : output.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.startsWith(' '))
            continue;
        bool ok = false;
        const double value = line.mid(colon + 1).trimmed().split(' ').value(0).toDouble(&ok);
        if (ok)
            figures.insert(QString::fromUtf8(line.left(colon)), value);
    }
    return figures;
}

double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

int runAll(const QMap<QString, QString>& o, const QStringList& passOn) {
    const int runs = std::max(1, o.value("runs", QStringLiteral("3")).toInt());
    const QStringList only = o.value("only").split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::printf("| command | time | processor | longest stretch without events | peak memory |\n"
                "|---|---|---|---|---|\n");
    std::fflush(stdout);
    int failed = 0;
    for (const BenchCommand& command : BenchCommands()) {
        if (!only.isEmpty() && !only.contains(command.name))
            continue;
        QHash<QString, QList<double>> series;
        for (int i = 0; i < runs; ++i) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationFilePath(), QStringList{"run", command.name} + passOn);
            process.waitForFinished(-1);
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                std::fprintf(stderr, "window-bench: %s failed\n", qPrintable(command.name));
                ++failed;
                break;
            }
            const QHash<QString, double> figures = readFigures(process.readAllStandardOutput());
            for (auto it = figures.cbegin(); it != figures.cend(); ++it)
                series[it.key()] << it.value();
        }
        if (series.isEmpty())
            continue;
        std::printf("| %s | %.2f s | %.2f s | %.2f s | %.0f MB |\n", qPrintable(command.title),
                    median(series.value("time")), median(series.value("processor")),
                    median(series.value("longest stretch without events")), median(series.value("peak memory")));
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    MapLargeBlocksApart();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    int rc = 2;
    try {
        const QString mode = args.first();
        if (mode == QLatin1String("prepare")) {
            BenchSettings settings;
            SettingsStore::setCurrent(&settings);
            EngineContext context;
            configure(settings, context, parseOptions(args.mid(1)));
            PrepareRegister(context);
            SettingsStore::setCurrent(nullptr);
            rc = 0;
        } else if (mode == QLatin1String("run") && args.size() >= 2) {
            const BenchCommand* command = FindBenchCommand(args.at(1));
            rc = command ? runOne(*command, parseOptions(args.mid(2))) : usage();
        } else if (mode == QLatin1String("all")) {
            const QMap<QString, QString> o = parseOptions(args.mid(1));
            QStringList passOn;
            for (const char* key : {"db", "pg"})
                if (o.contains(key))
                    passOn << QStringLiteral("--") + QLatin1String(key) << o.value(key);
            rc = runAll(o, passOn);
        } else {
            return usage();
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "window-bench: %s (%s)\n", qPrintable(e.description()), qPrintable(e.source()));
        rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window-bench: %s\n", e.what());
        rc = 1;
    }
    Connections::release();
    return rc;
}
