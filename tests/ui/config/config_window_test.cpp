/*
 * Drives the configuration window as a user would, against SQLite files and PostgreSQL servers. A
 * test writes settings, loads a window from them, edits boxes or answers dialogs, and then looks
 * at three places: the window's own state, the stored settings and the live EngineContext. The
 * rule behind most checks is that choosing, testing or creating a database changes only the
 * window, and that Apply alone stores settings and switches the context. Modal dialogs block the
 * click that opens them, so their answers are always registered before that click.
 */
#include "app/command_table.h"
#include "app/main_window.h"
#include "engine/store/stepped_work.h"
#include "engine/zor_engine.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/keyring/keyring_password_source.h"
#include "platform/keyring/password_prompt.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/deadline.h"
#include "tests/support/event_loop_turns.h"
#include "tests/support/file_permissions.h"
#include "tests/support/pg_test_server.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/throwaway_pg_server.h"
#include "tests/ui/config/config_fixture.h"
#include "ui/config/config_window.h"
#include "ui/config/connection_dialog.h"
#include "ui/config/server_database_dialog.h"
#include "ui/shared/compilation_date_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// Starts each test from a complete file configuration on a private copy of the example database.
// Tests that need another start call storeFile or storeServer before load(), because the window
// reads the settings while it loads.
class ConfigWindowTest : public ConfigTest {
protected:
    void SetUp() override {
        // Comes first: exampleCopy and storeFile below rely on the folder and the settings that
        // the base class prepares.
        ConfigTest::SetUp();
        work = exampleCopy();
        storeFile(work);
        settings.write(QStringLiteral("CountryName"), QStringLiteral("Namibia"));
        settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/2000"));
        // 3 is the value behind optLoc, and the 5 of DefaultImpute the one behind optHybrid, as
        // the first test checks.
        settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("3"));
        settings.write(QStringLiteral("DefaultImpute"), QStringLiteral("5"));
    }
    // The file must lie under `folder`, since its name is found by cutting off the folder's
    // length: folder + "work.db3" is stored as location `folder` and name "work.db3".
    void storeFile(const QString& file) {
        settings.write(QStringLiteral("DataSource"), QStringLiteral("1"));
        settings.write(QStringLiteral("ConnectionString"), FileConnectionString(file));
        settings.write(QStringLiteral("DefaultAccessLoc"), folder);
        settings.write(QStringLiteral("DefaultCPIDB"), file.mid(folder.size()));
    }
    // Leaves the stored file location and name as they were, so a window on a server still has old
    // file settings behind it.
    void storeServer(const QString& connection) {
        settings.write(QStringLiteral("DataSource"), QStringLiteral("2"));
        settings.write(QStringLiteral("ConnectionString"), connection);
    }
    // A loaded window; writes before the test's own steps are forgotten.
    std::unique_ptr<ConfigWindow> load() {
        auto w = std::make_unique<ConfigWindow>(EngineContext::global(), frame);
        w->Form_Load();
        // Must follow Form_Load. After this an empty list of writes means that the test's own
        // steps stored nothing.
        settings.writes.clear();
        return w;
    }
    template <class W = QLineEdit>
    static W* child(ConfigWindow& w, const char* name) {
        // Gives null when the name or the type W does not match, so a box that is no QLineEdit
        // needs its type spelled out.
        return w.findChild<W*>(QString::fromUtf8(name));
    }
    static void click(ConfigWindow& w, const char* name) { clickButton(&w, name); }
    // Reads the settings themselves, not the window's boxes, so it tells what a later start would
    // find.
    QString stored(const char* key) const { return settings.read(QString::fromUtf8(key)); }
    // The connection dialog answered with a server database, or with a file.
    void answerDialogWithServer(const QString& database, const QString& password) {
        PgTestServer* server = PgTestServer::instance();
        // Runs later, when the dialog is open and this helper has long returned; hence the
        // captures by value. Call it before the click on cmdDataSource, which does not return
        // until the dialog is closed.
        whenModal<ConnectionDialog>([=](ConnectionDialog* d) {
            d->findChild<QRadioButton*>(QStringLiteral("optServer"))->setChecked(true);
            d->findChild<QLineEdit*>(QStringLiteral("txtHost"))->setText(server->host());
            d->findChild<QSpinBox*>(QStringLiteral("spnPort"))->setValue(server->port());
            d->findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->setText(database);
            d->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(server->user());
            d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
            d->accept();
        });
    }
    // The counterpart for a file. It takes the full path, as txtFile does, while the window itself
    // splits location and name.
    void answerDialogWithFile(const QString& file) {
        whenModal<ConnectionDialog>([=](ConnectionDialog* d) {
            d->findChild<QRadioButton*>(QStringLiteral("optFile"))->setChecked(true);
            d->findChild<QLineEdit*>(QStringLiteral("txtFile"))->setText(file);
            d->accept();
        });
    }

    // Full path of the working copy. It is also the database that creation must never overwrite.
    QString work;
};

TEST_F(ConfigWindowTest, LoadsTheStoredFileConfiguration) {
    auto w = load();
    EXPECT_EQ(w->statusText(), QStringLiteral("On Line"));
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(work));
    // The window shows the stored path in two boxes: the location with its final "/" and the bare
    // file name.
    EXPECT_EQ(child(*w, "txtDbLocation")->text(), folder);
    EXPECT_EQ(child(*w, "txtCPIDB")->text(), QStringLiteral("work.db3"));
    EXPECT_GT(child<QComboBox>(*w, "cmbCountry")->count(), 0);
    EXPECT_EQ(child<QComboBox>(*w, "cmbCountry")->currentText(), QStringLiteral("Namibia"));
    EXPECT_EQ(child<QComboBox>(*w, "cmbWdate")->currentText(), QStringLiteral("1/2000"));
    EXPECT_EQ(child(*w, "txtWdate")->text(), QStringLiteral("1/2000"));
    // The text "1/2000" is read as the first day of that month.
    EXPECT_EQ(w->loadedWeightDate(), QDate(2000, 1, 1));
    EXPECT_TRUE(child<QRadioButton>(*w, "optLoc")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*w, "optHybrid")->isChecked());
    // Loading a sound configuration must not open a single box; the texts are printed to tell
    // which one did.
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join(QLatin1Char('|')).toStdString();
}

// "DB Repair + Compact" and "Update DB Table" run the program's commands of those names.
TEST_F(ConfigWindowTest, TheFileToolsRunTheirCommands) {
    auto w = load();
    w->show();
    QStringList ran;
    // Puts recorders in place of the two commands, so the buttons are checked without repairing or
    // updating anything. The name is copied into the handler because `id` refers to a list that
    // ends with the loop.
    for (const Commands::Id<>& id : {CommandId::RepairAndCompact, CommandId::TableUpdate})
        Commands::provide(id, [&ran, name = id.name] { ran << name; });
    clickButton(w.get(), QStringLiteral("cmdRepair"));
    clickButton(w.get(), QStringLiteral("cmdUpdate"));
    EXPECT_EQ(ran, (QStringList{CommandId::RepairAndCompact.name, CommandId::TableUpdate.name}));
}

