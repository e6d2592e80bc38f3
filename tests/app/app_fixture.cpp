/*
 * Starts the program's main window for a test on the global engine context and takes it down
 * again. The fixtures build on one another: first the database, then a shell whose settings point
 * at it, then the example data, the started window and its host. The settings must be preset
 * before the start, and teardown runs in the reverse order because the later objects refer to the
 * earlier ones.
 */
#include "tests/app/app_fixture.h"

#include "app/command_table.h"
#include "platform/ui/flex_grid.h"
#include "shell/first_run_settings.h"
#include "shell/setting_keys.h"
#include "ui/prices/price_input_window.h"

#include <QMenu>
#include <QMenuBar>

// The window goes while the program folder and the guarded state, declared before it, still exist.
Shell::~Shell() { window.reset(); }

MainWindow& Shell::start() { return launch(false); }

MainWindow& Shell::startWithAllWindows() { return launch(true); }

MainWindow& Shell::launch(bool allWindows) {
    EngineContext& context = EngineContext::global();
    window = std::make_unique<MainWindow>(context);
    // The windows' commands are given the main window itself, so it has to exist before the table
    // is filled; both come before the window is shown and loaded.
    CommandTable::provideChecks(context);
    if (allWindows)
        CommandTable::provideWindows(context, *window);
    window->show();
    window->MDIForm_Load(programDir.path());
    return *window;
}

void Shell::configure(const EngineContext& ctx) {
    settings.preset(SettingKey::DataSource, QString::number(ctx.dataSource));
    settings.preset(SettingKey::ConnectionString, ctx.connString);
    settings.preset(SettingKey::DefaultCPIDB, ctx.dbName);
    settings.preset(SettingKey::DefaultAccessLoc, ctx.accessLoc);
    settings.preset(SettingKey::DefaultWeightDate, kFirstWeightDate);
}

void ChooseAugust2002ByOutlet(SettingsStore& settings) {
    // The first entry spells out its type so that the braces after it can be taken as pairs of the
    // same type.
    for (const auto& [key, value] : {std::pair{"DefaultBaseDate", "6/2002"},
                                     {"DefaultCurrDate", "8/2002"},
                                     {"DefaultImpute", "2"},
                                     {"DefaultCompile", "2"},
                                     {"chkImputed", "1"},
                                     {"chk2Stage", "0"},
                                     {"chk2Step", "0"},
                                     {"chkConstantWT", "1"}})
        settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
}

QString CompilationsOf2002ByRegion(int outlets) {
    // Gives outlets times 12 rows, so 200 outlets make 2400. DIZ cycles from 100 to 112: outlet 13
    // gets 100 and outlet 14 gets 101. Only %1 is filled in by arg; the space in "% 13" keeps that
    // one the SQL remainder.
    return QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], "
                          "[Description], Curr_Date, Prev_Date, Base_Date, STPR, DIZ, UpdateWeight, STPR_Flag, "
                          "UpdateWeight_Flag, PPI_Flag) "
                          "SELECT o, 3, 5, 'R1', 8, 'C1', 'Variety', make_date(2002, m, 1), "
                          "make_date(2002, m, 1), make_date(2002, 1, 1), 1000, 100 + o % 13, 2000, 'Actual', "
                          "'Actual', 'Actual' FROM generate_series(1, %1) o CROSS JOIN generate_series(1, 12) m")
        .arg(outlets);
}

int FirstVarietyRow(const FlexGrid& prices) {
    // Row 0 is passed over. The bound is tested before the picture, so no cell past the last row
    // is asked for.
    int row = 1;
    while (row < prices.rows() && prices.cellPicture(row, PriceInputCol::Code).isNull())
        ++row;
    return row;
}

void ChooseFromMenuBar(MainWindow& main, QAction* item) {
    // A fatal assertion leaves only this helper, and the calling test runs on.
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(chooseFromMenuBar(main.menuBar(), item)) << item->objectName().toStdString();
}

void AppDbTest::SetUp() {
    DbTest::SetUp();
    // A skip or fatal failure in the base set-up returns here like a success, so it has to be
    // asked for.
    if (IsSkipped() || HasFatalFailure())
        return;
    shell = std::make_unique<Shell>();
    shell->configure(ctx);
}

void AppDbTest::TearDown() {
    // The window is gone before its database is taken down.
    shell.reset();
    DbTest::TearDown();
}

void ExampleProgramTest::SetUp() {
    AppDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Loaded before the start, so the window comes up over a filled register.
    loadExample();
    main = &shell->startWithAllWindows();
    host = std::make_unique<AppHost>(*main);
    EngineContext::global().host = host.get();
}

void ExampleProgramTest::TearDown() {
    // The context holds a plain pointer, so it is cleared before the host is freed; the host in
    // turn goes before the main window it was built on.
    EngineContext::global().host = nullptr;
    host.reset();
    AppDbTest::TearDown();
}
