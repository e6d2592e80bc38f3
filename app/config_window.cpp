// The configuration window: its controls, loading and the commands that open it.
#include "app/config_window.h"

#include "app/app_commands.h"
#include "app/main_window.h"
#include "engine/zor_engine.h"
#include "platform/core/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so a control can be made, named and stored in its field in
// one expression.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

// An option box is ticked unless its setting is a number other than 1.
bool ticked(const QString& value) {
    bool isNumber = false;
    const double number = value.trimmed().toDouble(&isNumber);
    return !isNumber || number == 1;
}

// The day is dropped: 15 March 2020 becomes "3/2020", without a leading zero. loadWeightDates
// compares the stored text with this form.
QString weightDateText(const QDate& date) { return QStringLiteral("%1/%2").arg(date.month()).arg(date.year()); }

}  // namespace

// The month form is tried first, then the full date, so "3/15/2020" gives 15 March 2020 through
// the second step. Callers must check isValid(), since text that fits neither form gives an
// invalid date.
QDate readWeightDate(const QString& text) {
    const QDate month = monthToDate(text);
    if (month.isValid())
        return month;
    return QDate::fromString(text.trimmed(), QStringLiteral("M/d/yyyy"));
}

// Only builds the controls with their starting choices; the stored values arrive with Form_Load,
// which the opener calls afterwards. main may be null, so main_ is tested before use.
frmConfig::frmConfig(MDIppi* main, QWidget* parent) : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configure VAD Working Space"));
    buildLayout();
    // At 15 twips to a pixel, 10450 / 15 = 696.7 and 7600 / 15 = 506.7, both rounded up.
    resize(697, 507);  // 10450 by 7600 twips
}

void frmConfig::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildProviderFrame());
    layout->addWidget(buildEnvironmentFrame());
    layout->addWidget(buildDefaultsRow());
    layout->addWidget(buildButtonRow());
}

QWidget* frmConfig::buildProviderFrame() {
    fraProvider_ = named(new QGroupBox(QStringLiteral("Configure Default Database Provider"), this), "fraProvider");
    optAccess_ = named(new QRadioButton(QStringLiteral("SQLite"), fraProvider_), "optAccess");
    optSQL_ = named(new QRadioButton(QStringLiteral("PostgreSQL"), fraProvider_), "optSQL");
    // Radio buttons with the same parent exclude each other, so ticking one of this pair clears
    // the other.
    optAccess_->setChecked(true);
    lblStatus_ = named(new QLabel(fraProvider_), "lblStatus");
    cmdCreate_ = named(new QPushButton(QStringLiteral("Create"), fraProvider_), "cmdCreate");
    auto* cmdTestConn = named(new QPushButton(QStringLiteral("Test Connection"), fraProvider_), "cmdTestConn");
    auto* cmdDataSource = named(new QPushButton(QStringLiteral("Configure DataSource"), fraProvider_), "cmdDataSource");
    txtConnStr_ = named(new QLineEdit(fraProvider_), "txtConnStr");
    txtConnStr_->setReadOnly(true);

    auto* grid = new QGridLayout(fraProvider_);
    grid->addWidget(optAccess_, 0, 0);
    grid->addWidget(optSQL_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DB Status:"), fraProvider_), 0, 2);
    grid->addWidget(lblStatus_, 0, 3);
    // The empty column 4 takes the spare width and so pushes the three buttons to the right edge.
    grid->setColumnStretch(4, 1);
    grid->addWidget(cmdCreate_, 0, 5);
    grid->addWidget(cmdTestConn, 0, 6);
    grid->addWidget(cmdDataSource, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("Connection String:"), fraProvider_), 1, 0);
    grid->addWidget(txtConnStr_, 1, 1, 1, 7);

    // clicked comes from the user's click and not from setChecked, so Form_Load can tick an option
    // without running chooseKind. With toggled instead, loading would trigger it.
    connect(optAccess_, &QRadioButton::clicked, this, [this] { chooseKind(1); });
    connect(optSQL_, &QRadioButton::clicked, this, [this] { chooseKind(2); });
    connect(cmdTestConn, &QPushButton::clicked, this, &frmConfig::cmdTestConn_Click);
    connect(cmdDataSource, &QPushButton::clicked, this, &frmConfig::cmdDataSource_Click);
    connect(cmdCreate_, &QPushButton::clicked, this, &frmConfig::cmdCreate_Click);
    return fraProvider_;
}