TEST_F(ConfigWindowTest, WithoutWeightRowsTheListHoldsTheStoredMonth) {
    const QString empty = folder + QStringLiteral("empty.db3");
    // The example database has weight rows, so this test needs the template, which has none.
    QFile::copy(folder + QStringLiteral("system_cpi.db3"), empty);
    // A copied file takes over the permissions of its source; the window needs one it may write
    // to.
    QFile(empty).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    storeFile(empty);
    // Stored with a day on purpose: the list must still show the month form "1/2000".
    settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
    auto w = load();
    auto* list = child<QComboBox>(*w, "cmbWdate");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("1/2000"));
    EXPECT_EQ(w->loadedWeightDate(), QDate(2000, 1, 1));
}

// Typed as a person types: a click into the box, then keys to whatever has the focus.
TEST_F(ConfigWindowTest, CountryCompletesWhateverTheCase) {
    auto w = load();
    w->show();
    // Keys go to the focus widget, and a window has one only while it is the active window.
    QApplication::setActiveWindow(w.get());
    auto* country = child<QComboBox>(*w, "cmbCountry");
    // At least two countries are needed, or the first and the last entry tried below would be the
    // same.
    ASSERT_GT(country->count(), 1);
    const QString first = country->itemText(0);
    const QString last = country->itemText(country->count() - 1);
    // Three cases: lower case inside the list, the last entry in lower case, and the first one in
    // upper case.
    for (const QString& typed : {QStringLiteral("nam"), last.left(3).toLower(), first.left(2).toUpper()}) {
        SCOPED_TRACE(typed.toStdString());
        // Removes the completion of the round before, so that the typed letters are the whole
        // text.
        country->setEditText(QString());
        QTest::mouseClick(country->lineEdit(), Qt::LeftButton);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // The first listed country that begins so, its rest selected to be typed over.
        QString expected;
        for (int i = 0; i < country->count() && expected.isEmpty(); ++i)
            if (country->itemText(i).startsWith(typed, Qt::CaseInsensitive))
                expected = country->itemText(i);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(country->currentText(), expected);
        // Only the part after the typed letters is selected: with "Namibia" completed from "nam"
        // that is "ibia", and the next key replaces it.
        EXPECT_EQ(country->lineEdit()->selectedText(), expected.mid(typed.size()));
    }
    // Backspace removes the completed rest and completes nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // The last round typed capitals, yet the text keeps the spelling of the list: the completion
    // replaced the typed letters as well as adding the rest.
    EXPECT_EQ(country->currentText(), first.left(2));
}

TEST_F(ConfigWindowTest, SetCompilationDateShowsTheDateSetter) {
    auto w = load();
    bool shown = false;
    // Registered before the click, which returns only after the dialog has closed.
    whenModal<CompilationDateDialog>([&](CompilationDateDialog* d) {
        shown = true;
        d->cmdCancel_Click();
    });
    click(*w, "cmdSetDate");
    EXPECT_TRUE(shown);
    // The date dialog was cancelled, so opening it must leave the settings untouched.
    EXPECT_TRUE(settings.writes.isEmpty());
}

TEST_F(ConfigWindowTest, SwitchesToAServerDatabaseAndBackToTheFile) {
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    const QString database = serverDatabase();
    auto w = load();

    // This login needs no password on the test server, so any text connects. It is given to follow
    // where it goes: it must not reach the stored connection string.
    answerDialogWithServer(database, QStringLiteral("pw"));
    click(*w, "cmdDataSource");
    EXPECT_TRUE(child<QRadioButton>(*w, "optSQL")->isChecked());
    EXPECT_EQ(w->statusText(), QStringLiteral("On Line")) << program.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(settings.writes.isEmpty());  // nothing stored before Apply
    // The connection test ran on the chosen server while the program went on working with the
    // file.
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(work));

    click(*w, "cmdOK");
    const QString serverString = PgTestServer::instance()->connectionString(database);
    EXPECT_EQ(stored("DataSource"), QStringLiteral("2"));
    // Compared with the server's own connection string, which shows that host, port, database and
    // user all survived the dialog.
    EXPECT_EQ(stored("ConnectionString"), serverString);
    EXPECT_FALSE(stored("ConnectionString").contains(QStringLiteral("pw")));
    EXPECT_EQ(EngineContext::global().dataSource, 2);
    EXPECT_EQ(EngineContext::global().connString, serverString);
    // dbName belongs to a file database; left filled, it would name a file beside a server
    // connection.
    EXPECT_TRUE(EngineContext::global().dbName.isEmpty());
    // The password goes to the password source, and just once, although the connection was both
    // tested and applied.
    EXPECT_EQ(passwords.remembered.size(), 1);
    EXPECT_TRUE(program.saw(QStringLiteral("Settings have been successfully applied.")));

    // A new start works on the applied database.
    EngineContext::global().connString.clear();
    {
        // The connection string was emptied, so the main window can get it only from the settings
        // that Apply stored.
        MainWindow main(EngineContext::global());
        main.MDIForm_Load(folder);
        EXPECT_EQ(EngineContext::global().connString, serverString);
        EXPECT_EQ(EngineContext::global().dataSource, 2);
        // Reading from the database shows that the connection works, not merely that its string
        // was restored.
        EXPECT_FALSE(ZOREngine(EngineContext::global()).GetCountryName().isEmpty());
    }

    // And back to the file.
    auto again = load();
    // This window starts from the server configuration, the opposite direction of the first half.
    EXPECT_EQ(again->statusText(), QStringLiteral("On Line"));
    answerDialogWithFile(work);
    click(*again, "cmdDataSource");
    EXPECT_TRUE(child<QRadioButton>(*again, "optAccess")->isChecked());
    click(*again, "cmdOK");
    EXPECT_EQ(stored("DataSource"), QStringLiteral("1"));
    EXPECT_EQ(stored("ConnectionString"), FileConnectionString(work));
    // Location and name are stored apart and must join into the full path without adding a
    // separator.
    EXPECT_EQ(stored("DefaultAccessLoc") + stored("DefaultCPIDB"), work);
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(work));
    EXPECT_EQ(EngineContext::global().accessLoc + EngineContext::global().dbName, work);
}

