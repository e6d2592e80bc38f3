// sheet-window-bench: a chain of formulas in the worksheet window, offscreen, as a person
// meets it: the workbook opened (File > Open), A1 set (the first edit, which computes the
// whole chain), and the book saved as a workbook (File > Save As). Each step is timed from
// its command to its end, with the longest stretch in which the event loop did not run.
//   sheet-window-bench [N] [--file WORKBOOK] [--where 1]
// Without --file it writes the chain of N cells (200,000 by default: A1 1, below it
// =A1+1 down column A, values stored) to a temporary workbook first. --where 1 prints
// where the windows' thread was during each step's longest stretch.
#include "app/app_host.h"
#include "app/main_window.h"
#include "bench/event_loop_watch.h"
#include "engine/store/engine_context.h"
#include "platform/core/free_memory.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

bool WriteChain(const QString& path, int n) {
    auto sheet = std::make_unique<SheetData>();
    sheet->name = QStringLiteral("Sheet1");
    sheet->cells.setValue(SheetData::key(1, 1), 1.0);
    for (int row = 2; row <= n; ++row)
        sheet->cells.setFormula(SheetData::key(row, 1), QStringLiteral("A%1+1").arg(row - 1));
    std::vector<std::unique_ptr<SheetData>> sheets;
    sheets.push_back(std::move(sheet));
    SheetBook book;
    book.setSheets(std::move(sheets), {}, 1);
    QString error;
    if (!SaveSheetBook(book, path, SheetFileFormat::Xlsx, &error)) {
        std::fprintf(stderr, "sheet-window-bench: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Runs a step from a turn of the event loop, as a command runs, and prints its figures.
double Step(EventLoopWatch& watch, const char* name, const std::function<void()>& step) {
    double seconds = 0;
    QTimer::singleShot(0, [&] {
        watch.restart();
        QElapsedTimer clock;
        clock.start();
        step();
        seconds = clock.nsecsElapsed() / 1e9;
        std::printf("%-8s %7.3f s, longest stretch without events %.3f s, peak memory %.0f MB\n", name, seconds,
                    watch.longestStretch(), PeakMegabytes());
        for (const QString& line : watch.whereTheLongestStretchWent())
            std::printf("  %s\n", qPrintable(line));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    MapLargeBlocksApart();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int n = 200'000;
    QString file;
    bool where = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--file") && i + 1 < args.size())
            file = args.at(++i);
        else if (args.at(i) == QLatin1String("--where") && i + 1 < args.size())
            where = args.at(++i) == QLatin1String("1");
        else
            n = args.at(i).toInt();
    }
    QTemporaryDir dir;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("chain.xlsx"));
        if (!WriteChain(file, n))
            return 1;
    }
    const QString saved = dir.filePath(QStringLiteral("saved.xlsx"));
    UserPrompts::setBoxHandler([](const UserPrompts::Box& box) {
        std::fprintf(stderr, "shown: %s\n", qPrintable(box.text));
        return (box.buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    });
    FileDialogs::setHandler([&](const FileDialogs::Request& request) {
        return request.kind == FileDialogs::Request::Kind::Save ? FileDialogs::Choice{saved, SheetFileFormat::Xlsx - 1}
                                                                : FileDialogs::Choice{file, 0};
    });

    EngineContext& context = EngineContext::global();
    MainWindow main(context);
    AppHost host(main);
    context.host = &host;
    main.showMaximized();
    WorksheetWindow* window = WorksheetWindow::open(context, main);
    EventLoopWatch watch(where);

    double total = Step(watch, "open", [&] { window->menuItem(QStringLiteral("mnufileopen"))->trigger(); });
    total += Step(watch, "set A1", [&] { window->book().setEntry(1, 1, QStringLiteral("2")); });
    total += Step(watch, "save", [&] { window->menuItem(QStringLiteral("mnuFileSaveas"))->trigger(); });
    const QString last = window->book().text(1, window->book().lastRow(1), 1);
    std::printf("total    %7.3f s; last cell A%d: %s\n", total, window->book().lastRow(1), qPrintable(last));
    context.host = nullptr;
    UserPrompts::setBoxHandler(nullptr);
    FileDialogs::setHandler(nullptr);
    return 0;
}
