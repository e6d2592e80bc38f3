// The outlet window's commands and the handlers of its three lists.
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_record.h"
#include "engine/store/outlet_search.h"
#include "engine/store/outlet_store.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "ui/outlets/outlet_deletion.h"
#include "ui/outlets/outlet_fields.h"
#include "ui/outlets/outlet_id_picker.h"
#include "ui/outlets/outlet_window.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

// Carries out the outlet window's commands: saving, deleting, reloading, adding and closing,
// moving on to products, and reacting to the lists. Much depends on estSN_: empty, the outlet is
// not stored yet; filled, it holds the serial number the engine knows it by. read_ keeps the
// stored values this window last read or wrote, and a save hands them over so that a record
// changed meanwhile is noticed. changed_ and the Save button mark unsaved edits, and
// showStoredState resets both after a save or a load. Engine failures arrive as AppError and
// become messages in the handlers.
bool OutletWindow::cmdSaveEst_Click() {
    // A stored outlet its user did not change is neither written nor asked about.
    if (!changed_ && !estSN_->text().trimmed().isEmpty())
        return true;
    if (!HasRequiredFields())
        return false;
    // The group is parsed before the engine is touched, so a text that is no whole number ends the
    // save with the cursor in that box and nothing written.
    const std::optional<int> group = wholeNumber(sampleGroup_->currentText());
    if (!group) {
        UserPrompts::inform(
            QStringLiteral("Outlet group must be a whole number, Please provide outlet group information"));
        sampleGroup_->setFocus();
        return false;
    }
    try {
        EnginePart<OutletRecord> engine(context());
        const EngineHost& host = context().hostOrSilent();
        engine.ID = estId_->text().trimmed();
        engine.Name = estName_->text().trimmed();
        engine.SICcode = area_->currentText().trimmed();
        engine.SICDesc = areaDesc_->text().trimmed();
        engine.FirstName = contactName_->text().trimmed();
        engine.LastName = collectorName_->text().trimmed();
        engine.Address1 = address1_->text().trimmed();
        engine.Address2 = address2_->text().trimmed();
        engine.Address3 = address3_->text().trimmed();
        engine.District = district_->text().trimmed();
        engine.Province = province_->text().trimmed();
        engine.ZipCode = zipCode_->text().trimmed();
        engine.Phone = phone_->text().trimmed();
        engine.CellPhone = collectorPhone_->text().trimmed();
        engine.Fax = fax_->text().trimmed();
        engine.Email = collectorEmail_->text().trimmed();
        // The country and the compilable area are stored as they stand.
        engine.Country = country_->text();
        engine.GeographicCode = compilableArea_->text();
        engine.Status = StatusCodeOfPosition(statusPosition());
        engine.SampleGroup = QString::number(*group);
        engine.WNO = QString();
        engine.Updated = QDateTime::currentDateTime();
        engine.User = host.userName();
        engine.User_Machine = host.machineName();
        // A stored outlet is saved only over what this window read of it.
        const QString stored = estSN_->text().trimmed();
        // The list stays empty for a new outlet, which has no stored record to compare with; Save
        // then gets a null pointer in place of the values read.
        QList<RecordWrite> writes;
        if (!stored.isEmpty())
            writes << engine.recordWrite(requireWholeNumber(stored, QStringLiteral("outlet serial number")), read_);
        // ShowStored gives up the edits, as cmdRefresh_Click loads the stored record over them.
        // Like KeepEditing it returns false, so that cmdContinue_Click does not go on as if the
        // outlet had been saved.
        switch (checkBeforeSaving(writes)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: cmdRefresh_Click(); return false;
        case BeforeSaving::KeepEditing: return false;
        }
        const int estSN = engine.Save(stored, writes.isEmpty() ? nullptr : &writes.first());
        // A new outlet gets its serial number only here. With the number in the box, the next save
        // treats the outlet as stored.
        estSN_->setText(QString::number(estSN));
        // The values just written become the ones last read; otherwise the next save from this
        // window would be compared with values it had itself replaced.
        read_ = engine.recordWrite(estSN, {}).values;
    } catch (const AppError& e) {
        // A record changed since it was read is told in the error's own words, other errors go
        // through reportError. In both cases changed_ is left alone, so the edits still count as
        // unsaved.
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            reportError(e, QStringLiteral("cmdSaveEst_Click"));
        return false;
    }
    createFrame_->setTitle(QStringLiteral("Outlet ID ") + estId_->text() + QStringLiteral(" has been ") +
                           QStringLiteral(" sucessfully saved "));
    infoFrame_->setTitle(QString());
    showStoredState();
    return true;
}

