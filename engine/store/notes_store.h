#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QDate>
#include <QString>
#include <QVector>

// Free-text notes kept in the row they describe: kind 1 an outlet (tblEst.EstNote),
// 2 a product or variety of an outlet (tblProd.ProdNote), 3 one price observation
// (tblPrice.Value2_Flag). A Null and an empty note both mean no note. Writing a note
// never adds a row.
class NotesStore : public virtual EngineCore {
public:
    enum NoteKind { OutletNote = 1, ProductNote = 2, PriceNote = 3 };

    // True with the note in iNotes (empty when there is none or the row is not stored).
    // ProdCode is needed for kinds 2 and 3, iDate (the first day of the month) for 3.
    bool GetNotes(int tblCode, int EstSN, QString& iNotes, const QString& ProdCode = {}, const QDate& iDate = {}) const;

    // Writes the note into its row, which must be stored. Given the record as the editor
    // read it (noteWrite), a note changed since is refused (ErrorNumber::ChangedSinceRead)
    // and nothing is written.
    bool SaveNotes(int tblCode, int EstSN, const QString& iNotes, const QString& ProdCode = {}, const QDate& iDate = {},
                   const RecordWrite* checked = nullptr) const;
    // The record SaveNotes writes of a note, with the note as it was read (GetNotes), and
    // the outlet and code it stands under. Its label names the outlet by outletID, as the
    // outlet's windows do, when given.
    static RecordWrite noteWrite(int tblCode, int EstSN, const QString& iNotes, const QString& read,
                                 const QString& ProdCode = {}, const QDate& iDate = {}, const QString& outletID = {});

    // Kind 2: False when the outlet is not active (status 5) or has no product; else
    // True with one flag per product and variety, in the order of the outlet's product
    // list (Group, then Code), set where the row has a note that is not blank.
    // Kind 1: whether the outlet is stored; blnNotes is not touched.
    bool IsNotesExist(int tblCode, int intEstSN, QVector<bool>& blnNotes, const QString& ProdCode = {}) const;
};