// A window loaded on a server configuration, switched to the file kind: the labels and
// the file tools follow at once, and Apply takes the file the boxes name.
TEST_F(ConfigWindowTest, BackFromAServerTheLabelsAndApplyFollowTheKindShown) {
    // Nothing is expected to answer at this address, so the switch back to a file has to work from
    // a server configuration that is off line.
    storeServer(ServerConnectionString(QStringLiteral("127.0.0.1"), 1, QStringLiteral("nowhere"), QStringLiteral("u")));
    auto w = load();
    w->show();
    QApplication::setActiveWindow(w.get());
    // Forgets the boxes that the failed connection brought up during loading.
    program.clear();
    // File, server, file: the window is loaded on a server, so each click changes the kind and
    // both directions are covered.
    const struct {
        const char* option;
        const char* location;
        const char* database;
        const char* create;
        // Whether the tools that work only on a file are enabled: repair, table update, and the
        // name and default boxes for a new file.
        bool fileTools;
    } kinds[] = {
        {"optAccess", "Default Database File Location:", "Default VAD Database (e.g., VAD.DB3):", "Create SQLite DB",
         true},
        {"optSQL", "PostgreSQL Server Name:", "PostgreSQL Database Name:", "Create PostgreSQL DB", false},
        {"optAccess", "Default Database File Location:", "Default VAD Database (e.g., VAD.DB3):", "Create SQLite DB",
         true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.option);
        // A real mouse click rather than setChecked, so the labels must follow what a user's click
        // triggers.
        QTest::mouseClick(child<QRadioButton>(*w, kind.option), Qt::LeftButton);
        EXPECT_EQ(child<QLabel>(*w, "Label3")->text(), QString::fromUtf8(kind.location));
        EXPECT_EQ(child<QLabel>(*w, "Label5")->text(), QString::fromUtf8(kind.database));
        EXPECT_EQ(child<QPushButton>(*w, "cmdCreate")->text(), QString::fromUtf8(kind.create));
        for (const char* tool : {"cmdRepair", "cmdUpdate", "txtNewCPIDB", "chkDefaultDB"})
            EXPECT_EQ(child<QWidget>(*w, tool)->isEnabled(), kind.fileTools) << tool;
    }

    for (const auto& [box, text] : {std::pair{"txtDbLocation", folder}, {"txtCPIDB", QStringLiteral("work.db3")}}) {
        QTest::mouseClick(child(*w, box), Qt::LeftButton);
        // Selects the old text, so the typed one replaces it instead of being added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    click(*w, "cmdOK");
    EXPECT_TRUE(program.saw(QStringLiteral("Settings have been successfully applied.")))
        << program.texts().join('|').toStdString();
    EXPECT_EQ(stored("DataSource"), QStringLiteral("1"));
    // The string must be built from the two boxes. Nobody opened the connection dialog, so no
    // other source for it exists.
    EXPECT_EQ(stored("ConnectionString"), FileConnectionString(work));
    EXPECT_EQ(EngineContext::global().dataSource, 1);
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(work));
}

