#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

// One outlet of GetEstIDCode by its fields, as stored.
struct OutletIdRow {
    QVariant EstID, EstName;

    // The outlets of a GetEstIDCode list in its order; none when Empty.
    static QList<OutletIdRow> rowsOf(const QueryResult& ids);
};

// Writes of the outlet register besides the record's own save: the outlet worksheet,
// the outlet-ID list and check, deleting and cloning an outlet.
class OutletStore : public virtual EngineCore {
public:
    // Saves the outlets of an outlet sheet, inArr[row][column]: rows 0 and 1 are the
    // banner and the column titles; from row 2: serial number (empty for a new outlet),
    // ID, name, area code, area description, compilable area, status (empty or 0: 5; a
    // fraction rounded to the nearest whole number, halves to even).
    // Rows without ID or name are skipped. The whole sheet is checked before anything is
    // written and then saved in one transaction: a bad row leaves the register as it was.
    // checked: the records asked about before the save (OutletSheetRead::writes), the
    // stored outlets the user changed in a sheet the program wrote: those are written, the
    // sheet's other stored outlets left as stored; an outlet changed since is refused and
    // nothing is written.
    // added: the serial numbers the new outlets were stored under, by sheet row (as the
    // spreadsheet counts rows, from 1), for the sheet to show them: a second save of the
    // sheet then writes over those outlets instead of adding them again.
    bool SaveOutlet(const QList<QVariantList>& inArr, const QList<RecordWrite>* checked = nullptr,
                    QHash<int, int>* added = nullptr) const;

    // Every outlet's ID and name (fields EstID, EstName) in the order of the IDs;
    // False with arrCode untouched when there is no outlet.
    bool GetEstIDCode(QueryResult& arrCode) const;

    // True when an outlet with this ID is stored (letter case does not count).
    bool CheckOutletID(const QString& KeyWord) const;

    // Deletes the outlet's own row only: its weights, basket, prices and stored results
    // stay where they are.
    bool DelEst(const QString& EstCode) const;

    // A new outlet copied from intEstSN with its outlet weights, products and product
    // weights (not its prices), all in one transaction. An outlet that is not stored is
    // refused.
    bool CloneEst(int intEstSN) const;
};