// Puts the window into the state of a stored outlet without unsaved edits. Its callers fill the
// boxes first, so clearing changed_ here also drops any mark the filling may have left. Buttons
// and menu items are switched in pairs to keep both ways to a command alike, and buildMenus must
// have set the menu pointers before.
void OutletWindow::showStoredState() {
    setWindowTitle(QStringLiteral("Outlet:") + estId_->text());
    save_->setEnabled(false);
    saveItem_->setEnabled(false);
    product_->setEnabled(true);
    editMenu_->menuAction()->setEnabled(true);
    delete_->setEnabled(true);
    deleteItem_->setEnabled(true);
    refresh_->setEnabled(true);
    refreshItem_->setEnabled(true);
    changed_ = false;
}

void OutletWindow::cmdDelEst_Click() {
    // The texts are copied before the deletion, which closes this window too, so that the messages
    // afterwards do not depend on its boxes.
    const QString id = estId_->text();
    const QString estSN = estSN_->text();
    const QMessageBox::StandardButton answer =
        UserPrompts::show(DeleteOutletQuestion(context(), id, estName_->text(), estSN));
    if (answer != QMessageBox::Yes)
        return;
    // The windows showing the outlet close with it, this one too; once this one closed,
    // the window then in front is refreshed: another outlet window reloads its outlet, the
    // outlet search window repeats its search.
    afterClose_ = AfterClose::WindowInFront;
    // The guard puts the usual setting back on every way out, also when DeleteOutlet throws, so
    // the special one holds only for closings during this call.
    const auto back = qScopeGuard([this] { afterClose_ = AfterClose::SearchWindow; });
    try {
        if (DeleteOutlet(context(), estSN))
            createFrame_->setTitle(QStringLiteral("Outlet ID: ") + id +
                                   QStringLiteral(" has been deleted from the database!"));
    } catch (const AppError& e) {
        UserPrompts::inform(
            SaveClash::failedSaveText(QStringLiteral("Error, ") + estSN + QStringLiteral("was not deleted. "), e));
    }
}

void OutletWindow::cmdRefresh_Click() {
    EngineContext& context = this->context();
    // The name is taken before closeWindow, like the references to the context and the frame, so
    // that the steps after it need nothing from this window.
    const QString name = objectName();
    try {
        const QString estSN = estSN_->text().trimmed();
        if (!estSN.isEmpty()) {
            const QueryResult found = EnginePart<OutletSearch>(context).GetEst(OutletSearch::BySerialNumber, estSN);
            // When the record is no longer found, the window keeps showing what it has.
            if (!found.isEmpty())
                loadStored(found);
            return;
        }
        // A new outlet: a fresh window in its place; one kept (its question cancelled)
        // stays as it is, and nothing opens over it.
        MainFrame& frame = frame_;
        if (closeWindow())
            AddEstNew(context, frame);
    } catch (const AppError& e) {
        // Closed, this window may be gone once the new one's reading turned the event loop.
        reportErrorOf(name, e, QStringLiteral("cmdRefresh_Click"));
    }
}

void OutletWindow::cmdAdd_Click() {
    try {
        AddEstNew(context(), frame_);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdAdd_Click"));
    }
}

