// The configuration window: its controls, loading and the commands that open it.
#include "ui/config/config_window.h"

#include "engine/queries/outlet_weights.h"
#include "engine/store/engine_part.h"
#include "platform/core/settings_store.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/database_changes.h"
#include "shell/setting_keys.h"
#include "ui/config/config_texts.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// An option box is ticked unless its setting is a number other than 1.
bool ticked(const QString& value) {
    bool isNumber = false;
    const double number = value.trimmed().toDouble(&isNumber);
    // Text that isn't a number leaves isNumber false and so counts as ticked, an empty value
    // included. "1", " 1 " and "1.0" tick the box too, while "0" and "-1" leave it clear.
    return !isNumber || number == 1;
}

// The day is dropped and the month has no leading zero: 5 March 2024 becomes "3/2024". Callers
// pass only valid dates, since an invalid one would come out as "0/0".
QString weightDateText(const QDate& date) { return QStringLiteral("%1/%2").arg(date.month()).arg(date.year()); }

}  // namespace

// The month reading is tried first, and only text it rejects is read as month, day and year, so
// "3/15/2024" can still give 15 March 2024. Text that fits neither form gives an invalid date, so
// test the result with isValid() before formatting it.
QDate readWeightDate(const QString& text) {
    const QDate month = monthToDate(text);
    if (month.isValid())
        return month;
    return QDate::fromString(text.trimmed(), QStringLiteral("M/d/yyyy"));
}

// The constructor only builds the controls with their starting states. The stored values arrive
// with Form_Load, which runs once the window has been handed to the frame, so a window made
// without this function would show defaults instead of settings.
ConfigWindow* ConfigWindow::open(EngineContext& context, MainFrame& frame) {
    auto* window = new ConfigWindow(context, frame);
    frame.showChild(window, MainFrame::Show::Normal);
    window->Form_Load();
    return window;
}

ConfigWindow::ConfigWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmConfig"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Configure VAD Working Space"));
    buildLayout();
    // At 15 twips to the pixel, 10450 / 15 is 696.7 and 7600 / 15 is 506.7, both rounded up.
    resize(697, 507);  // 10450 by 7600 twips
}

// The build functions also fill the control pointers that Form_Load and the click handlers use
// without a null check, so all of them have to run in the constructor.
void ConfigWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildProviderFrame());
    layout->addWidget(buildEnvironmentFrame());
    layout->addWidget(buildDefaultsRow());
    layout->addWidget(buildButtonRow());
}