QWidget* frmConfig::buildEnvironmentFrame() {
    fraEnvironment_ =
        named(new QGroupBox(QStringLiteral("Configure VAD Working Environment "), this), "fraEnvironment");
    cmbCountry_ = named(new QComboBox(fraEnvironment_), "cmbCountry");
    cmbCountry_->setEditable(true);
    // Text typed into the box is never added to the list when Enter is pressed.
    cmbCountry_->setInsertPolicy(QComboBox::NoInsert);
    cmbCountry_->setEditText(QStringLiteral("--Select a Country --"));
    // An editable combo box brings its own completer, which would compete with the completion in
    // cmbCountry_KeyUp.
    cmbCountry_->setCompleter(nullptr);
    // The line edit exists only once the box is editable, so this must follow setEditable.
    // eventFilter also reads cmbCountry_, which is set by now.
    cmbCountry_->lineEdit()->installEventFilter(this);
    Label3_ = named(new QLabel(QStringLiteral("Defalt Database File Location:"), fraEnvironment_), "Label3");
    Label5_ = named(new QLabel(QStringLiteral("Default VAD Database: (eg. vad.db3)"), fraEnvironment_), "Label5");
    txtDbLocation_ = named(new QLineEdit(fraEnvironment_), "txtDbLocation");
    txtCPIDB_ = named(new QLineEdit(fraEnvironment_), "txtCPIDB");
    txtNewCPIDB_ = named(new QLineEdit(fraEnvironment_), "txtNewCPIDB");
    chkDefaultDB_ = named(new QCheckBox(QStringLiteral("Set it as Default DB"), fraEnvironment_), "chkDefaultDB");
    cmdRepair_ = named(new QPushButton(QStringLiteral("DB Repair + Compact"), fraEnvironment_), "cmdRepair");
    cmdUpdate_ = named(new QPushButton(QStringLiteral("Update DB Table"), fraEnvironment_), "cmdUpdate");
    cmbWdate_ = named(new QComboBox(fraEnvironment_), "cmbWdate");
    cmbWdate_->setEditable(true);
    cmbWdate_->setInsertPolicy(QComboBox::NoInsert);
    txtWdate_ = named(new QLineEdit(fraEnvironment_), "txtWdate");

    auto* grid = new QGridLayout(fraEnvironment_);
    grid->addWidget(new QLabel(QStringLiteral("Defalt VAD Compilation Country:"), fraEnvironment_), 0, 0);
    grid->addWidget(cmbCountry_, 0, 1, 1, 3);
    grid->addWidget(Label3_, 1, 0);
    grid->addWidget(txtDbLocation_, 1, 1, 1, 3);
    grid->addWidget(Label5_, 2, 0);
    grid->addWidget(txtCPIDB_, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Create New VAD Database: (e.g. newvad.db3)"), fraEnvironment_), 3, 0);
    grid->addWidget(txtNewCPIDB_, 3, 1);
    grid->addWidget(chkDefaultDB_, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Change the weight date"), fraEnvironment_), 4, 0);
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(cmbWdate_, 1);
    weightRow->addWidget(new QLabel(QStringLiteral("to"), fraEnvironment_));
    weightRow->addWidget(txtWdate_, 2);
    grid->addLayout(weightRow, 4, 1, 1, 2);
    auto* tools = new QHBoxLayout;
    tools->addWidget(cmdRepair_);
    tools->addWidget(cmdUpdate_);
    grid->addLayout(tools, 4, 3);

    // One way only: a choice in the list overwrites the target field, but typing a new date there
    // leaves the list alone, so the two can differ as "from" and "to".
    connect(cmbWdate_, &QComboBox::editTextChanged, txtWdate_, &QLineEdit::setText);
    connect(cmdRepair_, &QPushButton::clicked, this,
            [] { AppCommands::run(QStringLiteral("modUtil.DiagnoseRepairAndCompact")); });
    connect(cmdUpdate_, &QPushButton::clicked, this, [] { AppCommands::run(QStringLiteral("frmUpdate")); });
    return fraEnvironment_;
}

QWidget* frmConfig::buildDefaultsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    // Method and formula each get a group box of their own, because radio buttons exclude each
    // other per parent; in one box, choosing a formula would clear the method.
    auto* method = new QGroupBox(QStringLiteral("Default Imputation Method"), row);
    optInd_ = named(new QRadioButton(QStringLiteral("By Product"), method), "optInd");
    optOutlet_ = named(new QRadioButton(QStringLiteral("By Outlet"), method), "optOutlet");
    optLoc_ = named(new QRadioButton(QStringLiteral("By Region"), method), "optLoc");
    optInd_->setChecked(true);
    auto* methodLayout = new QVBoxLayout(method);
    for (QRadioButton* b : {optInd_, optOutlet_, optLoc_})
        methodLayout->addWidget(b);

    auto* formula = new QGroupBox(QStringLiteral("Default Estimation Formula"), row);
    optHybrid_ = named(new QRadioButton(QStringLiteral("Jevons:Laspeyres"), formula), "optHybrid");
    optGeo_ = named(new QRadioButton(QStringLiteral("Jevons:Geo-Laspeyres"), formula), "optGeo");
    optLas_ = named(new QRadioButton(QStringLiteral("Dutot:Laspeyres"), formula), "optLas");
    optFis_ = named(new QRadioButton(QStringLiteral("Fisher Index"), formula), "optFis");
    optHybrid_->setChecked(true);
    // Disabled buttons can't be clicked, yet loadDefaults can still tick them when the stored
    // formula is "1" or "4".
    optLas_->setEnabled(false);
    optFis_->setEnabled(false);
    auto* formulaLayout = new QVBoxLayout(formula);
    for (QRadioButton* b : {optHybrid_, optGeo_, optLas_, optFis_})
        formulaLayout->addWidget(b);

    auto* other = new QGroupBox(QStringLiteral("Other Settings"), row);
    chkImputed_ = named(new QCheckBox(QStringLiteral("Include Imputed Index and Price"), other), "chkImputed");
    chk2Stage_ = named(new QCheckBox(QStringLiteral("Two-Stage Index"), other), "chk2Stage");
    chk2Step_ = named(new QCheckBox(QStringLiteral("Two-Step Imputation"), other), "chk2Step");
    ChkConstantWT_ = named(new QCheckBox(QStringLiteral("Apply Constant Weight Structure"), other), "ChkConstantWT");
    auto* otherLayout = new QVBoxLayout(other);
    for (QCheckBox* b : {chkImputed_, chk2Stage_, chk2Step_, ChkConstantWT_}) {
        // Two-Stage Index starts cleared and the other three ticked, until loadDefaults puts the
        // stored values in.
        b->setChecked(b != chk2Stage_);
        otherLayout->addWidget(b);
    }

    layout->addWidget(method);
    layout->addWidget(formula);
    layout->addWidget(other);
    return row;
}

QWidget* frmConfig::buildButtonRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->addStretch(1);
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdSetDate", "Set Compilation Date"}, {"cmdOK", "Apply"}, {"cmdRefresh", "Refresh"}, {"cmdCancel", "Cancel"}};
    // Matched to the names above by index, so both arrays must keep the same order and length, as
    // must the loop's limit of 4. connect copies each handler, so the arrays may go when the
    // method returns.
    const std::function<void()> handlers[] = {[this] { cmdSetDate_Click(); }, [this] { cmdOK_Click(); },
                                              [this] { cmdRefresh_Click(); }, [this] { cmdCancel_Click(); }};
    for (int i = 0; i < 4; ++i) {
        auto* button = named(new QPushButton(QString::fromUtf8(buttons[i].second), row), buttons[i].first);
        connect(button, &QPushButton::clicked, this, handlers[i]);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

// Key release is used because the typed character is in the field by then. The event is passed on,
// not consumed, so the field still handles it.
bool frmConfig::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbCountry_->lineEdit() && event->type() == QEvent::KeyRelease)
        cmbCountry_KeyUp(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Completes the typed country with the first listed one that begins with it, in any
// case, and selects the completed rest.
void frmConfig::cmbCountry_KeyUp(const QKeyEvent& key) {
    QLineEdit* edit = cmbCountry_->lineEdit();
    // Only the text before the selection counts as typed, because the selected rest comes from an
    // earlier completion. selectionStart is -1 without a selection, and then the whole text
    // counts.
    const QString typed = edit->text().left(edit->selectionStart() < 0 ? edit->text().size() : edit->selectionStart());
    // Empty text would match every entry and fill in the first country. After Backspace,
    // completing again would at once restore what the user had just deleted.
    if (typed.isEmpty() || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_0 ||
        key.modifiers() == Qt::ControlModifier)
        return;
    for (int i = 0; i < cmbCountry_->count(); ++i) {
        const QString entry = cmbCountry_->itemText(i);
        if (entry.left(typed.size()).compare(typed, Qt::CaseInsensitive) == 0) {
            edit->setText(entry);
            // Must follow setText, which drops any selection. With "ge" typed and "Germany"
            // listed, the 5 characters from position 2 are selected, so the next key typed
            // replaces them.
            edit->setSelection(typed.size(), entry.size() - typed.size());
            return;
        }
    }
}

// Fills the live context first, then shows the connection, tests it and loads the defaults and
// weight dates. The steps after the context write to controls only, apart from the remembered
// loadedWeightDate_.
void frmConfig::Form_Load() {
    SettingsStore& settings = SettingsStore::current();
    EngineContext& live = EngineContext::global();
    const QString stored = settings.read(QStringLiteral("ConnectionString"));
    // Text that is no number gives 0. Any value but 2 is shown as SQLite below, while the live
    // context keeps the number as read.
    live.dataSource = settings.read(QStringLiteral("DataSource")).trimmed().toInt();
    live.connString = BuildConnectionString(ParseConnectionString(stored, false), true);
    if (main_)
        main_->setToolButtonsEnabled(1, 20, true);

    // The option shows the stored kind without the kind step, which would replace the
    // stored connection by an empty one of the other kind.
    (live.dataSource == 2 ? optSQL_ : optAccess_)->setChecked(true);
    // The window gets the stored text itself, not the rebuilt string that went into the live
    // context.
    showConnection(stored, live.dataSource == 2 ? 2 : 1);
    setStatus();
    fraEnvironment_->setTitle(QStringLiteral("Configure VAD Working Environment"));
    loadDefaults();
    loadWeightDates();
}

void frmConfig::loadDefaults() {
    const SettingsStore& settings = SettingsStore::current();
    chkImputed_->setChecked(ticked(settings.read(QStringLiteral("chkImputed"))));
    chk2Stage_->setChecked(ticked(settings.read(QStringLiteral("chk2Stage"))));
    chk2Step_->setChecked(ticked(settings.read(QStringLiteral("chk2Step"))));
    ChkConstantWT_->setChecked(ticked(settings.read(QStringLiteral("chkConstantWT"))));

    // "1" is by product and "2" by outlet; any other text, blank included, ticks by region,
    // although the window was built with by product ticked.
    const QString compile = settings.read(QStringLiteral("DefaultCompile")).trimmed();
    (compile == QLatin1String("1") ? optInd_ : compile == QLatin1String("2") ? optOutlet_ : optLoc_)->setChecked(true);
    // "1", "2" and "4" have their own buttons; everything else, "3" and blank included, falls to
    // Jevons:Laspeyres.
    const QString impute = settings.read(QStringLiteral("DefaultImpute")).trimmed();
    (impute == QLatin1String("1")   ? optLas_
     : impute == QLatin1String("2") ? optGeo_
     : impute == QLatin1String("4") ? optFis_
                                    : optHybrid_)
        ->setChecked(true);
}

// Fills the list from the engine's dates, falls back on the remembered date, then settles the
// selection, the target field and loadedWeightDate_ in that order, each taken from the one before.
void frmConfig::loadWeightDates() {
    const QString remembered = SettingsStore::current().read(QStringLiteral("DefaultWeightDate"));
    QStringList texts;
    try {
        for (const QDate& date : ZOREngine().GetWeightDate())
            if (date.isValid())
                texts << weightDateText(date);
    } catch (const AppError&) {
        texts.clear();  // the list is built from the stored text
    }
    // Reached with an empty list after a failed read as well as when no valid date was found.
    // Remembered text that can't be read as a date is listed unchanged.
    if (texts.isEmpty() && !remembered.isEmpty()) {
        const QDate date = readWeightDate(remembered);
        texts << (date.isValid() ? weightDateText(date) : remembered);
    }
    cmbWdate_->clear();
    cmbWdate_->addItems(texts);
    // Index -1 leaves nothing selected when there is no date at all.
    cmbWdate_->setCurrentIndex(texts.isEmpty() ? -1 : 0);
    // Compared as text, so the remembered date is selected only if written just like an entry;
    // otherwise the first entry stays.
    if (!remembered.isEmpty() && texts.contains(remembered))
        cmbWdate_->setCurrentIndex(texts.indexOf(remembered));
    // Set directly as well, because editTextChanged fires only when the list's text changes and
    // the field may hold something typed earlier.
    txtWdate_->setText(cmbWdate_->currentText());
    // Read back from the shown text, so it always belongs to the selected entry; it is invalid
    // when that text is no date.
    loadedWeightDate_ = readWeightDate(cmbWdate_->currentText());
}

// Reloads by replacement: the new window reads the stored settings, so choices not yet applied are
// dropped. No member is used after the close.
void frmConfig::cmdRefresh_Click() {
    closeWindow();
    AppCommands::run(QStringLiteral("modZORVMain.ShowConfig"));
}

void frmConfig::cmdCancel_Click() { closeWindow(); }

// Inside the main window the widget sits in a subwindow, and that frame is what has to close;
// standing alone, the widget closes itself.
void frmConfig::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// The handler keeps a reference to main, so main must outlive the registration.
void provideConfigCommands(MDIppi& main) {
    AppCommands::provide(QStringLiteral("modZORVMain.ShowConfig"), [&main](const QString&) {
        // The window is placed in the main window before Form_Load, which also enables main's
        // toolbar buttons 1 to 20.
        auto* window = new frmConfig(&main);
        main.addChild(window)->show();
        window->Form_Load();
    });
}