void OutletWindow::cmdCancel_Click() {
    // The state of the Save button, not changed_, decides whether to ask. No goes straight on to
    // closeWindow without a save.
    if (save_->isEnabled()) {
        const QMessageBox::StandardButton answer =
            UserPrompts::show({QMessageBox::NoIcon,
                               {},
                               QStringLiteral("The Outlet data has been changed. \nDo you want to save before exit?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes)
            cmdSaveEst_Click();
    }
    // The close question follows while edits are still unsaved.
    closeWindow();
}

void OutletWindow::cmdContinue_Click() {
    if (estId_->text().isEmpty())
        return;
    // An outlet without a serial number is saved first. The box is read again afterwards because
    // the save fills it: stored as 12, a new outlet's box goes from empty to "12", and 12 is what
    // the product command gets. A refused or failed save ends the command here.
    if (estSN_->text().isEmpty() && (!cmdSaveEst_Click() || estSN_->text().isEmpty()))
        return;
    try {
        Commands::run(CommandId::LoadProduct,
                      {wholeNumber(estSN_->text()).value_or(0), estName_->text(), estId_->text(), {}});
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdContinue_Click"));
    }
}

void OutletWindow::cmdNotes_Click() {
    try {
        Commands::run(CommandId::OpenNotesEditor, NoteKind::Outlet);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdNotes_Click"));
    }
}

void OutletWindow::cmdAddArea_Click() {
    // Opening the area list is no edit of the outlet: Save stays as it was.
    for (QPushButton* b : {refresh_, new_})
        b->setEnabled(true);
    try {
        Commands::run(CommandId::LoadArea);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdAddArea_Click"));
    }
}

void OutletWindow::cmdOutletUpload_Click() {
    try {
        Commands::run(CommandId::OutletUpload);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdOutletUpload_Click"));
    }
}

void OutletWindow::cmdGetEstCode_Click() {
    try {
        QueryResult ids;
        if (!EnginePart<OutletStore>(context()).GetEstIDCode(ids)) {
            const QMessageBox::StandardButton answer =
                UserPrompts::show({QMessageBox::NoIcon,
                                   {},
                                   QStringLiteral("No outlet record is found in this database.\nDo you want the "
                                                  "program to generate an outlet ID for you?"),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                   QMessageBox::No});
            // Only Yes writes a first ID; No and Cancel leave both boxes as they were. Nothing is
            // stored yet, that takes a later save.
            if (answer == QMessageBox::Yes) {
                estId_->setText(QStringLiteral("S0001"));
                estName_->setText(QStringLiteral("Enter an outlet name for S0001"));
            }
            return;
        }
        const QString picked = OutletIdPicker::pick(ids, this);
        // Without a pick the ID and the name stay; with one, a request to enter a name replaces
        // the name shown before.
        if (picked.isEmpty())
            return;
        estId_->setText(picked);
        estName_->setText(QStringLiteral("Enter an outlet name here"));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdGetEstCode"));
    }
}

void OutletWindow::cmbArea_Click(int index) {
    MarkChanged();
    // An index outside areaList_, such as the -1 Qt uses for no selection, keeps the description
    // as it is, while the compilable area still follows the text of the box.
    if (index >= 0 && index < areaList_.size())
        areaDesc_->setText(areaList_.at(index).AreaDesc.toString());
    compilableArea_->setText(area_->currentText());
    for (QPushButton* b : {save_, new_, refresh_})
        b->setEnabled(true);
}

void OutletWindow::cmbStatus_Click() { MarkChanged(); }

// Picking a group counts as an edit, whereas cmbSample_Change alone only brings the label up to
// date.
void OutletWindow::cmbSample_Click() {
    MarkChanged();
    cmbSample_Change();
}

void OutletWindow::cmbSample_Change() { groupLabel_->setText(SampleGroupLabel(sampleGroup_->currentText())); }
