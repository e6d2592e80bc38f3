#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

// One outlet of an outlet sheet, checked and ready to write.
struct SheetOutlet {
    int sheetRow = 0;  // as the spreadsheet counts rows, from 1
    std::optional<int> estSN;
    QString id, name, areaCode, areaDesc, compilableArea;
    int status = 5;

    // Every outlet of an outlet sheet (rows 0 and 1 the banner and the column titles;
    // rows without ID or name skipped), or a refusal naming the first bad row.
    static QList<SheetOutlet> rowsOf(const QList<QVariantList>& inArr);
    // What a save writes of the outlet, by OutletSheetRead's columns (the sheet has no
    // district column: the compilable area goes into both).
    QVariantList values() const;
};

// What the outlet sheet written into the worksheet read of the stored outlets, by serial
// number. Its save writes over each stored outlet a row of the sheet names: one another
// window or user changed since is asked about instead of being put back unasked. Outlets
// the sheet adds or leaves out are no record of it: it adds the new ones and keeps the
// others as they are.
class OutletSheetRead {
public:
    OutletSheetRead() = default;
    // outlets: GetEst of every outlet, as the sheet was written from it.
    explicit OutletSheetRead(const QueryResult& outlets);

    // The records a save of the sheet's outlets writes over stored ones: those its user
    // changed in the sheet since the program wrote it.
    QList<RecordWrite> writes(const QList<SheetOutlet>& outlets) const;
    // The read once a save of the sheet's outlets has stored them.
    OutletSheetRead afterSaving(const QList<SheetOutlet>& outlets) const;

private:
    // Whether a stored outlet's row is as the program wrote it: no change of the user's,
    // which a save leaves as stored.
    bool asWritten(const SheetOutlet& o) const;

    QHash<int, QVariantList> read_;  // by serial number, by column
};
