#pragma once

#include "engine/store/engine_core.h"

#include <QList>

// One row of the classification's ten-field layout (GetCPI at level 0, GetCPIByCode) by
// its fields, as stored.
struct ClassificationEntry {
    QVariant ID, OCode, Digit, OTitle, ONote, CCode, CTitle, CNote, SPD, STitle;

    // The rows of a ten-field result in order; none when Empty.
    static QList<ClassificationEntry> rowsOf(const QueryResult& rows);
};

// A product code and description as a picked description gives them.
struct ClassificationPick {
    QString code;
    QString desc;
};

// One row of GetSIC by its fields, as stored.
struct IndustryCode {
    QVariant code1, code, description;

    static QList<IndustryCode> rowsOf(const QueryResult& rows);
};

// The global product classification (tblICPSPD) and the industry classification
// (tblISIC). Rows come in stored order (by ID): every node before the nodes below it,
// the level-7 descriptions of a level-6 node right after it.
class ClassificationQueries : public virtual EngineCore {
public:
    // The code pickers' contexts in which a search text is used.
    enum SelectMode { PickerSearch = 7, VarietyPicker = 8, ProductGridPicker = 9 };

    // The classification, whole, by level or searched:
    // - strSearch: "all" (any case) means no search; any other text is a search when
    //   selectMode (the picker context, gSelectMode) is 7, 8 or 9: by code when its first
    //   two characters read as a number (codes beginning with it), else by word in the
    //   titles and notes (any case). Wildcards typed keep their meaning.
    // - strProdDef: the code system; every call reads tblICPSPD.
    // - DigitLevel 0 (or outside 1..7): every level, 10 fields ID, OCode, Digit, OTitle,
    //   ONote, CCode, CTitle, CNote, SPD, STitle. 1..6: 4 fields OCode, Ccode, Digit,
    //   OTitle (trimmed), that level alone or, with mixLevel, every level up to it.
    //   7: the SPD list (see ConvertoSPDFormat) of every level (mixLevel) or of the
    //   product codes alone.
    // A search at level 0 or 7 that finds one description returns its node with all
    // the node's descriptions and one spare empty row. Empty when nothing is found.
    QueryResult GetCPI(const QString& strSearch = {}, const QString& strProdDef = {}, int DigitLevel = 0,
                       bool mixLevel = false, int selectMode = 0) const;

    // The first node whose code begins with strSearch (trimmed) and every row below
    // it, in the 10-field layout; Empty when no code begins so. A database error is
    // raised ("GetCPIByCode, ZOREngine").
    QueryResult GetCPIByCode(const QString& strSearch = {}) const;

    // The product a description gives, by the ID of its entry: the code of its own
    // level-6 node (the entry itself for a level-6 entry, else the nearest one before it in
    // stored order), "_" and its SPD code; the node's title, "/" and its SPD title. Never
    // built from the rows a list shows above it: a search lists descriptions under other
    // nodes. Empty when the ID names no description or no level-6 node stands before it.
    ClassificationPick productOfEntry(const QVariant& id) const;

    // code1, code, description of tblISIC: all rows ("all" in any case) or those whose
    // description contains the text. Empty when none.
    QueryResult GetSIC(const QString& strSearch) const;

private:
    // The SPD list: code, COICOP code, level, title; every structured description
    // becomes a level-7 entry coded <level-6 code>_<SPD code>, the form of a product
    // code. With mixLevel False only the level-7 entries.
    QueryResult ConvertoSPDFormat(const QueryResult& rows, bool mixLevel) const;
    // The node of the single description found, with all its descriptions.
    QueryResult singleHitBlock(const QVariant& id) const;
};
