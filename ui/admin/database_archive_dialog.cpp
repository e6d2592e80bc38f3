/*
 * Runs the window in which the user chooses what goes into a new archive database, and then the
 * archiving itself. showArchive checks the month lists and replaces a window that is still open;
 * the constructor fills the fields from the setup before it connects the signals. The click
 * handlers keep dependent fields in step: the new file name follows the source, the period count
 * follows the start month, and the check boxes enable their groups. OK gathers the fields into a
 * request, and only a finished archive closes the window and goes on to the compaction.
 */
#include "ui/admin/database_archive_dialog.h"

#include "engine/admin/db_archive.h"
#include "engine/admin/db_compact.h"
#include "engine/admin/db_file_names.h"
#include "engine/store/engine_context.h"
#include "engine/store/query_result.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "shell/user_prompts.h"
#include "ui/admin/admin_window.h"
#include "ui/admin/box_prompt.h"
#include "ui/admin/db_file_picker.h"
#include "ui/admin/default_database.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/whole_text_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// A stored month ("6/2002") as the lists show it; empty when it is no month.
QString settingMonth(const QString& setting) { return dateToMonth(monthToDate(setting)); }

// Selects the entry that equals the text, or the fallback index when the text is empty or not in
// the list. The empty case is tested first, so a setting that is no month goes straight to the
// fallback.
void selectText(QComboBox* box, const QString& text, int fallback) {
    const int found = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(found >= 0 ? found : fallback);
}

// The one open window is tracked here. QPointer becomes null by itself when the window is
// destroyed, so closing it needs no extra bookkeeping.
QPointer<DatabaseArchiveDialog>& instance() {
    static QPointer<DatabaseArchiveDialog> window;
    return window;
}

}  // namespace

