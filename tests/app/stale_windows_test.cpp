#include "app/start_menu_window.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/date_texts.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/config/config_window.h"
#include "ui/config/connection_dialog.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// The program on the example register, a new user going from window to window.
class StaleWindowsInTheProgram : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [key, value] : {std::pair{"DefaultBaseDate", "6/2002"},
                                         {"DefaultCurrDate", "8/2002"},
                                         {"DefaultImpute", "2"},
                                         {"DefaultCompile", "2"},
                                         {"chkImputed", "1"},
                                         {"chk2Stage", "0"},
                                         {"chk2Step", "0"},
                                         {"chkConstantWT", "1"},
                                         {"CountryName", "Namibia"}})
            shell->settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
    }

    // The window of the main area that the user closes with its close box.
    static bool closeBox(QWidget* window) {
        const bool closed = qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
        QCoreApplication::processEvents();
        return closed;
    }
    template <class W>
    QList<W*> open() const {
        QList<W*> windows;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                windows << w;
        return windows;
    }
    // A database file of its own, made from the empty template.
    QString otherDatabase() {
        const QString file = dir.filePath(QStringLiteral("other.db3"));
        QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
    int reportRowsIn(const QString& file) {
        int rows = -1;
        {
            QSqlDatabase db = Connections::open(DatabaseTarget::fromConnectionString(FileConnectionString(file)),
                                                nullptr, QStringLiteral("other database"));
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM tblReport")) && q.next())
                rows = q.value(0).toInt();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other database"));
        return rows;
    }
    // The configuration window, its connection changed to the file through the
    // connection dialog, and Apply.
    ConfigWindow* applyDatabaseFile(const QString& file) {
        Commands::run(CommandId::Configuration);
        auto* config = qobject_cast<ConfigWindow*>(main->activeChild());
        if (!config)
            throw std::runtime_error("no configuration window");
        whenModal<ConnectionDialog>([=](ConnectionDialog* d) {
            d->findChild<QRadioButton*>(QStringLiteral("optFile"))->setChecked(true);
            d->findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(file);
            d->accept();
        });
        QTest::mouseClick(child<QPushButton>(config, "cmdDataSource"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(config, "cmdOK"), Qt::LeftButton);
        QCoreApplication::processEvents();
        return config;
    }
};

TEST_P(StaleWindowsInTheProgram, AnOutletSavedThroughTheCloseQuestionBringsTheSearchListBackAsStored) {
    for (const bool withStartMenu : {true, false}) {
        SCOPED_TRACE(withStartMenu ? "start menu open" : "start menu closed");
        if (!withStartMenu) {
            ASSERT_TRUE(closeBox(main->startMenu()));
        }
        main->menuItem(QStringLiteral("mnuOpen"))->trigger();
        auto* search = qobject_cast<OutletSearchWindow*>(main->activeChild());
        ASSERT_NE(search, nullptr);
        QTest::mouseClick(child<QRadioButton>(search, "optListall"), Qt::LeftButton);
        FlexGrid& grid = *child<FlexGrid>(search, "fg1");
        ClickRow(grid, 2);
        const QString estSN = grid.text(2, OutletListCol::Sn);
        QTest::mouseClick(child<QPushButton>(search, "cmdEdit"), Qt::LeftButton);
        auto* outlet = qobject_cast<OutletWindow*>(main->activeChild());
        ASSERT_NE(outlet, nullptr);
        auto* name = child<QLineEdit>(outlet, "txtEstName");
        const QString renamed = withStartMenu ? QStringLiteral("Renamed Market") : QStringLiteral("Renamed Again");
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, renamed);

        shell->program.clear();
        shell->program.answers = {QMessageBox::Yes};
        ASSERT_TRUE(closeBox(outlet));
        EXPECT_TRUE(shell->program.saw(QStringLiteral("has been changed.")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT EstName FROM tblEst WHERE EstSN = ?"), {estSN}).toString(), renamed);
        EXPECT_EQ(main->activeChild(), search);
        int shownAt = -1;
        for (int r = 1; r < grid.rows(); ++r)
            if (grid.text(r, OutletListCol::Sn) == estSN)
                shownAt = r;
        ASSERT_GT(shownAt, 0);
        EXPECT_EQ(grid.text(shownAt, OutletListCol::Name), renamed);
        ASSERT_TRUE(closeBox(search));
    }
}

TEST_P(StaleWindowsInTheProgram, CancelInThePriceHistoryLeavesOnePriceWindowShowingTheStoredPrices) {
    Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
    QPointer<PriceInputWindow> first = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(first, nullptr);
    FlexGrid& g = *child<FlexGrid>(first.data(), "fgPrice");
    ASSERT_EQ(g.text(0, PriceInputCol::LastMonth), QStringLiteral("08/2002"));
    int variety = 1;
    while (variety < g.rows() && (g.cellPicture(variety, PriceInputCol::Code).isNull() ||
                                  g.text(variety, PriceInputCol::LastMonth).isEmpty()))
        ++variety;
    ASSERT_LT(variety, g.rows());
    const QString code = g.text(variety, PriceInputCol::Code);
    ClickCell(g, variety, PriceInputCol::Code);
    QCoreApplication::processEvents();  // the click opens the series after the event
    auto* editor = qobject_cast<PriceHistoryWindow*>(main->activeChild());
    ASSERT_NE(editor, nullptr);
    FlexGrid& series = editor->grid();
    int august = -1;
    for (int r = PriceHistoryGrid::FirstRow; r < series.rows(); ++r)
        if (DateTexts::fromText(series.text(r, PriceHistoryCol::Date)) == QDate(2002, 8, 1))
            august = r;
    ASSERT_GT(august, 0);
    TypeIntoCell(series, august, PriceHistoryCol::Price, QStringLiteral("9.87"));
    QTest::mouseClick(child<QPushButton>(editor, "cmdSave"), Qt::LeftButton);
    shell->program.clear();
    QTest::mouseClick(child<QPushButton>(editor, "cmdCancel"), Qt::LeftButton);
    QCoreApplication::processEvents();

    EXPECT_TRUE(shell->program.boxes.isEmpty()) << shell->program.texts().join('|').toStdString();
    EXPECT_TRUE(!first || !first->isVisible());
    const QList<PriceInputWindow*> prices = open<PriceInputWindow>();
    ASSERT_EQ(prices.size(), 1);
    EXPECT_EQ(main->activeChild(), prices[0]);
    FlexGrid& shown = *child<FlexGrid>(prices[0], "fgPrice");
    int row = 1;
    while (row < shown.rows() && shown.text(row, PriceInputCol::Code) != code)
        ++row;
    ASSERT_LT(row, shown.rows());
    EXPECT_EQ(shown.text(row, PriceInputCol::LastMonth), QStringLiteral("9.87"));

    // Its Save puts no stored price back (empty cells may add rows of 0, none changes).
    const QString sql = QStringLiteral("SELECT [Code], [Date], Value1, Value1_Flag FROM tblPrice WHERE EstSN = 1");
    const QStringList before = rowTexts(sql);
    ASSERT_FALSE(before.isEmpty());
    shell->program.clear();
    QTest::mouseClick(child<QPushButton>(prices[0], "cmdSavePrice"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell->program.saw(QStringLiteral("Since this window read them")));
    const QStringList after = rowTexts(sql);
    for (const QString& stored : before)
        EXPECT_TRUE(after.contains(stored)) << stored.toStdString();
}

TEST_P(StaleWindowsInTheProgram, ApplyOfAnotherDatabaseClosesTheReportWindowFirst) {
    Commands::run(CommandId::Compile);
    QTest::mouseClick(child<QPushButton>(main->activeChild(), "cmdCompile"), Qt::LeftButton);
    QPointer<CompileReportWindow> report = qobject_cast<CompileReportWindow*>(main->activeChild());
    ASSERT_NE(report, nullptr) << shell->program.texts().join('|').toStdString();
    const QString other = otherDatabase();
    shell->program.clear();
    applyDatabaseFile(other);
    EXPECT_TRUE(shell->program.saw(QStringLiteral("Settings have been successfully applied.")))
        << shell->program.texts().join('|').toStdString();
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(other));
    // What was compiled on the previous database goes nowhere else.
    if (report && report->isVisible()) {
        ADD_FAILURE() << "the report window of the previous database is still open";
        shell->program.answers = {QMessageBox::No};
        QTest::mouseClick(child<QPushButton>(report.data(), "cmdSave"), Qt::LeftButton);
    }
    EXPECT_EQ(reportRowsIn(other), 0);
    EXPECT_TRUE(open<CompileWindow>().isEmpty());
}

TEST_P(StaleWindowsInTheProgram, ApplyIsRefusedWhileTheUserKeepsAWindowOfTheDatabaseInUse) {
    const QString before = EngineContext::global().connString;
    Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
    auto* prices = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(prices, nullptr);
    FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
    int variety = 1;
    while (variety < g.rows() && g.cellPicture(variety, PriceInputCol::Code).isNull())
        ++variety;
    TypeIntoCell(g, variety, PriceInputCol::LastMonth, QStringLiteral("5"));
    ASSERT_TRUE(prices->hasUnsavedPrices());

    const QString other = otherDatabase();
    shell->program.clear();
    shell->program.answers = {QMessageBox::Cancel};
    ConfigWindow* config = applyDatabaseFile(other);
    EXPECT_TRUE(shell->program.saw(QStringLiteral("Pice data has been changed.")));
    EXPECT_TRUE(shell->program.saw(QStringLiteral("The database in use has not been changed")));
    EXPECT_FALSE(shell->program.saw(QStringLiteral("Settings have been successfully applied.")));
    EXPECT_EQ(EngineContext::global().connString, before);
    EXPECT_EQ(shell->settings.read(QStringLiteral("ConnectionString")), ctx.connString);
    EXPECT_TRUE(prices->isVisible());
    EXPECT_TRUE(prices->hasUnsavedPrices());

    // Closed without saving, the switch goes ahead.
    shell->program.clear();
    shell->program.answers = {QMessageBox::No};
    QTest::mouseClick(child<QPushButton>(config, "cmdOK"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell->program.saw(QStringLiteral("Settings have been successfully applied.")));
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(other));
    EXPECT_TRUE(open<PriceInputWindow>().isEmpty());
}

VAD_BOTH_KINDS(StaleWindowsInTheProgram);

}  // namespace
