#include "app/start_menu_window.h"
#include "engine/admin/server_database.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "platform/db/sqlite_busy_wait.h"
#include "platform/sheet/sheet_book.h"
#include "platform/ui/flex_grid.h"
#include "platform/workbook/cell_address.h"
#include "shell/command_ids.h"
#include "shell/command_requests.h"
#include "shell/commands.h"
#include "shell/date_texts.h"
#include "tests/app/app_fixture.h"
#include "tests/app/saving_window_names.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/throwaway_pg_server.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/config/config_window.h"
#include "ui/config/connection_dialog.h"
#include "ui/outlets/area_window.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"
#include "ui/validation/price_comparison_window.h"
#include "ui/validation/year_picker.h"
#include "ui/weights/area_weight_window.h"
#include "ui/weights/weight_distribution_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <functional>
#include <map>

namespace {

const QString kChangedMeanwhile =
    QStringLiteral("Since this window read them, these records were changed in the database");

// The program on the example register, a new user going from window to window.
class StaleWindowsInTheProgram : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ChooseAugust2002ByOutlet(shell->settings);
        shell->settings.write(QStringLiteral("CountryName"), QStringLiteral("Namibia"));
        shell->settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
    }

    // The window of the main area that the user closes with its close box.
    static bool closeBox(QWidget* window) {
        const bool closed = qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
        QCoreApplication::processEvents();
        return closed;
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
    template <class W>
    W* saveWith(W* window, const char* button) {
        QTest::mouseClick(child<QPushButton>(window, QString::fromLatin1(button)), Qt::LeftButton);
        QCoreApplication::processEvents();
        return window;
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
    const QList<PriceInputWindow*> prices = WindowsOf<PriceInputWindow>(*main);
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

// Two windows of one kind on the same records, opened side by side as a user does, each
// user changing another record. A window that writes what its user changed puts its own
// edit in beside the second's at once, asking nothing. (The area list, which saves its
// whole list, opens once in a program.)
struct TwoWindowsCase {
    const char* kind;
    std::function<QWidget*()> open;
    const char* save;                            // the Save button
    QList<QMessageBox::StandardButton> confirm;  // the answers to the Save's own questions before
    std::function<void(QWidget*)> editTheirs;    // what the second window saves
    std::function<void(QWidget*)> editMine;      // the first window's own edit
    std::function<QString(QWidget*)> shown;      // what a window shows of both edits
    std::function<QString()> stored;             // what is stored of both
    QString named;                               // the question's line on the record, were it asked
    QString before, theirs, both;                // stored: at first, after the second's Save, at the end
    std::function<QWidget*()> openSecond = {};   // the second window, where it is of another kind
    const char* secondSave = nullptr;            // and its Save button
};

TEST_P(StaleWindowsInTheProgram, TwoWindowsOfOneKindNeverPutBackWhatTheOtherSaved) {
    // Outlet 1's first variety and its product, by the description each shows.
    const QString variety = scalar(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1 AND IsProd = FALSE "
                                                  "ORDER BY [Group], [Code] LIMIT 1"))
                                .toString()
                                .trimmed();
    const QString product = variety.left(13);
    const auto productGrid = [](QWidget* w) -> FlexGrid& { return *child<FlexGrid>(w, "fgProd"); };
    const auto rowOf = [&](QWidget* w, const QString& code) {
        FlexGrid& g = productGrid(w);
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, ProductCol::Code).trimmed() == code)
                return r;
        throw std::runtime_error("no row of " + code.toStdString());
    };
    const auto description = [this](const QString& code) {
        return scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = 1 AND [Code] = ?"), {code}).toString();
    };
    const auto weightGrid = [](QWidget* w) -> FlexGrid& { return *child<FlexGrid>(w, "fg"); };
    const auto areaRow = [&](QWidget* w, const QString& area) {
        FlexGrid& g = weightGrid(w);
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, AreaWeightCol::Area) == area)
                return r;
        throw std::runtime_error("no row of area " + area.toStdString());
    };
    // The weights of an area's outlets added up, as shown and as stored.
    const auto shownWeights = [&](QWidget* w, const QString& area) {
        FlexGrid& g = weightGrid(w);
        const int first = areaRow(w, area);
        double sum = g.value(first, AreaWeightCol::Weight).toDouble();
        for (int r = first + 1; r < g.rows() && g.text(r, AreaWeightCol::Area).isEmpty(); ++r)
            sum += g.value(r, AreaWeightCol::Weight).toDouble();
        return QString::number(sum);
    };
    const auto storedWeights = [this](const QString& area) {
        return QString::number(
            scalar(QStringLiteral("SELECT SUM(w.EstWeight) FROM tblEstWeight w INNER JOIN tblEst e ON "
                                  "e.EstSN = w.EstSN WHERE e.EstSICcode = ?"),
                   {area})
                .toDouble());
    };  // Outlet 1's second variety of the same product, and the share of each.
    const QString other = variety.left(13) + QLatin1Char('b');
    const auto distributionGrid = [](QWidget* w) -> FlexGrid& { return *child<FlexGrid>(w, "fg"); };
    const auto distributionRow = [&](QWidget* w, const QString& code) {
        FlexGrid& g = distributionGrid(w);
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, WeightDistributionCol::Code) == code && g.text(r, WeightDistributionCol::EstSN) == "1")
                return r;
        throw std::runtime_error("no distribution row of " + code.toStdString());
    };
    const auto shownShare = [&](QWidget* w, const QString& code) {
        return QString::number(
            distributionGrid(w).value(distributionRow(w, code), WeightDistributionCol::Share).toDouble());
    };
    const auto storedShare = [this](const QString& code) {
        return QString::number(
            scalar(QStringLiteral("SELECT Share FROM tblProdWeight WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                   {code, QDate(2000, 1, 1)})
                .toDouble());
    };
    const QString varietyBefore = description(variety);
    const QString productBefore = description(product);

    const TwoWindowsCase cases[] = {
        {"product window",
         [&] {
             Commands::run(CommandId::LoadProduct, {1, QStringLiteral("Outlet 1"), QStringLiteral("ID"), {}});
             return main->activeChild();
         },
         "cmdSaveProd",
         {},
         [&](QWidget* w) { TypeIntoCell(productGrid(w), rowOf(w, variety), ProductCol::Desc, "Long grain, 5 kg"); },
         [&](QWidget* w) { TypeIntoCell(productGrid(w), rowOf(w, product), ProductCol::Desc, "Rice, any"); },
         [&](QWidget* w) {
             return productGrid(w).text(rowOf(w, variety), ProductCol::Desc) + "|" +
                    productGrid(w).text(rowOf(w, product), ProductCol::Desc);
         },
         [&] { return description(variety) + "|" + description(product); },
         "- Variety " + variety + ": description: \"" + varietyBefore + "\" when read, \"Long grain, 5 kg\" now",
         varietyBefore + "|" + productBefore,
         "Long grain, 5 kg|" + productBefore,
         "Long grain, 5 kg|Rice, any"},
        // Update writes every outlet's weight, and opens a fresh window once it has.
        {"outlet weights window",
         [this] {
             Commands::run(CommandId::AreaWeightDistribution);
             return main->activeChild();
         },
         "cmdSave",
         {QMessageBox::Yes},
         [&](QWidget* w) { TypeIntoCell(weightGrid(w), areaRow(w, "AR01"), AreaWeightCol::Allocate, "1200"); },
         [&](QWidget* w) { TypeIntoCell(weightGrid(w), areaRow(w, "AR03"), AreaWeightCol::Allocate, "900"); },
         [&](QWidget* w) { return shownWeights(w, "AR01") + "|" + shownWeights(w, "AR03"); },
         [&] { return storedWeights("AR01") + "|" + storedWeights("AR03"); },
         "- Outlet weight of O-0001: outlet weight: 848 when read, 100 now",
         "9648|7344",
         "1200|7344",
         "1200|900"},
        // One distribution window at a time: the product window saves the share beside it.
        {"item weights distribution window",
         [this] {
             Commands::run(CommandId::WeightDistribution);
             return main->activeChild();
         },
         "cmdSave",
         {},
         [&](QWidget* w) { TypeIntoCell(productGrid(w), rowOf(w, variety), ProductCol::Share, "0.5"); },
         [&](QWidget* w) {
             TypeIntoCell(distributionGrid(w), distributionRow(w, other), WeightDistributionCol::Share, "0.3");
         },
         [&](QWidget* w) { return shownShare(w, variety) + "|" + shownShare(w, other); },
         [&] { return storedShare(variety) + "|" + storedShare(other); },
         "- Weight of " + variety + " of outlet 1 at 01/2000: share: 0.375 when read, 0.5 now",
         "0.375|0.625",
         "0.5|0.625",
         "0.5|0.3",
         [&] {
             Commands::run(CommandId::LoadProduct, {1, QStringLiteral("Outlet 1"), QStringLiteral("ID"), {}});
             return main->activeChild();
         },
         "cmdSaveProd"},
    };
    for (const TwoWindowsCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.stored(), c.before);
        const QPointer<QWidget> first = c.open();
        QWidget* second = c.openSecond ? c.openSecond() : c.open();
        ASSERT_TRUE(first && second && first != second);
        c.editTheirs(second);
        shell->program.clear();
        shell->program.answers = c.confirm;
        saveWith(second, c.secondSave ? c.secondSave : c.save);
        EXPECT_FALSE(shell->program.saw(kChangedMeanwhile)) << shell->program.texts().join('|').toStdString();
        ASSERT_EQ(c.stored(), c.theirs);

        c.editMine(first);
        shell->program.clear();
        shell->program.answers = c.confirm;
        saveWith(first.data(), c.save);
        EXPECT_FALSE(shell->program.saw(kChangedMeanwhile)) << shell->program.texts().join('|').toStdString();
        EXPECT_EQ(c.stored(), c.both);
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

// One saving window over records of the example register: M, which its user changes, and
// U, which it shows and its user leaves alone. Values are texts as the database reads
// them back.
struct SavingWindowCase {
    const char* kind;
    std::function<QWidget*()> open;
    const char* save;                                            // the Save button
    QList<QMessageBox::StandardButton> confirm;                  // the answers to the Save's own questions before
    std::function<void(QWidget*, const QString&)> editMine;      // the user gives M a value
    std::function<void(const QString&)> theirsOnMine;            // another user gives M a value
    std::function<QString()> mine;                               // M as stored
    QString named;                                               // the question's line on M, stored "T1" when read
    std::function<void()> removeMine;                            // another user renames or deletes M
    QString namedGone;                                           // the question's line on M then
    std::function<void(const QString&)> theirsOnUntouched = {};  // none: the window shows M alone
    std::function<QString()> untouched = {};                     // U as stored
    bool wholeList = false;                                      // the Save replaces its list: U is asked about
    bool modal = false;                                          // a dialog over the program while it shows
    QList<QMessageBox::StandardButton> after = {};               // the answers to the Save's own questions after
    std::function<void(QWidget*)> show = {};                     // what the user does first to show M and U
};

class SavingWindows : public StaleWindowsInTheProgram {
protected:
    // Outlet 1's first variety, its product and its second variety.
    QString variety, product, other;

    void SetUp() override {
        StaleWindowsInTheProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        variety = scalar(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1 AND IsProd = FALSE ORDER BY "
                                        "[Group], [Code] LIMIT 1"))
                      .toString()
                      .trimmed();
        product = variety.left(13);
        other = product + QLatin1Char('b');
    }
    QWidget* run(const std::function<void()>& command) {
        command();
        QCoreApplication::processEvents();
        return main->activeChild();
    }
    QString text(const QString& sql, const QVariantList& params) {
        const QVariant v = scalar(sql, params);
        if (!v.isValid() || v.isNull())
            return QStringLiteral("<none>");
        bool number = false;
        const double d = v.toDouble(&number);
        return number && v.typeId() != QMetaType::QString ? QString::number(d) : v.toString();
    }
    // The window's Save: its button clicked, or its menu item chosen from the menu bar
    // that shows the window's menus.
    void press(QWidget* window, const char* control, const QList<QMessageBox::StandardButton>& answers) {
        shell->program.clear();
        shell->program.answers = answers;
        const QString name = QString::fromLatin1(control);
        if (auto* button = window->findChild<QPushButton*>(name))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            chooseMenuItem(window, name);
        QCoreApplication::processEvents();
    }
    void chooseMenuItem(QWidget* window, const QString& name) {
        auto* item = window->findChild<QAction*>(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        // A window of the main area shows its menus in the main window's bar.
        QMenuBar* bar = window->findChild<QMenuBar*>();
        if (!bar || !bar->isVisible())
            bar = main->menuBar();
        QMenu* menu = nullptr;
        for (QAction* title : bar->actions())
            if (title->isVisible() && title->menu() && title->menu()->actions().contains(item))
                menu = title->menu();
        ASSERT_NE(menu, nullptr) << name.toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    // Opens the case's window and hands it to body while it shows, then closes every
    // window, saving nothing more. A dialog is handed over from inside its own wait.
    void withWindow(const SavingWindowCase& c, const std::function<void(QWidget*)>& body) {
        if (c.modal) {
            bool shown = false;
            whenModal<QDialog>([&](QDialog* dialog) {
                shown = true;
                QApplication::setActiveWindow(dialog);
                if (c.show)
                    c.show(dialog);
                body(dialog);
                shell->program.answer = QMessageBox::No;
                dialog->close();
            });
            c.open();
            EXPECT_TRUE(shown) << "no dialog showed";
        } else if (QWidget* window = c.open()) {
            if (c.show)
                c.show(window);
            body(window);
        } else {
            ADD_FAILURE() << "no window opened";
        }
        shell->program.answers.clear();
        shell->program.answer = QMessageBox::No;
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        // Gone, as the event loop leaves them before the user's next command.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell->program.answer = QMessageBox::NoButton;
    }
    // The window in front once a Save that may open a fresh one is done.
    QWidget* now(const QPointer<QWidget>& window) const {
        return window && window->isVisible() ? window.data() : main->activeChild();
    }
    std::vector<SavingWindowCase> cases();
};

std::vector<SavingWindowCase> SavingWindows::cases() {
    const auto productGrid = [](QWidget* w) -> FlexGrid& { return *child<FlexGrid>(w, "fgProd"); };
    const auto rowOf = [productGrid](QWidget* w, const QString& code) {
        FlexGrid& g = productGrid(w);
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, ProductCol::Code).trimmed() == code)
                return r;
        throw std::runtime_error("no row of " + code.toStdString());
    };
    const auto openProducts = [this] {
        return run([] {
            Commands::run(CommandId::LoadProduct, {1, QStringLiteral("Outlet 1"), QStringLiteral("ID"), {}});
        });
    };
    const auto description = [this](const QString& code) {
        return [this, code] {
            return text(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = 1 AND [Code] = ?"), {code});
        };
    };
    const auto setDescription = [this](const QString& code) {
        return [this, code](const QString& value) {
            execAsAnotherUser(QStringLiteral("UPDATE tblProd SET [Desc] = ? WHERE EstSN = 1 AND [Code] = ?"),
                              {value, code});
        };
    };
    const auto editProduct = [=](QWidget* w, const QString& value) {
        TypeIntoCell(productGrid(w), rowOf(w, product), ProductCol::Desc, value);
    };
    const QString productNamed = "- Product " + product + ": description: \"T1\" when read, \"T2\" now";
    // The product window, the user changing the product's description.
    const auto productCase = [=](const char* kind, const std::function<void()>& remove, const QString& namedGone,
                                 const std::function<void(const QString&)>& theirsOnUntouched,
                                 const std::function<QString()>& untouched) {
        return SavingWindowCase{kind,
                                openProducts,
                                "cmdSaveProd",
                                {},
                                editProduct,
                                setDescription(product),
                                description(product),
                                productNamed,
                                remove,
                                namedGone,
                                theirsOnUntouched,
                                untouched};
    };

    // The outlet weights window: an area's allocation shared by its outlets.
    const auto weightGrid = [](QWidget* w) -> FlexGrid& { return *child<FlexGrid>(w, "fg"); };
    const int outletsOfAR01 = scalar(QStringLiteral("SELECT COUNT(*) FROM tblEstWeight w INNER JOIN tblEst e ON "
                                                    "e.EstSN = w.EstSN WHERE e.EstSICcode = 'AR01'"))
                                  .toInt();
    const int outletOfAR03 = scalar(QStringLiteral("SELECT MIN(w.EstSN) FROM tblEstWeight w INNER JOIN tblEst e ON "
                                                   "e.EstSN = w.EstSN WHERE e.EstSICcode = 'AR03'"))
                                 .toInt();
    const auto outletWeight = [this](int estSN) {
        return [this, estSN] {
            return text(QStringLiteral("SELECT EstWeight FROM tblEstWeight WHERE EstSN = ?"), {estSN});
        };
    };
    const auto setOutletWeight = [this](int estSN) {
        return [this, estSN](const QString& value) {
            execAsAnotherUser(QStringLiteral("UPDATE tblEstWeight SET EstWeight = ?, EstAdjWeight = ? WHERE EstSN = ?"),
                              {value.toDouble(), value.toDouble(), estSN});
        };
    };

    // The distribution window: shares of outlet 1's varieties at the default weight date.
    const QDate weightDate(2000, 1, 1);
    const auto distributionRow = [](QWidget* w, const QString& code) {
        FlexGrid& g = *child<FlexGrid>(w, "fg");
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, WeightDistributionCol::Code) == code && g.text(r, WeightDistributionCol::EstSN) == "1")
                return r;
        throw std::runtime_error("no distribution row of " + code.toStdString());
    };
    const auto share = [this, weightDate](const QString& code) {
        return [this, code, weightDate] {
            return text(QStringLiteral("SELECT Share FROM tblProdWeight WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                        {code, weightDate});
        };
    };
    const auto setShare = [this, weightDate](const QString& code) {
        return [this, code, weightDate](const QString& value) {
            execAsAnotherUser(QStringLiteral(
                                  "UPDATE tblProdWeight SET Share = ? WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                              {value.toDouble(), code, weightDate});
        };
    };

    // The price history of outlet 1's variety: August 2002 changed, July left.
    const QDate july(2002, 7, 1);
    const QDate august(2002, 8, 1);
    const QDate april(2002, 4, 1);
    const QDate may(2002, 5, 1);
    const auto priceRow = [](QWidget* w, const QDate& date) {
        FlexGrid& g = *child<FlexGrid>(w, "fg");
        for (int r = PriceHistoryGrid::FirstRow; r < g.rows(); ++r)
            if (DateTexts::fromText(g.text(r, PriceHistoryCol::Date)) == date)
                return r;
        throw std::runtime_error("no price row");
    };
    const auto price = [this](const QString& code, const QDate& date) {
        return [this, code, date] {
            return text(QStringLiteral("SELECT Value1 FROM tblPrice WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                        {code, date});
        };
    };
    const auto deletePrice = [this](const QString& code, const QDate& date) {
        return [this, code, date] {
            execAsAnotherUser(QStringLiteral("DELETE FROM tblPrice WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                              {code, date});
        };
    };
    const auto setPrice = [this](const QString& code, const QDate& date) {
        return [this, code, date](const QString& value) {
            execAsAnotherUser(QStringLiteral(
                                  "UPDATE tblPrice SET Value1 = ? WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                              {value.toDouble(), code, date});
        };
    };

    // The area list: a whole list, saved whole.
    const auto areaGrid = [](QWidget* w) -> FlexGrid& { return *child<FlexGrid>(w, "vsfg"); };
    const auto areaDescription = [this](const QString& area) {
        return [this, area] { return text(QStringLiteral("SELECT AreaDesc FROM tblArea WHERE AreaCode = ?"), {area}); };
    };
    const auto setAreaDescription = [this](const QString& area) {
        return [this, area](const QString& value) {
            execAsAnotherUser(QStringLiteral("UPDATE tblArea SET AreaDesc = ? WHERE AreaCode = ?"), {value, area});
        };
    };

    // Outlets by their IDs, as the questions name them (the outlet window's case takes
    // outlet 2, the notes editor's 3, the outlet sheet's 4 and 5); their names.
    const auto outletID = [this](int estSN) {
        return scalar(QStringLiteral("SELECT EstID FROM tblEst WHERE EstSN = ?"), {estSN}).toString().trimmed();
    };
    const auto outletName = [this](int estSN) {
        return [this, estSN] { return text(QStringLiteral("SELECT EstName FROM tblEst WHERE EstSN = ?"), {estSN}); };
    };
    const auto setOutletName = [this](int estSN) {
        return [this, estSN](const QString& value) {
            execAsAnotherUser(QStringLiteral("UPDATE tblEst SET EstName = ? WHERE EstSN = ?"), {value, estSN});
        };
    };

    // The variety codes of a parent, a list saved whole: the first's description changed.
    const QString varietyParent = QStringLiteral("11.01.11.1_02");
    const QString chosenCode = varietyParent + QLatin1Char('a');
    const QString otherCode = varietyParent + QLatin1Char('b');
    const auto varietyDescription = [this](const QString& code) {
        return
            [this, code] { return text(QStringLiteral("SELECT vDesc FROM tblCountryVCode WHERE vCode = ?"), {code}); };
    };
    const auto setVarietyDescription = [this](const QString& code) {
        return [this, code](const QString& value) {
            execAsAnotherUser(QStringLiteral("UPDATE tblCountryVCode SET vDesc = ? WHERE vCode = ?"), {value, code});
        };
    };

    // The item weights of area AR01, a table saved whole.
    const auto itemWeight = [this](const QString& item) {
        return [this, item] {
            return text(QStringLiteral("SELECT Weight FROM tblItemWeight WHERE ItemCode = ? AND Area = 'AR01'"),
                        {item});
        };
    };
    const auto setItemWeight = [this](const QString& item) {
        return [this, item](const QString& value) {
            execAsAnotherUser(QStringLiteral(
                                  "UPDATE tblItemWeight SET Weight = ? WHERE ItemCode = ? AND Area = 'AR01'"),
                              {value.toDouble(), item});
        };
    };

    return {
        // Another window swapped the codes of two products: the code read holds another product.
        productCase(
            "product window, codes swapped",
            [this, product = product] {
                const QString second =
                    scalar(QStringLiteral(
                               "SELECT [Code] FROM tblProd WHERE EstSN = 1 AND IsProd = TRUE AND [Code] <> ? "
                               "ORDER BY [Code] LIMIT 1"),
                           {product})
                        .toString();
                for (const auto& [from, to] : {std::pair{product, QStringLiteral("swap")}, std::pair{second, product},
                                               std::pair{QStringLiteral("swap"), second}})
                    execAsAnotherUser(QStringLiteral("UPDATE tblProd SET [Code] = ? WHERE EstSN = 1 AND [Code] = ?"),
                                      {to, from});
            },
            "- Product " + product + ": renamed since it was read; another record stands under its key now", {}, {}),
        productCase(
            "product window",
            [this, product = product] {
                execAsAnotherUser(QStringLiteral(
                                      "UPDATE tblProd SET [Code] = '11.01.99.9_98' WHERE EstSN = 1 AND [Code] = ?"),
                                  {product});
            },
            "- Product " + product + ": deleted since it was read", setDescription(variety), description(variety)),
        {"outlet weights window",
         [this] { return run([] { Commands::run(CommandId::AreaWeightDistribution); }); },
         "cmdSave",
         {QMessageBox::Yes},
         [=](QWidget* w, const QString& value) {
             FlexGrid& g = weightGrid(w);
             int row = 1;
             while (row < g.rows() && g.text(row, AreaWeightCol::Area) != "AR01")
                 ++row;
             TypeIntoCell(g, row, AreaWeightCol::Allocate, QString::number(value.toDouble() * outletsOfAR01));
         },
         setOutletWeight(1),
         outletWeight(1),
         "- Outlet weight of O-0001: outlet weight: T1 when read, T2 now",
         [this] { execAsAnotherUser(QStringLiteral("DELETE FROM tblEstWeight WHERE EstSN = 1")); },
         "- Outlet weight of O-0001: deleted since it was read",
         setOutletWeight(outletOfAR03),
         outletWeight(outletOfAR03)},
        {"item weights distribution window",
         [this] { return run([] { Commands::run(CommandId::WeightDistribution); }); },
         "cmdSave",
         {},
         [=](QWidget* w, const QString& value) {
             TypeIntoCell(*child<FlexGrid>(w, "fg"), distributionRow(w, other), WeightDistributionCol::Share, value);
         },
         setShare(other),
         share(other),
         "- Weight of " + other + " of outlet 1 at 01/2000: share: T1 when read, T2 now",
         [this, other = other, weightDate] {
             execAsAnotherUser(QStringLiteral(
                                   "DELETE FROM tblProdWeight WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                               {other, weightDate});
         },
         "- Weight of " + other + " of outlet 1 at 01/2000: deleted since it was read",
         setShare(variety),
         share(variety)},
        {"price history",
         [this] { return run([this] {
                      Commands::run(CommandId::LoadEditPrice, {1, variety});
                  }); },
         "cmdSave",
         {},
         [=](QWidget* w, const QString& value) {
             TypeIntoCell(*child<FlexGrid>(w, "fg"), priceRow(w, august), PriceHistoryCol::Price, value);
         },
         setPrice(variety, august),
         price(variety, august),
         "- Price of " + variety + " on 1 Aug 2002: price: T1 when read, T2 now",
         deletePrice(variety, august),
         "- Price of " + variety + " on 1 Aug 2002: deleted since it was read",
         setPrice(variety, july),
         price(variety, july)},
        {"price input",
         [this] { return run([] {
                      Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
                  }); },
         "cmdSavePrice",
         {},
         [=](QWidget* w, const QString& value) {
             FlexGrid& g = *child<FlexGrid>(w, "fgPrice");
             int row = 1;
             while (row < g.rows() && g.text(row, PriceInputCol::Code).trimmed() != variety)
                 ++row;
             TypeIntoCell(g, row, PriceInputCol::SecondMonth, value);
         },
         setPrice(variety, july),
         price(variety, july),
         "- Price of " + variety + " on 1 Jul 2002: price: T1 when read, T2 now",
         deletePrice(variety, july),
         "- Price of " + variety + " on 1 Jul 2002: deleted since it was read",
         setPrice(other, july),
         price(other, july)},
        {"area list",
         [this] { return run([] { Commands::run(CommandId::LoadArea); }); },
         "cmdSave",
         {},
         [=](QWidget* w, const QString& value) { TypeIntoCell(areaGrid(w), 1, AreaListCol::Description, value); },
         setAreaDescription("AR01"),
         areaDescription("AR01"),
         "- Area AR01: description: \"T1\" when read, \"T2\" now",
         [this] { execAsAnotherUser(QStringLiteral("UPDATE tblArea SET AreaCode = 'AR09' WHERE AreaCode = 'AR01'")); },
         "- Area AR01: deleted since it was read",
         setAreaDescription("AR03"),
         areaDescription("AR03"),
         true},
        {"outlet window",
         [this] { return run([] { Commands::run(CommandId::LoadOutlet, {2}); }); },
         "cmdSaveEst",
         {},
         [](QWidget* w, const QString& value) {
             auto* phone = child<QLineEdit>(w, "txtPhone");
             phone->setFocus();
             phone->selectAll();
             QTest::keyClick(phone, Qt::Key_Delete);
             QTest::keyClicks(phone, value);
         },
         [this](const QString& value) {
             execAsAnotherUser(QStringLiteral("UPDATE tblEst SET Phone = ? WHERE EstSN = 2"), {value});
         },
         [this] { return text(QStringLiteral("SELECT Phone FROM tblEst WHERE EstSN = 2"), {}); },
         "Phone: \"T1\" when read, \"T2\" now",
         [this] { execAsAnotherUser(QStringLiteral("DELETE FROM tblEst WHERE EstSN = 2")); },
         ": deleted since it was read"},
        {"notes editor",
         [this] {
             return run([] {
                 Commands::run(CommandId::LoadOutlet, {3});
                 QCoreApplication::processEvents();
                 Commands::run(CommandId::OpenNotesEditor, NoteKind::Outlet);
             });
         },
         "mnuFileSave",
         {},
         [](QWidget* w, const QString& value) {
             auto* box = child<QPlainTextEdit>(w, "Text1");
             box->setFocus();
             box->selectAll();
             QTest::keyClick(box, Qt::Key_Delete);
             QTest::keyClicks(box, value);
         },
         [this](const QString& value) {
             execAsAnotherUser(QStringLiteral("UPDATE tblEst SET EstNote = ? WHERE EstSN = 3"), {value});
         },
         [this] { return text(QStringLiteral("SELECT EstNote FROM tblEst WHERE EstSN = 3"), {}); },
         "- Note of outlet " + outletID(3) + ": note: \"T1\" when read, \"T2\" now",
         [this] { execAsAnotherUser(QStringLiteral("DELETE FROM tblEst WHERE EstSN = 3")); },
         "- Note of outlet " + outletID(3) + ": deleted since it was read",
         {},
         {},
         false,
         true},
        {"variety chooser",
         [this] { return run([] { Commands::run(CommandId::VarietyList); }); },
         "cmdSave",
         {},
         [=](QWidget* w, const QString& value) {
             FlexGrid& g = *child<FlexGrid>(w, "fg");
             int row = 1;
             while (row < g.rows() && g.text(row, VarietyCol::Code).trimmed() != chosenCode)
                 ++row;
             TypeIntoCell(g, row, VarietyCol::Desc, value);
         },
         setVarietyDescription(chosenCode),
         varietyDescription(chosenCode),
         "- Variety code " + chosenCode + ": description: \"T1\" when read, \"T2\" now",
         [this, chosenCode] {
             execAsAnotherUser(QStringLiteral("DELETE FROM tblCountryVCode WHERE vCode = ?"), {chosenCode});
         },
         "- Variety code " + chosenCode + ": deleted since it was read",
         setVarietyDescription(otherCode),
         varietyDescription(otherCode),
         true,
         true,
         {},
         // The parent typed into its box lists its codes.
         [=](QWidget* w) {
             auto* box = child<QLineEdit>(w, "txtParentCode");
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClicks(box, varietyParent);
             QTest::keyClick(box, Qt::Key_Tab);
         }},
        {"worksheet, outlet sheet",
         [this] { return run([] { Commands::run(CommandId::OutletUpload); }); },
         "mnuFileSaveDB",
         {},
         [](QWidget* w, const QString& value) {
             auto* sheet = qobject_cast<WorksheetWindow*>(w);
             int row = 3;
             while (row <= sheet->book().lastRow() && sheet->book().text(row, 1) != QLatin1String("4"))
                 ++row;
             TypeIntoSheet(sheet, CellAddress::CellRef(row, 3), value);
         },
         setOutletName(4),
         outletName(4),
         "- Outlet " + outletID(4) + ": Outlet Name: \"T1\" when read, \"T2\" now",
         [this] { execAsAnotherUser(QStringLiteral("DELETE FROM tblEst WHERE EstSN = 4")); },
         "- Outlet " + outletID(4) + ": deleted since it was read",
         setOutletName(5),
         outletName(5)},
        // Saved, it asks whether to distribute the weights: No.
        {"worksheet, item weights sheet",
         [this] { return run([] { Commands::run(CommandId::ItemWeights); }); },
         "mnuFileSaveDB",
         {},
         [](QWidget* w, const QString& value) {
             auto* sheet = qobject_cast<WorksheetWindow*>(w);
             int row = 2;
             while (row <= sheet->book().lastRow() && sheet->book().text(row, 1) != QLatin1String("11.01.11.1"))
                 ++row;
             int col = 4;
             while (col <= sheet->book().lastCol() && sheet->book().text(1, col) != QLatin1String("AR01"))
                 ++col;
             TypeIntoSheet(sheet, CellAddress::CellRef(row, col), value);
         },
         setItemWeight(QStringLiteral("11.01.11.1")),
         itemWeight(QStringLiteral("11.01.11.1")),
         "- Item 11.01.11.1 in area AR01: weight: T1 when read, T2 now",
         [this] {
             execAsAnotherUser(
                 QStringLiteral("DELETE FROM tblItemWeight WHERE ItemCode = '11.01.11.1' AND Area = 'AR01'"));
         },
         "- Item 11.01.11.1 in area AR01: deleted since it was read",
         setItemWeight(QStringLiteral("11.01.11.2")),
         itemWeight(QStringLiteral("11.01.11.2")),
         true,
         false,
         {QMessageBox::No}},
        // Outlet 1's variety in 2002: May changed, April left, months the cases before leave
        // stored. Last, as its Save adds 0 to the months without a price of the outlet.
        {"price comparison",
         [this] {
             return run([this] {
                 whenModal<YearPicker>([](YearPicker* picker) {
                     child<QComboBox>(picker, "cmbYear")->setEditText(QStringLiteral("2002"));
                     QTest::mouseClick(child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);
                 });
                 Commands::run(CommandId::LoadPriceComparison, {variety, QStringLiteral("The variety")});
             });
         },
         "cmdSave",
         {},
         [](QWidget* w, const QString& value) {
             FlexGrid& g = *child<FlexGrid>(w, "vsfg");
             int row = 2;
             while (row < g.rows() && g.text(row, ComparisonCol::EstSN) != QLatin1String("1"))
                 ++row;
             TypeIntoCell(g, row, ComparisonCol::January + 4, value);
         },
         setPrice(variety, may),
         price(variety, may),
         "- Price of " + variety + " on 1 May 2002: price: T1 when read, T2 now",
         deletePrice(variety, may),
         "- Price of " + variety + " on 1 May 2002: deleted since it was read",
         setPrice(variety, april),
         price(variety, april)},
    };
}

// The values a case's records take: their two values in turn, mine in turn.
QString valueOf(const SavingWindowCase& c, const char* which) {
    const bool number = std::string(c.kind).find("weight") != std::string::npos ||
                        std::string(c.kind).find("price") != std::string::npos;
    const std::map<std::string, std::pair<QString, QString>> values = {{"T1", {"T1", "61"}},
                                                                       {"T2", {"T2", "62"}},
                                                                       {"M1", {"Mine one", "71"}},
                                                                       {"M2", {"Mine two", "72"}},
                                                                       {"U", {"Theirs", "81"}}};
    const auto& v = values.at(which);
    if (!number)
        return v.first;
    // Shares are fractions of 1.
    return std::string(c.kind).find("distribution") != std::string::npos ? QString::number(v.second.toDouble() / 100)
                                                                         : v.second;
}

QString named(const SavingWindowCase& c, const QString& line) {
    QString named = line;
    named.replace(QStringLiteral("\"T1\""), '"' + valueOf(c, "T1") + '"')
        .replace(QStringLiteral("\"T2\""), '"' + valueOf(c, "T2") + '"');
    named.replace(QStringLiteral(" T1 "), ' ' + valueOf(c, "T1") + ' ')
        .replace(QStringLiteral(" T2 "), ' ' + valueOf(c, "T2") + ' ');
    return named;
}

// Another user's change to a record the window shows and its user left alone: the Save
// asks nothing and their change stays, beside the user's own. A whole list asks.
TEST_P(SavingWindows, ARecordTheUserDidNotTouchIsNeitherAskedAboutNorWritten) {
    for (const SavingWindowCase& c : cases()) {
        if (!c.theirsOnUntouched)
            continue;
        SCOPED_TRACE(c.kind);
        withWindow(c, [&](QWidget* window) {
            c.editMine(window, valueOf(c, "M1"));
            c.theirsOnUntouched(valueOf(c, "U"));
            press(window, c.save, c.confirm + QList{QMessageBox::Cancel} + c.after);
            EXPECT_EQ(shell->program.saw(kChangedMeanwhile), c.wholeList)
                << shell->program.texts().join('|').toStdString();
        });
        EXPECT_EQ(c.untouched(), valueOf(c, "U"));
        if (!c.wholeList)
            EXPECT_EQ(c.mine(), valueOf(c, "M1"));
    }
}

// Saved with nothing changed by its user, a window writes nothing and asks nothing: what
// another user stored meanwhile, in the records it shows, stays.
TEST_P(SavingWindows, ASaveWithNothingChangedWritesNothing) {
    for (const SavingWindowCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        c.theirsOnMine(valueOf(c, "T1"));
        withWindow(c, [&](QWidget* window) {
            c.theirsOnMine(valueOf(c, "T2"));
            if (c.theirsOnUntouched)
                c.theirsOnUntouched(valueOf(c, "U"));
            press(window, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            EXPECT_FALSE(shell->program.saw(kChangedMeanwhile)) << shell->program.texts().join('|').toStdString();
        });
        EXPECT_EQ(c.mine(), valueOf(c, "T2"));
        if (c.untouched)
            EXPECT_EQ(c.untouched(), valueOf(c, "U"));
    }
}

// Another user's change to a record the user changed: Cancel keeps the window and writes
// nothing, No shows what is stored, Yes writes over it; a change made after the answer is
// refused by the Save's own transaction.
TEST_P(SavingWindows, ARecordTheUserChangedIsAskedAboutAndEachAnswerHolds) {
    for (const SavingWindowCase& c : cases()) {
        if (std::string(c.kind).find("swapped") != std::string::npos)
            continue;
        SCOPED_TRACE(c.kind);
        c.theirsOnMine(valueOf(c, "T1"));
        withWindow(c, [&](QWidget* opened) {
            const QPointer<QWidget> window = opened;
            c.editMine(window, valueOf(c, "M1"));
            c.theirsOnMine(valueOf(c, "T2"));
            press(window, c.save, c.confirm + QList{QMessageBox::Cancel});
            EXPECT_TRUE(shell->program.saw(named(c, c.named))) << shell->program.texts().join('|').toStdString();
            EXPECT_EQ(c.mine(), valueOf(c, "T2"));
            ASSERT_TRUE(window && window->isVisible());

            press(window, c.save, c.confirm + QList{QMessageBox::No});
            EXPECT_EQ(c.mine(), valueOf(c, "T2"));
            QWidget* shown = now(window);
            ASSERT_NE(shown, nullptr);

            // Yes, on the window showing what is stored now: T2 read, T1 stored since.
            c.editMine(shown, valueOf(c, "M1"));
            c.theirsOnMine(valueOf(c, "T1"));
            press(shown, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            EXPECT_TRUE(shell->program.saw(kChangedMeanwhile)) << shell->program.texts().join('|').toStdString();
            EXPECT_EQ(c.mine(), valueOf(c, "M1"));
        });

        // Changed again between the answer and the write: refused, their change stays.
        withWindow(c, [&](QWidget* last) {
            c.editMine(last, valueOf(c, "M2"));
            c.theirsOnMine(valueOf(c, "T1"));
            const UserPrompts::BoxHandler answering = UserPrompts::boxHandler();
            UserPrompts::setBoxHandler([&](const UserPrompts::Box& box) {
                if (box.text.contains(kChangedMeanwhile))
                    c.theirsOnMine(valueOf(c, "T2"));
                return answering(box);
            });
            press(last, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            UserPrompts::setBoxHandler(answering);
            EXPECT_TRUE(shell->program.saw(QStringLiteral("Changed in the database since this window read it")))
                << shell->program.texts().join('|').toStdString();
        });
        EXPECT_EQ(c.mine(), valueOf(c, "T2"));
    }
}

// A record renamed or deleted by another user since the window read it: the question
// names it and offers no Yes; nothing is written under the key the window read. The
// table holds every window that saves records its user changed (SavingWindowNames).
TEST_P(SavingWindows, ARecordRenamedOrDeletedSinceReadCannotBeWrittenOver) {
    QSet<QString> windows;
    for (const SavingWindowCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        withWindow(c, [&](QWidget* window) {
            windows << window->objectName();
            c.editMine(window, valueOf(c, "M1"));
            c.removeMine();
            const QString before = c.mine();
            press(window, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            const auto question =
                std::find_if(shell->program.boxes.cbegin(), shell->program.boxes.cend(),
                             [](const UserPrompts::Box& b) { return b.text.contains(kChangedMeanwhile); });
            ASSERT_NE(question, shell->program.boxes.cend()) << shell->program.texts().join('|').toStdString();
            EXPECT_TRUE(question->text.contains(c.namedGone)) << question->text.toStdString();
            EXPECT_FALSE(question->buttons.testFlag(QMessageBox::Yes));
            EXPECT_TRUE(question->buttons.testFlag(QMessageBox::No));
            EXPECT_EQ(c.mine(), before);
        });
    }
    EXPECT_EQ(windows, SavingWindowNames::tried());
}

// Another user's save that has changed the record the user changed and not yet ended:
// the window's Save waits for the bound and then tells, in the program's words, that
// another user is saving these records (a window's own text for a failed save followed
// by them); nothing of the user's is stored, and once the other save ends the record is
// as it was. A shorter bound (a quarter of a second: the server database's own, the file
// connection's busy wait) keeps the table quick.
TEST_P(SavingWindows, ARecordAnotherUserIsSavingIsToldInThePlainWords) {
    if (isPg()) {
        exec(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '250ms'").arg(pgDatabase));
        Connections::release(ctx.connString);
    }
    // The file's waits of one command: a quarter of a second at most, for this test alone.
    setLockWaitMs(250);
    const auto programsBound = qScopeGuard([] { setLockWaitMs(kLockWaitSeconds * 1000); });
    const QString busy = QStringLiteral("Another user is saving these records. Nothing has been saved");
    for (const SavingWindowCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        c.theirsOnMine(valueOf(c, "T1"));
        withWindow(c, [&](QWidget* window) {
            c.editMine(window, valueOf(c, "M1"));
            beginAnotherUsersSave();
            c.theirsOnMine(valueOf(c, "T2"));
            press(window, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            endAnotherUsersSave();
            EXPECT_TRUE(shell->program.saw(busy)) << shell->program.texts().join('|').toStdString();
            EXPECT_FALSE(shell->program.saw(QStringLiteral("lock timeout")))
                << shell->program.texts().join('|').toStdString();
        });
        EXPECT_EQ(c.mine(), valueOf(c, "T1"));
    }
}

// Another program reads the file while the user saves: each window's Save waits for it
// within the bound and then tells, in the program's words, that another program or user
// reads the database, never that another user saves; nothing of the user's is stored. (On
// a server another program's read holds no save back.)
TEST_P(SavingWindows, ASaveHeldOffByAnotherProgramsReadIsToldAsTheirRead) {
    if (isPg())
        return;
    setLockWaitMs(150);
    const auto programsBound = qScopeGuard([] { setLockWaitMs(kLockWaitSeconds * 1000); });
    const QString theirRead =
        QStringLiteral("Another program or user is using the database and reads what this command saves.");
    for (const SavingWindowCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        c.theirsOnMine(valueOf(c, "T1"));
        withWindow(c, [&](QWidget* window) {
            c.editMine(window, valueOf(c, "M1"));
            beginAnotherProgramsRead();
            press(window, c.save, c.confirm + c.after);
            endAnotherProgramsRead();
            EXPECT_TRUE(shell->program.saw(theirRead)) << shell->program.texts().join('|').toStdString();
            EXPECT_FALSE(shell->program.saw(QStringLiteral("Another user is saving")))
                << shell->program.texts().join('|').toStdString();
        });
        EXPECT_EQ(c.mine(), valueOf(c, "T1"));
    }
}

// A save that waits on another user's and that its user stops by closing the progress
// window is told as stopped, in the stop's words alone: no window's own text for a failed
// save, which would read as a fault; nothing of it is stored.
TEST_P(SavingWindows, ASaveItsUserStopsWhileItWaitsIsToldAsStoppedNotAsAFailure) {
    const QString stopped = QStringLiteral("stopped while it waited for the database");
    for (const SavingWindowCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        c.theirsOnMine(valueOf(c, "T1"));
        withWindow(c, [&](QWidget* window) {
            c.editMine(window, valueOf(c, "M1"));
            beginAnotherUsersSave();
            c.theirsOnMine(valueOf(c, "T2"));
            QElapsedTimer clock;
            qint64 closedAt = -1;
            const EventLoopTurns turns([&] {
                if (closedAt < 0 && CloseShowingProgressWindow())
                    closedAt = clock.elapsed();
            });
            clock.start();
            press(window, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            const qint64 ended = clock.elapsed();
            endAnotherUsersSave();
            const QString told = shell->program.texts().join('|');
            ASSERT_GE(closedAt, 0) << "no progress window showed the wait";
            EXPECT_LT(ended - closedAt, 1000) << "the save went on " << ended - closedAt << " ms after the close";
            EXPECT_TRUE(told.contains(stopped)) << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << told.toStdString();
        });
        EXPECT_EQ(c.mine(), valueOf(c, "T1"));
    }
}

VAD_BOTH_KINDS(SavingWindows);

// The saving windows over a server of the test's own, which it stops under them.
class SavingWindowsOnOwnServer : public SavingWindows {
protected:
    void SetUp() override {
        SavingWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = exampleOnOwnServer();
        ASSERT_NE(server, nullptr);
        EngineContext::global().connString = ctx.connString;
    }
    // The server shut down as an administrator does, its sessions ended.
    void stopServer() {
        server->shutDown();
        QElapsedTimer waited;
        waited.start();
        while (!server->shutDownDone() && waited.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_TRUE(server->shutDownDone());
    }
    ThrowawayPgServer* server = nullptr;
};

// The server stopped while a window shows the record its user changed: its Save tells,
// in the program's words, that the server closed the connection and nothing of the save
// was stored (a window's own text for a failed save followed by them), never the
// server's or the library's text; once the server is back, the record is as it was.
TEST_P(SavingWindowsOnOwnServer, AServerStoppedUnderAWindowIsToldInThePlainWords) {
    const QString gone = QStringLiteral("The database server closed the connection; nothing of this save was stored.");
    for (const SavingWindowCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        c.theirsOnMine(valueOf(c, "T1"));
        withWindow(c, [&](QWidget* window) {
            c.editMine(window, valueOf(c, "M1"));
            stopServer();
            press(window, c.save, c.confirm + QList{QMessageBox::Yes} + c.after);
            const QString told = shell->program.texts().join('|');
            EXPECT_TRUE(shell->program.saw(gone)) << told.toStdString();
            EXPECT_FALSE(told.contains(QLatin1Char('\t')) || told.contains(QStringLiteral("()")) ||
                         told.contains(QStringLiteral("server closed the connection unexpectedly")) ||
                         told.contains(QStringLiteral("administrator command")))
                << told.toStdString();
            ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
        });
        EXPECT_EQ(c.mine(), valueOf(c, "T1"));
    }
}

VAD_SERVER_KIND(SavingWindowsOnOwnServer);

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
    EXPECT_TRUE(WindowsOf<CompileWindow>(*main).isEmpty());
}

TEST_P(StaleWindowsInTheProgram, ApplyIsRefusedWhileTheUserKeepsAWindowOfTheDatabaseInUse) {
    const QString before = EngineContext::global().connString;
    // A window asked nothing, opened before the edited one, stays too when the switch is refused.
    clickWithMouse(main->startMenu()->button(2));
    ASSERT_EQ(WindowsOf<OutletSearchWindow>(*main).size(), 1);
    Commands::run(CommandId::LoadPrice, {1, {}, {}, {}});
    auto* prices = qobject_cast<PriceInputWindow*>(main->activeChild());
    ASSERT_NE(prices, nullptr);
    FlexGrid& g = *child<FlexGrid>(prices, "fgPrice");
    int variety = FirstVarietyRow(g);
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
    EXPECT_EQ(WindowsOf<OutletSearchWindow>(*main).size(), 1);

    // Closed without saving, the switch goes ahead.
    shell->program.clear();
    shell->program.answers = {QMessageBox::No};
    QTest::mouseClick(child<QPushButton>(config, "cmdOK"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell->program.saw(QStringLiteral("Settings have been successfully applied.")));
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(other));
    EXPECT_TRUE(WindowsOf<PriceInputWindow>(*main).isEmpty());
}

VAD_BOTH_KINDS(StaleWindowsInTheProgram);

}  // namespace
