/*
 * Gathers a source file, a destination file and a table name, and passes them to
 * TableUpdate::runUpdate when OK is pressed. showUpdate keeps a single window through a guarded
 * static pointer, and the constructor fills the fields before it connects the buttons. The picker
 * buttons write only into the boxes, so what runs is whatever the boxes hold at the click.
 */
#include "ui/admin/table_update_dialog.h"

#include "engine/admin/db_file_names.h"
#include "engine/admin/table_update.h"
#include "ui/admin/admin_window.h"
#include "ui/admin/box_prompt.h"
#include "ui/admin/db_file_picker.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/whole_text_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// A QPointer turns null when the window is destroyed, so a later showUpdate builds a new one
// instead of touching a dead pointer.
QPointer<TableUpdateDialog>& instance() {
    static QPointer<TableUpdateDialog> window;
    return window;
}

}  // namespace

// The host is kept by reference and must outlive the dialog; the data folder is copied.
TableUpdateDialog::TableUpdateDialog(const QString& dataFolder, const QString& workingDbName, EngineHost& host,
                                     QWidget* parent)
    : QDialog(parent), dataFolder_(dataFolder), host_(host) {
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Database Table Update"));
    auto* grid = new QGridLayout(this);

    txtSourceDb_ = named(new QLineEdit(this), "txtSourceDb");
    QToolButton* imgOpenDB = addFileRow(grid, 0, QStringLiteral("Source Database:"), txtSourceDb_, "imgOpenDB");
    txtDesDB_ = named(new QLineEdit(this), "txtDesDB");
    for (QLineEdit* path : {txtSourceDb_, txtDesDB_})
        keepTextWhole(*path);
    QToolButton* image1 = addFileRow(grid, 1, QStringLiteral("Destination Database:"), txtDesDB_, "Image1");

    cmbTable_ = named(new QComboBox(this), "cmbTable");
    grid->addWidget(new QLabel(QStringLiteral("Destination Table Name:"), this), 2, 0);
    grid->addWidget(cmbTable_, 2, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The roles only place the buttons here: the box's accepted() and rejected() are not
    // connected, so OK leaves the dialog open for another update.
    QPushButton* cmdOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cmdCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(buttons, 3, 0, 1, 3);

    // Form_Load.
    txtSourceDb_->setText(DbFileNames::withTrailingSlash(dataFolder) + QStringLiteral("system_cpi.db3"));
    txtDesDB_->setText(workingDbName);
    cmbTable_->addItems(TableUpdate::tableNames());
    cmbTable_->setCurrentIndex(0);

    connect(imgOpenDB, &QToolButton::clicked, this, [this] { pickDatabaseFile(this, txtSourceDb_); });
    connect(image1, &QToolButton::clicked, this, [this] { pickDatabaseFile(this, txtDesDB_); });
    connect(cmdOK, &QPushButton::clicked, this, &TableUpdateDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

TableUpdateDialog* TableUpdateDialog::showUpdate(const QString& dataFolder, const QString& workingDbName,
                                                 EngineHost& host) {
    // With a window already open the arguments are not used: it keeps the folder, host and box
    // texts it has.
    if (instance()) {
        instance()->raise();
        instance()->activateWindow();
        return instance();
    }
    auto* window = new TableUpdateDialog(dataFolder, workingDbName, host);
    instance() = window;
    showCentred(window);
    return window;
}

void TableUpdateDialog::cmdOK_Click() {
    BoxPrompt prompt;
    TableUpdate::runUpdate(txtSourceDb_->text(), txtDesDB_->text(), cmbTable_->currentText(), dataFolder_, prompt,
                           &host_);
}
