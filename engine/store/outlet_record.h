#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The outlet record: the one state an engine object keeps between calls. The outlet
// window fills every property (with the editor's identity and the time of the change)
// and then saves it; Save stamps nothing itself.
class OutletRecord : public virtual EngineCore {
public:
    QString ID;         // EstID, the outlet ID users see
    QString Name;       // EstName
    QString SICcode;    // EstSICcode, weights area code
    QString SICDesc;    // EstSICdesc
    QString FirstName;  // contact name
    QString LastName;   // data collector
    QString Address1;   // Addr1
    QString Address2;   // Addr2
    QString Address3;   // Addr3
    int Status = 0;     // EstStatus; see setStatusText
    QString District;   // Dist
    QString Province;   // Prov
    QString ZipCode;
    QString Phone;
    QString CellPhone;
    QString Fax;
    QString Email;
    QString SampleGroup;  // 1 to 6, as text; empty stores no group
    QString WNO;
    QString Country;
    QString User;            // network user of the last editor
    QString User_Machine;    // computer of the last editor
    QString GeographicCode;  // region (compilable area)
    QDateTime Updated;       // time of the last change; invalid stores none

    // The status as the window's text field holds it: a text that is no whole number
    // fails with a type mismatch and leaves the status as it was.
    void setStatusText(const QString& text);
    QString statusText() const;

    // Writes the record: with EstCode (an outlet's serial number) over that outlet,
    // which must exist; without it as a new outlet. Returns the outlet's serial number.
    // Given the record as the window read it (recordWrite), an outlet changed since is
    // refused (ErrorNumber::ChangedSinceRead) and nothing is written.
    // Errors: source "Save, Entity".
    int Save(const QString& EstCode = {}, const RecordWrite* checked = nullptr) const;

    // The record as Save writes it over the stored outlet estSN, with what the window
    // read of it (readOf; none for an outlet it never read).
    RecordWrite recordWrite(int estSN, const std::optional<QVariantList>& read) const;
    // What a window read of an outlet, from row of an outlet search result (GetEst).
    static QVariantList readOf(const QueryResult& list, int row);

    // The tblEst columns the record holds, in table order (all but EstSN and EstNote).
    static const QStringList& columns();
    // A checked column's name for the user ("Outlet ID" for EstID), as a save's refusal
    // names it.
    static QString fieldName(const QString& column);

private:
    // The values of columns(), in their order.
    QVariantList values() const;
};

// The refusal when a serial number names no stored outlet.
AppError outletNotStored(int estSN);