DatabaseArchiveDialog::DatabaseArchiveDialog(const EngineContext& context, const ArchiveSetup& setup, QWidget* parent)
    : QDialog(parent), context_(context), accessLoc_(setup.accessLoc) {
    setObjectName(QStringLiteral("frmDBTransition"));
    setWindowTitle(QStringLiteral("VAD Database Archive Utility"));
    auto* grid = new QGridLayout(this);
    int row = 0;

    txtSourceDb_ = named(new QLineEdit(this), "txtSourceDb");
    QToolButton* imgOpenDB =
        addFileRow(grid, row++, QStringLiteral("Current VAD Database:"), txtSourceDb_, "imgOpenDB");
    txtDestinationDB_ = named(new QLineEdit(this), "txtDestinationDB");
    for (QLineEdit* path : {txtSourceDb_, txtDestinationDB_})
        keepTextWhole(*path);
    // Label and field share a grid row, so the row number moves on only with the second widget.
    grid->addWidget(new QLabel(QStringLiteral("New VAD Database:"), this), row, 0);
    grid->addWidget(txtDestinationDB_, row++, 1);

    chkPriceData_ =
        named(new QCheckBox(QStringLiteral("Transfer Price Data into the New VAD Database"), this), "chkPriceData");
    grid->addWidget(chkPriceData_, row++, 0, 1, 3);
    cmbBase_ = named(new QComboBox(this), "cmbBase");
    cmbCurr_ = named(new QComboBox(this), "cmbCurr");
    // The order matters: the first two labels are placed by index beside their boxes and the third
    // takes a row of its own. chkPriceData_Click enables or greys the whole list.
    priceLabels_
        << new QLabel(QStringLiteral("Select Base Period Price to be Copied to the  New Database:"), this)
        << new QLabel(QStringLiteral("Select Current Period Price to be Copied to the New Database:"), this)
        << new QLabel(QStringLiteral("(Previous Period Price will be Copied to the New Database Automatically)"), this);
    grid->addWidget(priceLabels_[0], row, 0);
    grid->addWidget(cmbBase_, row++, 1);
    grid->addWidget(priceLabels_[1], row, 0);
    grid->addWidget(cmbCurr_, row++, 1);
    grid->addWidget(priceLabels_[2], row++, 0, 1, 3);

    chkIndexData_ =
        named(new QCheckBox(QStringLiteral("Transfer Index Data into the New VAD Database"), this), "chkIndexData");
    grid->addWidget(chkIndexData_, row++, 0, 1, 3);
    cmbIndex_ = named(new QComboBox(this), "cmbIndex");
    cmbNo_ = named(new QComboBox(this), "cmbNo");
    indexLabels_ << new QLabel(QStringLiteral("Select Index Start Period to be Copied to the New Database: "), this)
                 << new QLabel(QStringLiteral("Number of Periods : "), this);
    grid->addWidget(indexLabels_[0], row, 0);
    grid->addWidget(cmbIndex_, row++, 1);
    grid->addWidget(indexLabels_[1], row, 0);
    grid->addWidget(cmbNo_, row++, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(buttons, row, 0, 1, 3);

    // Form_Load.
    if (!setup.accessLoc.isEmpty() && !setup.cpiDb.isEmpty()) {
        // Both paths stay blank unless the folder and the file name are both set. The new name is
        // derived from the source path, so the source must be filled in first.
        txtSourceDb_->setText(DbFileNames::withTrailingSlash(setup.accessLoc) + setup.cpiDb);
        txtDestinationDB_->setText(DbFileNames::MakeNewDBName(txtSourceDb_->text()));
    }
    for (const QDate& month : setup.compiledMonths)
        cmbIndex_->addItem(dateToMonth(month));
    cmbIndex_->setCurrentIndex(cmbIndex_->count() - 1);
    // Called directly because activated fires only on a user's choice, not on setCurrentIndex.
    // With the last month selected, the count box offers just 1.
    cmbIndex_Click();
    for (const QDate& month : setup.priceMonths) {
        cmbBase_->addItem(dateToMonth(month));
        cmbCurr_->addItem(dateToMonth(month));
    }
    // When the stored month is not in the list, the base falls back to the first entry and the
    // current period to the last.
    selectText(cmbBase_, settingMonth(setup.baseDate), 0);
    selectText(cmbCurr_, settingMonth(setup.currDate), cmbCurr_->count() - 1);
    // The toggled handlers are not connected yet and do not run here; the fields are already
    // enabled, which matches checked boxes.
    chkPriceData_->setChecked(true);
    chkIndexData_->setChecked(true);

    connect(imgOpenDB, &QToolButton::clicked, this, &DatabaseArchiveDialog::imgOpenDB_Click);
    connect(chkPriceData_, &QCheckBox::toggled, this, &DatabaseArchiveDialog::chkPriceData_Click);
    connect(chkIndexData_, &QCheckBox::toggled, this, &DatabaseArchiveDialog::chkIndexData_Click);
    connect(cmbIndex_, &QComboBox::activated, this, &DatabaseArchiveDialog::cmbIndex_Click);
    connect(cmdOK, &QPushButton::clicked, this, &DatabaseArchiveDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

DatabaseArchiveDialog* DatabaseArchiveDialog::showArchive(const EngineContext& context, const ArchiveSetup& setup) {
    // Without compiled months no window opens and no box is shown; without price months the load
    // error box appears. Past these checks the month lists have at least one entry, which the
    // constructor's selections rely on. Callers must expect a null result.
    if (setup.compiledMonths.isEmpty())
        return nullptr;
    if (setup.priceMonths.isEmpty()) {
        showLoadError();
        return nullptr;
    }
    // Only one archive window stays open. The old one is deleted on close, and the pointer then
    // moves to the new window, so the old one's later destruction does not clear it.
    if (instance())
        instance()->close();
    auto* window = new DatabaseArchiveDialog(context, setup);
    instance() = window;
    showCentred(window);
    return window;
}

void DatabaseArchiveDialog::showLoadError() {
    UserPrompts::inform(QStringLiteral("The database is empty or encounters a critical error in performing "
                                       "this function. Operation can not continue."));
}

void DatabaseArchiveDialog::cmbIndex_Click() {
    cmbNo_->clear();
    // Counts the months from the selected start to the end of the list, so the chosen periods
    // cannot run past it. With 12 months and index 9 selected, 12 - 9 = 3, and the box offers 1 to
    // 3. No selection (-1) is treated as index 0.
    const int left = cmbIndex_->count() - qMax(0, cmbIndex_->currentIndex());
    for (int n = 1; n <= left; ++n)
        cmbNo_->addItem(QString::number(n));
    cmbNo_->setCurrentIndex(0);
}

void DatabaseArchiveDialog::chkPriceData_Click() {
    const bool on = chkPriceData_->isChecked();
    cmbBase_->setEnabled(on);
    cmbCurr_->setEnabled(on);
    for (QLabel* label : priceLabels_)
        label->setEnabled(on);
}

void DatabaseArchiveDialog::chkIndexData_Click() {
    const bool on = chkIndexData_->isChecked();
    cmbIndex_->setEnabled(on);
    cmbNo_->setEnabled(on);
    for (QLabel* label : indexLabels_)
        label->setEnabled(on);
}

void DatabaseArchiveDialog::imgOpenDB_Click() {
    // A successful pick replaces the destination too, including a name the user typed; otherwise
    // both fields stay as they are.
    if (pickDatabaseFile(this, txtSourceDb_))
        txtDestinationDB_->setText(DbFileNames::MakeNewDBName(txtSourceDb_->text()));
}

// Passes the window's choices to archiveDatabase and acts on the outcome. A bad path gets its text
// selected and the focus, so it can be typed over at once.
void DatabaseArchiveDialog::cmdOK_Click() {
    ArchiveRequest request;
    request.source = txtSourceDb_->text();
    request.destination = txtDestinationDB_->text();
    request.keepPrices = chkPriceData_->isChecked();
    // The months are read even when their check box is off; keepPrices and keepIndex carry that
    // choice in the request.
    request.base = monthToDate(cmbBase_->currentText());
    request.current = monthToDate(cmbCurr_->currentText());
    request.keepIndex = chkIndexData_->isChecked();
    request.indexStart = monthToDate(cmbIndex_->currentText());
    request.indexCount = cmbNo_->currentText().toInt();

    BoxPrompt prompt;
    // The default database is stored through this callback, so the archive code needs no access to
    // the settings itself.
    const auto storeDefault = [](const DefaultDatabase& d) { storeDefaultDatabase(SettingsStore::current(), d); };
    switch (archiveDatabase(request, prompt, context_, storeDefault)) {
    case ArchiveOutcome::BadSource:
        txtSourceDb_->selectAll();
        txtSourceDb_->setFocus();
        return;
    case ArchiveOutcome::BadDestination:
        txtDestinationDB_->selectAll();
        txtDestinationDB_->setFocus();
        return;
    case ArchiveOutcome::Archived: break;
    // On other outcomes the window stays open with its entries, so the user can change them and
    // press OK again.
    default: return;
    }
    // Both values are copied into locals before close(), because the window is set to delete
    // itself when closed. The request holds the field's raw text, so surrounding blanks are
    // trimmed here for the compaction.
    const QString destination = request.destination.trimmed();
    const QString workFolder = accessLoc_;
    close();
    try {
        DatabaseCompactor compactor(workFolder, prompt, context_.hostOrSilent());
        compactor.CompactAndRepairDatabase(destination);
    } catch (const AppError&) {
        // the archive is made; a compaction that cannot start is not reported
    }
}