TEST_F(ConfigWindowTest, CreatesAServerDatabaseAppliesItAndStartsOnIt) {
    PgTestServer* server = PgTestServer::instance();
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    const QString database = QStringLiteral("vad_made_in_window");
    serverDatabases << database;
    // The databases live in a folder of their own: the schema script stays beside the
    // program.
    const QString elsewhere = folder + QStringLiteral("elsewhere/");
    // The folder has to exist but holds no schema script, so a creation that looked for the script
    // beside the databases would fail.
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    EngineContext::global().accessLoc = elsewhere;
    settings.write(QStringLiteral("DefaultAccessLoc"), elsewhere);
    auto w = load();
    // The kind shown decides what cmdCreate does; with the server kind it opens
    // ServerDatabaseDialog instead of copying a template.
    clickWithMouse(child<QRadioButton>(*w, "optSQL"));
    whenModal<ServerDatabaseDialog>([&](ServerDatabaseDialog* d) {
        // This dialog takes host and port in one box as "host:port", unlike ConnectionDialog with
        // its two fields.
        d->findChild<QLineEdit*>(QStringLiteral("txtSQLServer"))
            ->setText(QStringLiteral("%1:%2").arg(server->host()).arg(server->port()));
        d->findChild<QRadioButton*>(QStringLiteral("optSQL"))->setChecked(true);
        d->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(server->user());
        d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("any"));
        d->findChild<QLineEdit*>(QStringLiteral("txtNewDBName"))->setText(database);
        clickButton(d, QStringLiteral("cmdCreate"));
        // A successful creation leaves the dialog open, so Cancel is the way out. The database
        // made before must still count as created.
        clickButton(d, QStringLiteral("cmdCancel"));
    });
    click(*w, "cmdCreate");
    EXPECT_EQ(child<QGroupBox>(*w, "fraEnvironment")->title(), QStringLiteral("VAD database is created successfully!"));
    EXPECT_TRUE(server->databaseExists(database));
    EXPECT_TRUE(settings.writes.isEmpty());  // not the working database until applied
    // The window offers the new database in its connection box, from where the next dialog and
    // Apply take it.
    EXPECT_EQ(child(*w, "txtConnStr")->text(), server->connectionString(database));

    // "Configure DataSource" starts from the database just made: OK takes it as it stands.
    QStringList shown;
    // Only reads the fields and presses OK. Had a value not been carried over, the list `shown`
    // would differ and the connection test would fail.
    whenModal<ConnectionDialog>([&](ConnectionDialog* d) {
        shown << (d->findChild<QRadioButton*>(QStringLiteral("optServer"))->isChecked() ? "server" : "file")
              << d->findChild<QLineEdit*>(QStringLiteral("txtHost"))->text()
              << QString::number(d->findChild<QSpinBox*>(QStringLiteral("spnPort"))->value())
              << d->findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->text()
              << d->findChild<QLineEdit*>(QStringLiteral("txtUser"))->text();
        // Clicks the button itself, so a disabled OK would show as a dialog that does not close.
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    click(*w, "cmdDataSource");
    EXPECT_EQ(shown,
              (QStringList{"server", server->host(), QString::number(server->port()), database, server->user()}));
    EXPECT_EQ(w->statusText(), QStringLiteral("On Line"));
    click(*w, "cmdOK");
    EXPECT_EQ(stored("ConnectionString"), server->connectionString(database));

    // A blank context stands for a newly started program: nothing but the stored settings tells
    // which database to open.
    EngineContext::global() = EngineContext();
    // The blank context has lost its password source too, so it is set again before the main
    // window connects.
    EngineContext::global().passwords = &passwords;
    MainWindow main(EngineContext::global());
    main.MDIForm_Load(folder);
    EXPECT_EQ(EngineContext::global().connString, server->connectionString(database));
    // Panel 8 of the status bar names the kind of database in use.
    EXPECT_EQ(main.panel(8)->text(), QStringLiteral("PostgreSQL"));
    EXPECT_FALSE(ZOREngine(EngineContext::global()).GetCountryName().isEmpty());
}

namespace {

// The desktop keyring of a new user: nothing kept yet.
class EmptyKeyring final : public SecretStore {
public:
    // nullopt says that nothing is kept under the key, which is different from a kept but empty
    // password. The password source can then turn to the user.
    std::optional<QString> read(const QString& key) override {
        if (!kept.contains(key))
            return std::nullopt;
        return kept.value(key);
    }
    // Reports success, so a password that was typed once can be read back for the rest of the
    // test.
    bool write(const QString& key, const QString& secret) override {
        kept.insert(key, secret);
        return true;
    }
    // Keeps the secrets in memory for as long as the object lives, so no real desktop keyring is
    // touched.
    QHash<QString, QString> kept;
};

// Lets the login that gives its password work in a database of the test server.
void GrantToPasswordLogin(const QString& database) {
    PgTestServer* server = PgTestServer::instance();
    // A connection name of its own keeps this session apart from the ones the program opens.
    const QString name = QStringLiteral("vad-pwcheck-grant");
    {
        // Lives in an inner block: Qt wants every QSqlDatabase and QSqlQuery of a connection gone
        // before removeDatabase is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server->host());
        db.setPort(server->port());
        // Logs in as the server's own user, because the password login cannot grant itself these
        // rights.
        db.setUserName(server->user());
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        // PostgreSQL grants schemas, tables and sequences separately. ON ALL TABLES covers just
        // the tables that exist at this moment, so the schema must have been created before.
        for (const char* grant :
             {"GRANT ALL ON SCHEMA public TO vad_pwcheck", "GRANT ALL ON ALL TABLES IN SCHEMA public TO vad_pwcheck",
              "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO vad_pwcheck"})
            EXPECT_TRUE(QSqlQuery(db).exec(QString::fromLatin1(grant))) << grant;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

// In the program, a server database whose password the keyring does not hold, chosen
// through "Configure DataSource": the password the user types when asked serves the
// connection test, and Apply makes the server database the one in use, the status bar
// saying so.
class ServerPasswordTest : public ConfigWindowTest {
protected:
    // When the user clicks Apply, in relation to the dialogs that "Configure DataSource" opens.
    enum class ApplyClicked {
        AfterThePrompt,
        // as the connection dialog closes, while the program still handles its OK
        AsTheDialogCloses,
    };

    // Runs the whole path in a main window: start on the file, open the configuration, choose the
    // server, type the password, apply. The two tests below differ only in the moment of the Apply
    // click.
    void chooseTheServerAndApply(ApplyClicked when) {
        PgTestServer* server = PgTestServer::instance();
        // Creates the login first; the grants made for it further down would fail for an unknown
        // role.
        EnsurePasswordLogin();
        const QString database = serverDatabase();
        GrantToPasswordLogin(database);
        // Starts empty, so the password can come only from the prompt.
        EmptyKeyring secrets;
        MainWindow main(EngineContext::global());
        // The prompt gets the main window as its parent. `main` is declared earlier and thus
        // outlives the source that refers to it.
        KeyringPasswordSource keyring(secrets, [&main](const DatabaseTarget& target) {
            return AskServerPassword(target, &main);
        });
        EngineContext::global().passwords = &keyring;
        // The context holds a bare pointer to a local object. This guard is declared after
        // `keyring`, so it runs first on every way out, also when an ASSERT returns early.
        const auto restore = qScopeGuard([this] { EngineContext::global().passwords = &passwords; });
        // Links the commands to this main window; without it the Configuration command below would
        // have no window to open in.
        CommandTable::provideWindows(EngineContext::global(), main);
        main.resize(1024, 768);
        main.show();
        main.MDIForm_Load(folder);
        // Makes sure that the start is on the file, so that "PostgreSQL" in the same panel at the
        // end is a real change.
        ASSERT_EQ(main.panel(8)->text(), QStringLiteral("SQLite"));
        Commands::run(CommandId::Configuration);
        const QList<ConfigWindow*> windows = main.findChildren<ConfigWindow*>();
        ASSERT_EQ(windows.size(), 1);
        ConfigWindow* w = windows[0];
        // Fetched now because the handler of the first dialog may already need it for the click
        // that is queued.
        auto* apply = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));

        // Counts the prompts. The connection test needs the password, but the user must be asked
        // for it no more than once.
        int asked = 0;
        whenModal<ConnectionDialog>([&](ConnectionDialog* d) {
            // All answers are set up before the click on cmdDataSource. No password is entered
            // here, which is what makes the program ask.
            clickWithMouse(d->findChild<QRadioButton*>(QStringLiteral("optServer")));
            d->findChild<QLineEdit*>(QStringLiteral("txtHost"))->setText(server->host());
            d->findChild<QSpinBox*>(QStringLiteral("spnPort"))->setValue(server->port());
            d->findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->setText(database);
            d->findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("vad_pwcheck"));
            // The click is queued at the moment the dialog accepts, so it is already waiting while
            // the program still works on the OK.
            if (when == ApplyClicked::AsTheDialogCloses)
                QObject::connect(d, &QDialog::accepted, apply, [apply] { queueClick(apply); });
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        // Types into the prompt and confirms with Return, as a user would, so focus and default
        // button are exercised as well.
        whenModal<QInputDialog>([&](QInputDialog* prompt) {
            ++asked;
            auto* edit = prompt->findChild<QLineEdit*>();
            QTest::keyClicks(edit, QStringLiteral("right"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // Returns when the connection dialog and the prompt are both finished, so the status below
        // already holds the result.
        clickButton(w, "cmdDataSource");
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(w->statusText(), QStringLiteral("On Line")) << program.texts().join('|').toStdString();

        if (when == ApplyClicked::AfterThePrompt) {
            // Apply clicked where the user's hand clicks it, through the main window.
            program.clear();
            // Sent to the main window's QWindow at the button's place, so Qt looks up the receiver
            // itself. A modal window left open would block this click, which one sent straight to
            // the button would not reveal.
            QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, apply->mapTo(&main, apply->rect().center()));
        } else {
            // The click waiting since the dialog closed reaches the window now, unless a
            // window opened over it meanwhile took it.
            QCoreApplication::sendPostedEvents(main.windowHandle());
        }
        // The panel and the context must agree: both have to move to the server with this one
        // click.
        EXPECT_EQ(main.panel(8)->text(), QStringLiteral("PostgreSQL")) << program.texts().join('|').toStdString();
        EXPECT_EQ(EngineContext::global().dataSource, 2);
        EXPECT_TRUE(program.saw(QStringLiteral("Settings have been successfully applied.")));
    }
};

// With the password typed and the prompt gone, the first click on Apply must count, not a second
// one.
TEST_F(ServerPasswordTest, TheFirstApplyAfterThePasswordPromptApplies) {
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    chooseTheServerAndApply(ApplyClicked::AfterThePrompt);
}

// The user clicks Apply at once after OK: no prompt opens once the connection dialog
// has closed, where it would take that click.
TEST_F(ServerPasswordTest, AnApplyClickedAsTheConnectionDialogClosesApplies) {
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    // Works only if the password is asked for before the connection dialog closes; a prompt opened
    // afterwards would stand over the window when the click arrives.
    chooseTheServerAndApply(ApplyClicked::AsTheDialogCloses);
}

TEST_F(ConfigWindowTest, WrongServerPasswordGoesOffLineWithTheReason) {
    PgTestServer* server = PgTestServer::instance();
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    EnsurePasswordLogin();
    // The maintenance database exists on the server and the login is a real one, so the wrong
    // password is the only reason to fail.
    storeServer(ServerConnectionString(server->host(), server->port(), QStringLiteral("postgres"),
                                       QStringLiteral("vad_pwcheck")));
    passwords.password = QStringLiteral("wrong");
    auto w = load();
    EXPECT_EQ(w->statusText(), QStringLiteral("Off Line"));
    // The server's own words must reach the user, not just the status "Off Line".
    EXPECT_TRUE(program.saw(QStringLiteral("password authentication failed")))
        << program.texts().join(QLatin1Char('|')).toStdString();
    // A lower bound: it shows that the password source was used, while the number of attempts is
    // left open.
    EXPECT_GE(passwords.asked, 1);
}

TEST_F(ConfigWindowTest, MissingFileGoesOffLineAndIsNotCreated) {
    const QString missing = folder + QStringLiteral("gone.db3");
    // Only the settings name this file. Loading must report it as missing.
    storeFile(missing);
    auto w = load();
    EXPECT_EQ(w->statusText(), QStringLiteral("Off Line"));
    EXPECT_TRUE(program.saw(QStringLiteral("does not exist")));
    // SQLite by default creates a database file that it is told to open, so a plain connection
    // attempt would leave an empty file here.
    EXPECT_FALSE(QFile::exists(missing));

    program.clear();
    click(*w, "cmdTestConn");
    // The last text, because the reason may be told in a box before the verdict.
    EXPECT_EQ(program.texts().last(), QStringLiteral("Test Connection Failed"));
}

// Test Connection clicked while another command opens the connection (its password
// awaited) tests nothing and says so in plain words: no error box, nothing logged, no
// "Test Connection Failed".
TEST_F(ConfigWindowTest, TestConnectionWhileAnotherConnectOpensSaysSoPlainly) {
    PgTestServer* server = PgTestServer::instance();
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    storeServer(ServerConnectionString(server->host(), server->port(), QStringLiteral("postgres"), server->user()));
    // Built by hand instead of through load(): the hook below needs the window before Form_Load
    // starts to connect.
    ConfigWindow w(EngineContext::global(), frame);
    bool clicked = false;
    // Runs inside passwordFor, while the window's own connection is still being opened. The
    // exchange lets it click just once, or a further password request would click again.
    passwords.whileAsked = [&] {
        if (!std::exchange(clicked, true))
            click(w, "cmdTestConn");
    };
    w.Form_Load();
    // If the password was never asked for, the clash did not happen and the checks below would
    // prove nothing.
    ASSERT_TRUE(clicked);
    ASSERT_FALSE(program.boxes.isEmpty());
    EXPECT_TRUE(program.texts()[0].startsWith(QStringLiteral("Another command is opening the connection")))
        << program.texts().join(QLatin1Char('|')).toStdString();
    // An information box, since nothing went wrong: the first connection is still on its way.
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(program.count(QStringLiteral("Test Connection Failed")), 0);
}

// The user stops the connection test of the window's loading (the server answers
// nothing): it is told as the stop, the status says nothing was tested, and no second
// wait follows for the window's other reads.
TEST_F(ConfigWindowTest, AStoppedTestIsToldAsTheStopAndTheLoadWaitsNoMore) {
    // A server of its own, because freezing the shared one would hold up other tests.
    ThrowawayPgServer server;
    ASSERT_TRUE(server.started()) << server.failure().toStdString();
    // If the window hangs for 60 seconds, thawing lets the blocked call return, so the test fails
    // instead of standing still.
    const Deadline deadline(60, "a configuration window loaded on a frozen server", [&server] { server.thaw(); });
    const DatabaseTarget target = server.maintenance();
    storeServer(ServerConnectionString(target.host, target.port, target.database, target.user));
    ScreenHost host;
    // The context needs a host that shows a real progress window, for that window is what the
    // simulated user closes.
    EngineContext::global().host = &host;
    server.freezeAll();
    // Counts the progress windows closed. A second one would mean that another read waited on the
    // same silent server.
    int waits = 0;
    const EventLoopTurns turns([&] {
        if (CloseShowingProgressWindow())
            ++waits;
    });
    auto w = load();
    // Thawed before the checks, so the server can answer again whatever their outcome.
    server.thaw();
    // `host` is a local object, and the global context must not keep its address after the test.
    EngineContext::global().host = nullptr;
    EXPECT_EQ(waits, 1);
    // Not "Off Line": a test that was stopped says nothing about the server.
    EXPECT_EQ(w->statusText(), QStringLiteral("Unknown"));
    ASSERT_EQ(program.boxes.size(), 1) << program.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(program.texts()[0].contains(QStringLiteral("stopped"))) << program.texts()[0].toStdString();
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);
}

// Opening the window on a server that does not answer (frozen, its silence shortened) or
// that is shut down: the test tells it once, and the window's other reads neither wait on
// it nor tell it again.
TEST_F(ConfigWindowTest, AServerOutOfReachIsToldOnceAndWaitedOnOnce) {
    // Two ways of being out of reach: a frozen server keeps the client waiting in silence, one
    // that is shut down refuses at once.
    for (const bool frozen : {true, false}) {
        SCOPED_TRACE(frozen ? "frozen" : "shut down");
        ThrowawayPgServer server;
        ASSERT_TRUE(server.started()) << server.failure().toStdString();
        const Deadline deadline(60, "a configuration window loaded on a server out of reach",
                                [&server] { server.thaw(); });
        // Puts the global silence limit and the host pointer back on every way out, including an
        // ASSERT, and thaws the server so that it can be ended.
        const auto restore = qScopeGuard([&server] {
            setServerSilenceMs(30000);
            server.thaw();
            EngineContext::global().host = nullptr;
        });
        const DatabaseTarget target = server.maintenance();
        storeServer(ServerConnectionString(target.host, target.port, target.database, target.user));
        if (frozen) {
            // 1.5 seconds without an answer now count as out of reach, well inside the 60 seconds
            // of the deadline.
            setServerSilenceMs(1500);
            server.freezeAll();
        } else {
            server.shutDown();
            // Waits until the server is really down; a connection made during the shutdown could
            // get a different answer.
            while (!server.shutDownDone())
                QTest::qWait(20);
        }
        ScreenHost host;
        EngineContext::global().host = &host;
        program.clear();
        // Counts event loop turns, not waits: any progress window seen once the box has been shown
        // means that a later read went back to the server.
        int waitsAfterTheBox = 0;
        const EventLoopTurns turns([&] {
            if (!program.boxes.isEmpty() && ShowingProgressWindow())
                ++waitsAfterTheBox;
        });
        auto w = load();
        EXPECT_EQ(w->statusText(), QStringLiteral("Off Line"));
        ASSERT_EQ(program.boxes.size(), 1) << program.texts().join(QLatin1Char('|')).toStdString();
        // The two causes have their own words, so the user can tell a silent server from a stopped
        // one.
        EXPECT_TRUE(program.texts()[0].contains(frozen ? QStringLiteral("has not answered")
                                                       : QStringLiteral("does not take connections")))
            << program.texts()[0].toStdString();
        EXPECT_EQ(waitsAfterTheBox, 0);
    }
}

TEST_F(ConfigWindowTest, CancelAfterEditsStoresAndSwitchesNothing) {
    auto w = load();
    // A copy taken before the edits, to compare the live context with at the end.
    const EngineContext before = EngineContext::global();
    clickWithMouse(child<QRadioButton>(*w, "optSQL"));
    // A change of kind makes the last test result worthless, so the status falls back from "On
    // Line".
    EXPECT_EQ(w->statusText(), QStringLiteral("Unknown"));
    EXPECT_EQ(child(*w, "txtConnStr")->text(), QStringLiteral("Provider=PostgreSQL;"));
    // Edits a text box and a check box as well, so that more than the data source is at stake when
    // Cancel is clicked.
    child(*w, "txtWdate")->setText(QStringLiteral("2/2001"));
    child<QCheckBox>(*w, "chk2Stage")->setChecked(true);
    click(*w, "cmdCancel");
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_EQ(EngineContext::global().dataSource, before.dataSource);
    EXPECT_EQ(EngineContext::global().connString, before.connString);
}

// One bad entry: `arrange` spoils a freshly loaded window and `message` is the beginning of the
// one box that Apply must show.
struct Refusal {
    const char* name;
    std::function<void(ConfigWindow&)> arrange;
    const char* message;
};

TEST_F(ConfigWindowTest, ApplyRefusesAndStoresNothing) {
    // Makes an `arrange` step that fills one box. The pointers are captured as they are, which
    // holds because they are string literals.
    auto set = [](const char* box, const char* text) {
        return [=](ConfigWindow& w) { child(w, box)->setText(QString::fromUtf8(text)); };
    };
    // Every case spoils a single thing in a window that could otherwise be applied, so the message
    // can be traced to that one check.
    const Refusal cases[] = {
        {"OtherKindWithoutConnection", [](ConfigWindow& w) { clickButton(&w, "optSQL"); },
         "Datasource information is not provided, please re-configure."},
        {"ServerWithoutCatalog",
         [](ConfigWindow& w) {
             // The connection string names a user and a server but has no Initial Catalog, so the
             // kind fits and only the database is missing.
             child<QRadioButton>(w, "optSQL")->setChecked(true);
             child(w, "txtConnStr")->setText(QStringLiteral("Provider=PostgreSQL;User ID=u;Data Source=h;"));
         },
         "SQL Initial Catalog is not specified, please re-configure."},
        {"PathWithoutSlash", set("txtDbLocation", "nofolder"), "Invalid Database Path! Please try again."},
        {"NameWithFolder", set("txtCPIDB", "sub/x.db3"),
         "Database name should not have folder name! Please enter the database name ONLY."},
        {"EmptyName", set("txtCPIDB", ""), "Please enter database Name!"},
        {"NotADatabaseFile", set("txtCPIDB", "abc.xls"),
         "Invalid database Name! VAD database should be in SQLite format."},
        {"ListedWeightDateNotAMonth",
         [](ConfigWindow& w) { child<QComboBox>(w, "cmbWdate")->setEditText(QStringLiteral("13/2000")); },
         "Default weight date format is incorrect"},
        {"NewWeightDateNotAMonth", set("txtWdate", "soon"), "Default weight date format is incorrect"},
        {"NewWeightDateEmpty", set("txtWdate", ""), "Default weight date format is incorrect"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, because a refused Apply leaves the bad entry in its box.
        auto w = load();
        const EngineContext before = EngineContext::global();
        program.clear();
        c.arrange(*w);
        click(*w, "cmdOK");
        // Exactly one box: Apply stops at the first fault and tells no more. The ASSERT also
        // guards the index used next.
        ASSERT_EQ(program.texts().size(), 1) << program.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(program.texts()[0].startsWith(QString::fromUtf8(c.message))) << program.texts()[0].toStdString();
        EXPECT_TRUE(settings.writes.isEmpty());
        // A refusal must leave the program on the database it was using.
        EXPECT_EQ(EngineContext::global().connString, before.connString);
    }
}

TEST_F(ConfigWindowTest, ApplyWithAMissingFileCreatesItOnlyWhenAsked) {
    auto w = load();
    // Typed without an ending, to see that ".db3" is added.
    child(*w, "txtCPIDB")->setText(QStringLiteral("abc"));
    program.answers = {QMessageBox::No};
    click(*w, "cmdOK");
    // The box shows the completed name although the creation was declined: the ending is added
    // before the file is looked for.
    EXPECT_EQ(child(*w, "txtCPIDB")->text(), QStringLiteral("abc.db3"));
    EXPECT_TRUE(program.saw(folder + QStringLiteral("abc.db3 does not exist, do you want to create it? ")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("abc.db3")));
    // Declining ends Apply as a whole; none of the other settings is stored either.
    EXPECT_TRUE(settings.writes.isEmpty());

    program.answers = {QMessageBox::Yes};
    // The second click starts from the completed name and must not add the ending again.
    click(*w, "cmdOK");
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("abc.db3")));
    EXPECT_EQ(stored("DefaultCPIDB"), QStringLiteral("abc.db3"));
    EXPECT_EQ(stored("ConnectionString"), FileConnectionString(folder + QStringLiteral("abc.db3")));
    // Once created, the file is also applied, in the settings as well as in the live context.
    EXPECT_EQ(EngineContext::global().dbName, QStringLiteral("abc.db3"));
    EXPECT_EQ(EngineContext::global().connString, FileConnectionString(folder + QStringLiteral("abc.db3")));
}

TEST_F(ConfigWindowTest, ApplyToAFolderThatDoesNotExistTellsWhyNothingWasCreated) {
    auto w = load();
    const QString missing = folder + QStringLiteral("not-there/");
    child(*w, "txtDbLocation")->setText(missing);
    child(*w, "txtCPIDB")->setText(QStringLiteral("abc.db3"));
    // The user agrees to the creation, so it is the missing folder that stops it and not an
    // answer.
    program.answers = {QMessageBox::Yes};
    click(*w, "cmdOK");
    EXPECT_FALSE(program.saw(QStringLiteral("General application error")));
    // The message names the folder without its final "/", hence chopped(1).
    EXPECT_TRUE(program.saw(QStringLiteral("the folder \"%1\" does not exist").arg(missing.chopped(1))))
        << program.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(missing + QStringLiteral("abc.db3")));
    EXPECT_TRUE(settings.writes.isEmpty());
}

// What stands under the name is the user's: a file that cannot be read, or a file
// whose name holds "*" or "?", is never replaced by the empty template.
TEST_F(ConfigWindowTest, ApplyNeverReplacesAnExistingFile) {
    // Where permissions do not restrict reading, as for the root user, the unreadable file could
    // be read and the first case would mean nothing.
    if (!FilePermissionsBind())
        return;
    struct Case {
        const char* name;
        QFileDevice::Permissions permissions;
        const char* says;  // empty: applied as it is
    };
    // "*" and "?" are wildcards in a file pattern but legal in a Unix file name. An existence
    // check by pattern could mistake such files for others.
    const Case cases[] = {
        {"unreadable.db3", QFileDevice::WriteOwner, "exists, but it cannot be read"},
        {"star*.db3", QFileDevice::ReadOwner | QFileDevice::WriteOwner, ""},
        {"what?.db3", QFileDevice::ReadOwner | QFileDevice::WriteOwner, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = exampleCopy(QString::fromUtf8(c.name));
        QFile::setPermissions(file, c.permissions);
        // Takes the bytes before Apply. The unreadable file is opened up for the reading only and
        // gets its permissions back before the window sees it.
        const QByteArray before = [&] {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            QFile::setPermissions(file, c.permissions);
            return bytes;
        }();
        // Confirms that the case is what it claims to be before the window is judged by it.
        if (c.permissions == QFileDevice::WriteOwner)
            ASSERT_FALSE(QFile(file).open(QIODevice::ReadOnly)) << "the unreadable file can be read";
        auto w = load();
        program.clear();
        settings.writes.clear();
        program.answer = QMessageBox::Yes;  // were creation offered, it would be accepted
        child(*w, "txtCPIDB")->setText(QString::fromUtf8(c.name));
        click(*w, "cmdOK");
        EXPECT_FALSE(program.saw(QStringLiteral("do you want to create it")))
            << program.texts().join('|').toStdString();
        // An empty text stands for the files that can be used as they are: they are applied
        // without a message about reading them.
        if (*c.says) {
            EXPECT_TRUE(program.saw(file + QStringLiteral(" exists, but it cannot be read")))
                << program.texts().join('|').toStdString();
            EXPECT_TRUE(settings.writes.isEmpty());
        } else {
            EXPECT_EQ(stored("DefaultCPIDB"), QString::fromUtf8(c.name));
        }
        // Makes the file readable once more, or the comparison of its bytes could not be done.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    // A link to nothing: nothing is copied through it.
    const QString link = folder + QStringLiteral("link.db3");
    const QString target = folder + QStringLiteral("elsewhere.db3");
    // The target does not exist, so QFile::exists, which follows links, says false for the link
    // too. A check resting on that alone would offer to create the file and write through the
    // link.
    ASSERT_TRUE(QFile::link(target, link));
    auto w = load();
    program.clear();
    settings.writes.clear();
    program.answer = QMessageBox::Yes;
    child(*w, "txtCPIDB")->setText(QStringLiteral("link.db3"));
    click(*w, "cmdOK");
    EXPECT_TRUE(program.saw(link + QStringLiteral(" exists, but it is no database file")));
    // The place the link points to must stay empty, even though the user would have answered Yes.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(settings.writes.isEmpty());
}

// A location with ";" cannot be carried by the stored connection string: refused
// before any file is made, nothing stored.
TEST_F(ConfigWindowTest, ApplyRefusesALocationWithASemicolon) {
    // ";" separates the parts of a connection string, as in "Provider=PostgreSQL;User ID=u;", so a
    // path holding one would be cut in two when read back.
    const QString location = folder + QStringLiteral("a;b/");
    // The folder exists, so the refusal cannot come from a missing location.
    ASSERT_TRUE(QDir().mkpath(location));
    auto w = load();
    const QString live = EngineContext::global().connString;
    program.clear();
    program.answer = QMessageBox::Yes;
    child(*w, "txtDbLocation")->setText(location);
    // The name box still says work.db3, which is not in this folder. Without the refusal Apply
    // would go on to offer creating it.
    click(*w, "cmdOK");
    EXPECT_TRUE(program.saw(QStringLiteral("\";\""))) << program.texts().join('|').toStdString();
    EXPECT_FALSE(program.saw(QStringLiteral("do you want to create it")));
    // Looks for files of any name, so a partly made database would be noticed too.
    EXPECT_TRUE(QDir(location).isEmpty());
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_EQ(EngineContext::global().connString, live);
}

TEST_F(ConfigWindowTest, ApplyStoresEveryKeyInOrder) {
    auto w = load();
    // Choices that differ from the stored ones, 3 and 5, so the values read back below must have
    // been written by this Apply.
    child<QRadioButton>(*w, "optOutlet")->setChecked(true);
    child<QRadioButton>(*w, "optGeo")->setChecked(true);
    child<QCheckBox>(*w, "chkImputed")->setChecked(false);
    click(*w, "cmdOK");
    // Comparing the list of writes checks the order and also that no key is left out or written
    // twice.
    EXPECT_EQ(settings.writes,
              (QStringList{"DataSource", "ConnectionString", "CountryName", "DefaultAccessLoc", "DefaultCPIDB",
                           "DefaultProdClassification", "DefaultCompile", "DefaultImpute", "DefaultWeightDate",
                           "chkImputed", "chk2Stage", "chk2Step", "ChkConstantWT"}));
    EXPECT_EQ(stored("DefaultCompile"), QStringLiteral("2"));
    EXPECT_EQ(stored("DefaultImpute"), QStringLiteral("2"));
    // Check boxes are stored as digits, an unchecked one as "0".
    EXPECT_EQ(stored("chkImputed"), QStringLiteral("0"));
    EXPECT_EQ(stored("CountryName"), QStringLiteral("Namibia"));
}

// Counts how often the date occurs in the engine's list of weight dates: 1 where the tests expect
// it present, 0 where it is gone. A new engine reads the database in use at the time of the call.
int weightRowsAt(const QDate& date) { return ZOREngine(EngineContext::global()).GetWeightDate().count(date); }

TEST_F(ConfigWindowTest, ApplyMovesTheWeightDate) {
    auto w = load();
    child(*w, "txtWdate")->setText(QStringLiteral("1/1/2000"));  // the same month: no move
    click(*w, "cmdOK");
    // Unchanged, because "1/1/2000" and the "1/2000" loaded are compared as months and not as
    // texts.
    EXPECT_EQ(weightRowsAt(QDate(2000, 1, 1)), 1);

    child(*w, "txtWdate")->setText(QStringLiteral("3/2001"));
    click(*w, "cmdOK");
    // The old date has to disappear: the weights are moved, not copied to the new month.
    EXPECT_EQ(weightRowsAt(QDate(2000, 1, 1)), 0);
    EXPECT_EQ(weightRowsAt(QDate(2001, 3, 1)), 1);
    // The stored default follows the move, so the next window opens on a month that has weights.
    EXPECT_EQ(stored("DefaultWeightDate"), QStringLiteral("3/2001"));
}

TEST_F(ConfigWindowTest, FailedWeightMoveIsReportedAndNothingIsStored) {
    auto w = load();
    // Removes a table that the move has to update, so the move breaks off inside the database and
    // not in a check before it.
    QSqlQuery(Connections::pooled(EngineContext::global().connString, nullptr))
        .exec(QStringLiteral("DROP TABLE tblProdWeight"));
    child(*w, "txtWdate")->setText(QStringLiteral("3/2001"));
    program.clear();
    click(*w, "cmdOK");
    EXPECT_FALSE(program.saw(QStringLiteral("successfully")));
    EXPECT_TRUE(program.saw(QStringLiteral("UpDateWeight")));
    // The weight move comes before any setting is stored, so its failure leaves the old
    // configuration whole.
    EXPECT_TRUE(settings.writes.isEmpty());
    // The list of dates can still be read without tblProdWeight, so it shows that whatever the
    // move changed earlier was undone.
    EXPECT_EQ(weightRowsAt(QDate(2000, 1, 1)), 1);  // rolled back
}

TEST_F(ConfigWindowTest, CreatesANewFileNeverOverTheWorkingDatabase) {
    auto w = load();
    auto* caption = child<QGroupBox>(*w, "fraEnvironment");
    child(*w, "txtNewCPIDB")->setText(QStringLiteral("fresh"));
    // Asks for the new file to become the default: its name and its connection string then appear
    // in the window's boxes.
    child<QCheckBox>(*w, "chkDefaultDB")->setChecked(true);
    // The template readable by all: so is the new file, as the archive's copies are.
    const QString templateFile = folder + QStringLiteral("system_cpi.db3");
    QFile::setPermissions(templateFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther);
    click(*w, "cmdCreate");
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("fresh.db3")));
    // Compared with the template's permissions as they are, not with a fixed set.
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("fresh.db3")), QFile::permissions(templateFile));
    EXPECT_EQ(child(*w, "txtNewCPIDB")->text(), QStringLiteral("fresh.db3"));
    EXPECT_EQ(child(*w, "txtCPIDB")->text(), QStringLiteral("fresh.db3"));
    EXPECT_EQ(child(*w, "txtConnStr")->text(), FileConnectionString(folder + QStringLiteral("fresh.db3")));
    EXPECT_EQ(caption->title(), QStringLiteral("VAD database is created successfully!"));
    // Even as the default, the new file is only entered in the window; storing it is left to
    // Apply.
    EXPECT_TRUE(settings.writes.isEmpty());

    // Over the working database: refused before any question, and the last result's
    // words go.
    const qint64 size = QFileInfo(work).size();
    // The name box says fresh.db3 by now, but the program still works on work.db3. The refusal
    // must go by the database in use, not by what the box shows.
    child(*w, "txtNewCPIDB")->setText(QStringLiteral("work.db3"));
    program.clear();
    // A Yes lies ready, so if the window did ask, the working file would be overwritten and the
    // checks below would show it.
    program.answers = {QMessageBox::Yes};
    click(*w, "cmdCreate");
    // The whole list of texts is compared, so a question before or after the refusal would fail
    // the test.
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("'work.db3' is the database in use and cannot be "
                                                          "overwritten. Please choose another name.")});
    EXPECT_EQ(QFileInfo(work).size(), size);
    EXPECT_EQ(caption->title(), QStringLiteral("Configure VAD Working Environment"));

    // An existing file kept after a success: no success is told.
    child(*w, "txtNewCPIDB")->setText(QStringLiteral("other"));
    click(*w, "cmdCreate");
    // Brings the success caption back first; otherwise its disappearance after the next click
    // could not be seen.
    ASSERT_EQ(caption->title(), QStringLiteral("VAD database is created successfully!"));
    program.clear();
    program.answers = {QMessageBox::No};
    child(*w, "txtNewCPIDB")->setText(QStringLiteral("fresh.db3"));
    click(*w, "cmdCreate");
    EXPECT_TRUE(program.saw(QStringLiteral("Database file is already exist, do you want to overwrite it? ")));
    // Declining to overwrite resets the caption, so the success of "other" is not taken for one of
    // fresh.db3.
    EXPECT_EQ(caption->title(), QStringLiteral("Configure VAD Working Environment"));

    // Nor over the template.
    program.clear();
    // The template is the source of new files; written over, it would spoil every later creation.
    child(*w, "txtNewCPIDB")->setText(QStringLiteral("system_cpi.db3"));
    click(*w, "cmdCreate");
    EXPECT_TRUE(program.saw(QStringLiteral("'system_cpi.db3' is used by the VAD compilation system")));
}

