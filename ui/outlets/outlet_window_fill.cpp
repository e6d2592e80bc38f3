// Showing a stored outlet in an outlet window: read anew by its serial number, or taken
// from an outlet search result the caller holds.
#include "engine/store/engine_part.h"
#include "engine/store/outlet_record.h"
#include "engine/store/outlet_search.h"
#include "engine/store/reference_lists.h"
#include "platform/core/app_error.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "ui/outlets/outlet_fields.h"
#include "ui/outlets/outlet_window.h"
#include "ui/shared/main_frame.h"

#include <QComboBox>
#include <QLineEdit>
#include <optional>

void OutletWindow::LoadEst(EngineContext& context, MainFrame& frame, int estSN) {
    const QueryResult found =
        EnginePart<OutletSearch>(context).GetEst(OutletSearch::BySerialNumber, QString::number(estSN));
    if (found.isEmpty())
        return;
    if (OutletWindow* window = inFrontOrNew(context, frame))
        window->loadStored(found);
}

void OutletWindow::LoadEstFromList(EngineContext& context, MainFrame& frame, int row, const QueryResult& list) {
    if (list.isEmpty())
        return;
    // The grid's row 1 shows the list's first record; the spare row after the last
    // record names no outlet.
    const int record = row - 1;
    if (record < 0 || record >= list.rowCount() || list.value(record, QStringLiteral("EstSN")).toString().isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please select an outlet that you want to edit."));
        return;
    }
    OutletWindow* window = nullptr;
    try {
        window = inFrontOrNew(context, frame);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), e.source(), e.description());
    }
    if (!window)
        return;
    window->fillFromRecord(list, record);
    window->showStoredState();
}

OutletWindow* OutletWindow::inFrontOrNew(EngineContext& context, MainFrame& frame) {
    if (auto* window = qobject_cast<OutletWindow*>(frame.activeChild()))
        return window;
    // Without countries no window opens, and another kind of window stays in front.
    return AddEstNew(context, frame);
}

void OutletWindow::loadStored(const QueryResult& found) {
    setAreaList(AreaRow::rowsOf(EnginePart<ReferenceLists>(context()).GetArea()));
    fillFromRecord(found, 0);
    showStoredState();
}

void OutletWindow::fillFromRecord(const QueryResult& list, int row) {
    // A field stored as Null shows what a new window shows for it, so that nothing of
    // an outlet shown before stays behind to be saved into this one.
    const auto stored = [&](const char* field) -> std::optional<QString> {
        const QVariant value = list.value(row, QString::fromLatin1(field));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        return value.toString();
    };
    const std::pair<QLineEdit*, const char*> before[] = {
        {estId_, "EstID"},
        {estSN_, "EstSN"},
        {estName_, "EstName"},
    };
    for (const auto& [box, field] : before)
        box->setText(stored(field).value_or(QString()));
    area_->setEditText(stored("EstSICcode").value_or(areaDefault()));
    const std::pair<QLineEdit*, const char*> texts[] = {
        {areaDesc_, "EstSICdesc"},
        {contactName_, "FirstName"},
        {collectorName_, "LastName"},
        {address1_, "Addr1"},
        {address2_, "Addr2"},
        {address3_, "Addr3"},
        {district_, "Dist"},
        {province_, "Prov"},
        {zipCode_, "ZipCode"},
        {phone_, "Phone"},
        {compilableArea_, "GeographicCode"},
        {collectorPhone_, "CellPhone"},
        {fax_, "Fax"},
        {collectorEmail_, "Email"},
    };
    for (const auto& [box, field] : texts)
        box->setText(stored(field).value_or(QString()));
    setStatusPosition(StatusPositionOfCode(list.value(row, QStringLiteral("EstStatus"))));
    country_->setText(stored("Country").value_or(countryDefault()));
    sampleGroup_->setEditText(stored("SampleGroup").value_or(QStringLiteral("1")));
    read_ = OutletRecord::readOf(list, row);
}
