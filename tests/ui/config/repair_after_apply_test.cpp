// The database repair after the configuration window's Apply, which keeps the weight
// date as a month ("6/2002"): the repair dates its placeholder prices there.

#include "app/command_table.h"
#include "app/main_window.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/pg_test_server.h"
#include "tests/ui/config/config_fixture.h"
#include "ui/config/config_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Each test runs once per kind of database: the bool parameter is true for the server and false
// for the file. The helpers query through the connection string of the global context, the same
// context the windows are built with, so they look at the database the windows work on.
class RepairAfterApplyTest
    : public ConfigTest
    , public ::testing::WithParamInterface<bool> {
protected:
    bool onServer() const { return GetParam(); }

    // An empty database of the kind, stored as the working one.
    void storeEmptyDatabase() {
        // The server branch returns early, so DefaultAccessLoc and DefaultCPIDB are written for
        // the file kind alone.
        if (onServer()) {
            settings.write(QStringLiteral("DataSource"), QStringLiteral("2"));
            settings.write(QStringLiteral("ConnectionString"),
                           PgTestServer::instance()->connectionString(serverDatabase()));
            return;
        }
        const QString file = folder + QStringLiteral("empty.db3");
        // QFile::copy doesn't overwrite, so it fails if empty.db3 is already there.
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("system_cpi.db3"), file));
        // The copy takes over the permissions of its source; a read-only original would otherwise
        // give a database the repair can't write to.
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        settings.write(QStringLiteral("DataSource"), QStringLiteral("1"));
        settings.write(QStringLiteral("ConnectionString"), FileConnectionString(file));
        settings.write(QStringLiteral("DefaultAccessLoc"), folder);
        settings.write(QStringLiteral("DefaultCPIDB"), QStringLiteral("empty.db3"));
    }
    void exec(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(Connections::pooled(EngineContext::global().connString, &passwords));
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QStringList prices() {
        QSqlQuery q(Connections::pooled(EngineContext::global().connString, &passwords));
        // The fixed order lets the test compare whole lists. A NULL date or flag comes out as
        // empty text, so a row without a flag ends in [].
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT EstSN, code, date, Value1, Value1_Flag FROM tblPrice "
                                          "ORDER BY EstSN, code, date")));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 [%5]")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString(), q.value(2).toDate().toString(Qt::ISODate))
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toString());
        return rows;
    }
    static void clickOn(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
};

TEST_P(RepairAfterApplyTest, PlaceholdersAreDatedAtTheMonthApplyStored) {
    if (onServer() && PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    storeEmptyDatabase();
    // Differs from the month typed later, so a price dated 2002-06-01 can't have come from the old
    // setting.
    settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
    MainWindow main(EngineContext::global());
    CommandTable::provideWindows(EngineContext::global(), main);
    main.show();
    ConfigWindow window(EngineContext::global(), frame);
    window.show();
    window.Form_Load();

    // The new weight date typed over the box, then Apply.
    auto* newDate = window.findChild<QLineEdit*>(QStringLiteral("txtWdate"));
    // focusWidget() answers for the active window, so without this the check and the key presses
    // below would have no target.
    QApplication::setActiveWindow(&window);
    clickOn(newDate);
    ASSERT_EQ(QApplication::focusWidget(), newDate);
    // Selects the old date so that the typed one replaces it instead of being added to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6/2002"));
    program.clear();
    clickOn(window.findChild<QPushButton*>(QStringLiteral("cmdOK")));
    ASSERT_TRUE(program.saw(QStringLiteral("Settings have been successfully applied.")))
        << program.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(settings.read(QStringLiteral("DefaultWeightDate")), QStringLiteral("6/2002"));

    // Three products of two outlets, one of them priced.
    exec(QStringLiteral("INSERT INTO tblProd (EstSN, code) VALUES (1, 'A'), (1, 'B'), (2, 'C')"));
    // A priced product, dated away from June 2002, shows whether the repair leaves existing prices
    // alone.
    exec(QStringLiteral(
             "INSERT INTO tblPrice (EstSN, code, date, Value1, Value1_Flag) VALUES (1, 'A', ?, 5, 'Actual')"),
         {QDate(2001, 3, 1)});

    program.clear();
    program.answers = {QMessageBox::No};  // no compaction of the file
    auto* repair = window.findChild<QPushButton*>(QStringLiteral("cmdRepair"));
    if (onServer()) {
        // The maintenance commands are the file's: on a server the button stays grey, and
        // the command runs as it is (it compacts nothing there).
        EXPECT_FALSE(repair->isEnabled());
        Commands::run(CommandId::RepairAndCompact);
    } else {
        clickOn(repair);
    }
    // first() needs a list that isn't empty, so a failure here has to stop the test.
    ASSERT_FALSE(program.texts().isEmpty());
    // Three products less the priced 1 A leave 1 B and 2 C, hence 2.
    EXPECT_EQ(program.texts().first(), QStringLiteral("Total 2 error has been fixed"));
    EXPECT_FALSE(program.saw(QStringLiteral("can't be repaired")));
    // The month 6/2002 has no day and becomes the first, 2002-06-01. Placeholders carry the value
    // 0 and no flag, while 1 A keeps its date, value and flag.
    EXPECT_EQ(prices(), (QStringList{QStringLiteral("1 A 2001-03-01 5 [Actual]"), QStringLiteral("1 B 2002-06-01 0 []"),
                                     QStringLiteral("2 C 2002-06-01 0 []")}));
}

// The generated suffix names the database kind in the test reports instead of a bare index.
INSTANTIATE_TEST_SUITE_P(BothKinds, RepairAfterApplyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PostgreSQL" : "SQLite");
                         });

}  // namespace