TEST_F(ConfigWindowTest, ServerCreationCancelledClaimsNoSuccess) {
    auto w = load();
    // A real success in the file kind comes first, so that there is a caption the cancelled
    // attempt has to remove.
    child(*w, "txtNewCPIDB")->setText(QStringLiteral("fresh"));
    click(*w, "cmdCreate");
    ASSERT_EQ(child<QGroupBox>(*w, "fraEnvironment")->title(), QStringLiteral("VAD database is created successfully!"));
    clickWithMouse(child<QRadioButton>(*w, "optSQL"));
    // Closes the dialog without creating anything; the window must tell this from the case where a
    // database was made before Cancel.
    whenModal<ServerDatabaseDialog>([](ServerDatabaseDialog* d) { clickButton(d, QStringLiteral("cmdCancel")); });
    click(*w, "cmdCreate");
    EXPECT_EQ(child<QGroupBox>(*w, "fraEnvironment")->title(), QStringLiteral("Configure VAD Working Environment"));
}

TEST_F(ConfigWindowTest, ShowConfigOpensOneMoreWindowAndApplySetsTheMainWindow) {
    MainWindow main(EngineContext::global());
    CommandTable::provideWindows(EngineContext::global(), main);
    Commands::run(CommandId::Configuration);
    // Each run opens a window of its own rather than raising the one that is open.
    Commands::run(CommandId::Configuration);
    const QList<ConfigWindow*> windows = main.findChildren<ConfigWindow*>();
    ASSERT_EQ(windows.size(), 2);
    // Empties the panel, so the text found after Apply was set by Apply and not by an earlier
    // step.
    main.panel(8)->clear();
    clickButton(windows[0], QStringLiteral("cmdOK"));
    EXPECT_EQ(main.panel(8)->text(), QStringLiteral("SQLite"));
    // After Apply the main window's menu must be ready for use with the database as well.
    EXPECT_TRUE(main.menuItem(QStringLiteral("mnuDiag"))->isEnabled());

    // Refresh: this window closes and a new one opens.
    clickButton(windows[1], QStringLiteral("cmdRefresh"));
    // Qt deletes widgets marked with deleteLater only when their event is delivered, and no event
    // loop runs here. Without this line the closed window could still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Two again: the window that applied and the one that replaced the refreshed window.
    EXPECT_EQ(main.findChildren<ConfigWindow*>().size(), 2);
    // The frame around the closed window must be gone from the MDI area too, not just the window
    // inside it.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
}

}  // namespace