QWidget* ConfigWindow::buildProviderFrame() {
    providerFrame_ = named(new QGroupBox(QStringLiteral("Configure Default Database Provider"), this), "fraProvider");
    fileKind_ = named(new QRadioButton(QStringLiteral("SQLite"), providerFrame_), "optAccess");
    serverKind_ = named(new QRadioButton(QStringLiteral("PostgreSQL"), providerFrame_), "optSQL");
    fileKind_->setChecked(true);
    status_ = named(new QLabel(providerFrame_), "lblStatus");
    create_ = named(new QPushButton(QStringLiteral("Create"), providerFrame_), "cmdCreate");
    auto* cmdTestConn = named(new QPushButton(QStringLiteral("Test Connection"), providerFrame_), "cmdTestConn");
    auto* cmdDataSource =
        named(new QPushButton(QStringLiteral("Configure DataSource"), providerFrame_), "cmdDataSource");
    connectionString_ = named(new QLineEdit(providerFrame_), "txtConnStr");
    connectionString_->setReadOnly(true);

    auto* grid = new QGridLayout(providerFrame_);
    grid->addWidget(fileKind_, 0, 0);
    grid->addWidget(serverKind_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DB Status:"), providerFrame_), 0, 2);
    grid->addWidget(status_, 0, 3);
    // Column 4 holds no control and takes the spare width, which keeps the status at the left and
    // pushes the three buttons to the right edge.
    grid->setColumnStretch(4, 1);
    grid->addWidget(create_, 0, 5);
    grid->addWidget(cmdTestConn, 0, 6);
    grid->addWidget(cmdDataSource, 0, 7);
    grid->addWidget(new QLabel(QStringLiteral("Connection String:"), providerFrame_), 1, 0);
    grid->addWidget(connectionString_, 1, 1, 1, 7);

    // These use clicked and not toggled because setChecked() does not emit clicked. Form_Load can
    // therefore tick the stored kind without running chooseKind, which would replace the
    // connection.
    connect(fileKind_, &QRadioButton::clicked, this, [this] { chooseKind(1); });
    connect(serverKind_, &QRadioButton::clicked, this, [this] { chooseKind(2); });
    connect(cmdTestConn, &QPushButton::clicked, this, &ConfigWindow::cmdTestConn_Click);
    connect(cmdDataSource, &QPushButton::clicked, this, &ConfigWindow::cmdDataSource_Click);
    connect(create_, &QPushButton::clicked, this, &ConfigWindow::cmdCreate_Click);
    return providerFrame_;
}

QWidget* ConfigWindow::buildEnvironmentFrame() {
    environmentFrame_ =
        named(new QGroupBox(QStringLiteral("Configure VAD Working Environment "), this), "fraEnvironment");
    country_ = named(new QComboBox(environmentFrame_), "cmbCountry");
    country_->setEditable(true);
    // With NoInsert, pressing Enter on typed text does not add that text to the list, so the
    // entries that cmbCountry_KeyUp searches stay as they were filled.
    country_->setInsertPolicy(QComboBox::NoInsert);
    country_->setEditText(QStringLiteral("--Select a Country --"));
    // An editable combo box comes with a completer of its own. It is removed so that
    // cmbCountry_KeyUp alone completes the text, otherwise both would change the line edit and its
    // selection.
    country_->setCompleter(nullptr);
    // The box itself: its line edit has the box as focus proxy, and the box hands the
    // keys on to it directly, past any filter on the line edit.
    country_->installEventFilter(this);
    locationLabel_ = named(new QLabel(QStringLiteral("Defalt Database File Location:"), environmentFrame_), "Label3");
    databaseLabel_ =
        named(new QLabel(QStringLiteral("Default VAD Database: (eg. vad.db3)"), environmentFrame_), "Label5");
    databaseFolder_ = named(new QLineEdit(environmentFrame_), "txtDbLocation");
    databaseName_ = named(new QLineEdit(environmentFrame_), "txtCPIDB");
    newDatabaseName_ = named(new QLineEdit(environmentFrame_), "txtNewCPIDB");
    newAsDefault_ = named(new QCheckBox(QStringLiteral("Set it as Default DB"), environmentFrame_), "chkDefaultDB");
    repair_ = named(new QPushButton(QStringLiteral("DB Repair + Compact"), environmentFrame_), "cmdRepair");
    updateTable_ = named(new QPushButton(QStringLiteral("Update DB Table"), environmentFrame_), "cmdUpdate");
    weightDate_ = named(new QComboBox(environmentFrame_), "cmbWdate");
    weightDate_->setEditable(true);
    weightDate_->setInsertPolicy(QComboBox::NoInsert);
    newWeightDate_ = named(new QLineEdit(environmentFrame_), "txtWdate");

    auto* grid = new QGridLayout(environmentFrame_);
    grid->addWidget(new QLabel(QStringLiteral("Defalt VAD Compilation Country:"), environmentFrame_), 0, 0);
    grid->addWidget(country_, 0, 1, 1, 3);
    grid->addWidget(locationLabel_, 1, 0);
    grid->addWidget(databaseFolder_, 1, 1, 1, 3);
    grid->addWidget(databaseLabel_, 2, 0);
    grid->addWidget(databaseName_, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Create New VAD Database: (e.g. newvad.db3)"), environmentFrame_), 3, 0);
    grid->addWidget(newDatabaseName_, 3, 1);
    grid->addWidget(newAsDefault_, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Change the weight date"), environmentFrame_), 4, 0);
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(weightDate_, 1);
    weightRow->addWidget(new QLabel(QStringLiteral("to"), environmentFrame_));
    weightRow->addWidget(newWeightDate_, 2);
    grid->addLayout(weightRow, 4, 1, 1, 2);
    auto* tools = new QHBoxLayout;
    tools->addWidget(repair_);
    tools->addWidget(updateTable_);
    grid->addLayout(tools, 4, 3);

    // The new date follows the old one: each change of the left box, typed or picked, overwrites
    // whatever stands in the right field. The old date therefore has to be chosen before the new
    // one is typed.
    connect(weightDate_, &QComboBox::editTextChanged, newWeightDate_, &QLineEdit::setText);
    connect(repair_, &QPushButton::clicked, this, [] { Commands::run(CommandId::RepairAndCompact); });
    connect(updateTable_, &QPushButton::clicked, this, [] { Commands::run(CommandId::TableUpdate); });
    return environmentFrame_;
}

// Radio buttons exclude each other among those with the same parent. Giving each group box its own
// buttons lets one method and one formula be ticked at the same time.
QWidget* ConfigWindow::buildDefaultsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* method = new QGroupBox(QStringLiteral("Default Imputation Method"), row);
    byProduct_ = named(new QRadioButton(QStringLiteral("By Product"), method), "optInd");
    byOutlet_ = named(new QRadioButton(QStringLiteral("By Outlet"), method), "optOutlet");
    byRegion_ = named(new QRadioButton(QStringLiteral("By Region"), method), "optLoc");
    byProduct_->setChecked(true);
    auto* methodLayout = new QVBoxLayout(method);
    for (QRadioButton* b : {byProduct_, byOutlet_, byRegion_})
        methodLayout->addWidget(b);

    auto* formula = new QGroupBox(QStringLiteral("Default Estimation Formula"), row);
    jevonsLaspeyres_ = named(new QRadioButton(QStringLiteral("Jevons:Laspeyres"), formula), "optHybrid");
    jevonsGeoLaspeyres_ = named(new QRadioButton(QStringLiteral("Jevons:Geo-Laspeyres"), formula), "optGeo");
    dutotLaspeyres_ = named(new QRadioButton(QStringLiteral("Dutot:Laspeyres"), formula), "optLas");
    fisher_ = named(new QRadioButton(QStringLiteral("Fisher Index"), formula), "optFis");
    jevonsLaspeyres_->setChecked(true);
    // Disabling stops the user from picking these two formulas, but setChecked() still works on
    // them, so loadDefaults can show one when it is the stored choice.
    dutotLaspeyres_->setEnabled(false);
    fisher_->setEnabled(false);
    auto* formulaLayout = new QVBoxLayout(formula);
    for (QRadioButton* b : {jevonsLaspeyres_, jevonsGeoLaspeyres_, dutotLaspeyres_, fisher_})
        formulaLayout->addWidget(b);

    auto* other = new QGroupBox(QStringLiteral("Other Settings"), row);
    includeImputed_ = named(new QCheckBox(QStringLiteral("Include Imputed Index and Price"), other), "chkImputed");
    twoStageIndex_ = named(new QCheckBox(QStringLiteral("Two-Stage Index"), other), "chk2Stage");
    twoStep_ = named(new QCheckBox(QStringLiteral("Two-Step Imputation"), other), "chk2Step");
    constantWeights_ = named(new QCheckBox(QStringLiteral("Apply Constant Weight Structure"), other), "ChkConstantWT");
    auto* otherLayout = new QVBoxLayout(other);
    for (QCheckBox* b : {includeImputed_, twoStageIndex_, twoStep_, constantWeights_}) {
        // Every box except the two-stage one starts ticked. These states last only until
        // loadDefaults sets each box from its setting.
        b->setChecked(b != twoStageIndex_);
        otherLayout->addWidget(b);
    }

    layout->addWidget(method);
    layout->addWidget(formula);
    layout->addWidget(other);
    return row;
}

QWidget* ConfigWindow::buildButtonRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->addStretch(1);
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdSetDate", "Set Compilation Date"}, {"cmdOK", "Apply"}, {"cmdRefresh", "Refresh"}, {"cmdCancel", "Cancel"}};
    // Handlers and buttons are paired by position, so handlers[1] belongs to "Apply". A button
    // that is added or moved needs the same change in both arrays, and the loop bound of 4 has to
    // match their length.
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

bool ConfigWindow::eventFilter(QObject* watched, QEvent* event) {
    // The release is used because the line edit takes in a character on the press, so its text is
    // already up to date here. The event still goes on to the base class. The type test must come
    // before the cast to QKeyEvent.
    if (watched == country_ && event->type() == QEvent::KeyRelease)
        cmbCountry_KeyUp(*static_cast<QKeyEvent*>(event));
    return ChildWindow::eventFilter(watched, event);
}

// Completes the typed country with the first listed one that begins with it, in any
// case, and selects the completed rest.
void ConfigWindow::cmbCountry_KeyUp(const QKeyEvent& key) {
    QLineEdit* edit = country_->lineEdit();
    // After a completion the selected rest was not typed, so only the text before the selection
    // counts: "Kenya" with "nya" selected gives "Ke". Without a selection, selectionStart() is -1
    // and the whole text is taken.
    const QString typed = edit->text().left(edit->selectionStart() < 0 ? edit->text().size() : edit->selectionStart());
    // Empty text would match the first entry, since every entry begins with it. After Backspace,
    // completing again would put back the rest that the user has just removed.
    if (typed.isEmpty() || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_0 ||
        key.modifiers() == Qt::ControlModifier)
        return;
    for (int i = 0; i < country_->count(); ++i) {
        const QString entry = country_->itemText(i);
        if (entry.left(typed.size()).compare(typed, Qt::CaseInsensitive) == 0) {
            edit->setText(entry);
            // Typing "ke" with "Kenya" listed sets the text to "Kenya" and selects 3 characters
            // from position 2, so the next key replaces "nya". The list's spelling also replaces
            // the typed case.
            edit->setSelection(typed.size(), entry.size() - typed.size());
            return;
        }
    }
}

void ConfigWindow::Form_Load() {
    SettingsStore& settings = SettingsStore::current();
    EngineContext& live = context();
    const QString stored = settings.read(SettingKey::ConnectionString);
    // The old string is copied before the switch because it serves twice: to decide about closing
    // windows and, below, to tell whether the connection changed.
    const QString before = live.connString;
    const int storedKind = settings.read(SettingKey::DataSource).trimmed().toInt();
    const QString storedLive = BuildConnectionString(ParseConnectionString(stored, false), true);
    // If this returns false, the live kind and connection stay as they were and no change is
    // announced, though the window still goes on to show the stored connection.
    if (closeWindowsBeforeSwitching(before, storedLive)) {
        live.dataSource = storedKind;
        live.connString = storedLive;
    }
    if (live.connString != before)
        DatabaseChanges::announce();
    frame_.setToolButtonsEnabled(1, 20, true);

    // The option shows the stored kind without the kind step, which would replace the
    // stored connection by an empty one of the other kind.
    (storedKind == 2 ? serverKind_ : fileKind_)->setChecked(true);
    // Any stored kind other than 2 is shown as kind 1. That includes an empty or non-numeric
    // setting, which toInt() turns into 0.
    showConnection(stored, storedKind == 2 ? 2 : 1);
    // The weight dates are read only from a database the test reached: neither a stop nor
    // a server out of reach or silent is waited on, or told, a second time.
    const Tested tested = setStatus();
    environmentFrame_->setTitle(kEnvironmentCaption);
    loadDefaults();
    loadWeightDates(tested == Tested::Database);
}

void ConfigWindow::loadDefaults() {
    const SettingsStore& settings = SettingsStore::current();
    includeImputed_->setChecked(ticked(settings.read(SettingKey::IncludeImputed)));
    twoStageIndex_->setChecked(ticked(settings.read(SettingKey::TwoStageIndex)));
    twoStep_->setChecked(ticked(settings.read(SettingKey::TwoStepImputation)));
    constantWeights_->setChecked(ticked(settings.read(SettingKey::ConstantWeights)));

    // Only "1" and "2" are matched, so an empty or unknown value selects By Region, not the By
    // Product button ticked at construction. Ticking one button clears the others in its group.
    const QString compile = settings.read(SettingKey::DefaultCompile).trimmed();
    (compile == QLatin1String("1")   ? byProduct_
     : compile == QLatin1String("2") ? byOutlet_
                                     : byRegion_)
        ->setChecked(true);
    // The codes do not follow the order on screen: "1" is the third button, "2" the second and "4"
    // the last. Anything else, an empty setting included, selects the first.
    const QString impute = settings.read(SettingKey::DefaultImpute).trimmed();
    (impute == QLatin1String("1")   ? dutotLaspeyres_
     : impute == QLatin1String("2") ? jevonsGeoLaspeyres_
     : impute == QLatin1String("4") ? fisher_
                                    : jevonsLaspeyres_)
        ->setChecked(true);
}

// When read is false the database is not touched and the list comes from the remembered setting
// alone.
void ConfigWindow::loadWeightDates(bool read) {
    const QString remembered = SettingsStore::current().read(SettingKey::DefaultWeightDate);
    QStringList texts;
    try {
        for (const QDate& date : read ? EnginePart<OutletWeightStore>(context()).GetWeightDate() : QList<QDate>())
            if (date.isValid())
                texts << weightDateText(date);
    } catch (const AppError&) {
        // A failure part way may leave some dates collected. They are dropped so that the list is
        // either complete or built from the setting, and the error goes no further.
        texts.clear();  // the list is built from the stored text
    }
    // The remembered date is listed only when the database gave none. A readable one is put in the
    // list's form, so "3/1/2024" becomes "3/2024", and an unreadable one is listed as it stands.
    if (texts.isEmpty() && !remembered.isEmpty()) {
        const QDate date = readWeightDate(remembered);
        texts << (date.isValid() ? weightDateText(date) : remembered);
    }
    weightDate_->clear();
    weightDate_->addItems(texts);
    weightDate_->setCurrentIndex(texts.isEmpty() ? -1 : 0);
    // The match is on exact text: a remembered "3/2024" is found, but "03/2024" is not and leaves
    // the first entry selected.
    if (!remembered.isEmpty() && texts.contains(remembered))
        weightDate_->setCurrentIndex(texts.indexOf(remembered));
    // Set directly as well, because editTextChanged is not emitted when the box's text stays the
    // same, and the new date could then keep an older entry.
    newWeightDate_->setText(weightDate_->currentText());
    loadedWeightDate_ = readWeightDate(weightDate_->currentText());
}

// Runs the command instead of calling Form_Load on this window. Nothing after closeWindow() uses a
// member, and that must stay so, as the window may be on its way out by then.
void ConfigWindow::cmdRefresh_Click() {
    closeWindow();
    Commands::run(CommandId::Configuration);
}

void ConfigWindow::cmdCancel_Click() { closeWindow(); }
