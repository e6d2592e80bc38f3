#pragma once

#include "engine/queries/worksheet_prompt.h"
#include "engine/store/engine_core.h"

// The classification tables in workbooks: a table exported for the user, and the
// user-defined classification (tblUserDef) imported from a worksheet of the user's.
class ClassificationWorkbooks : public virtual EngineCore {
public:
    // Writes one table into a new workbook in the program's temporary folder, for the
    // user to open: its path. "ISIC" (tblISIC: code, an empty column, description),
    // "CPC" (tblCPC in ID order), "tblCountryVCode" (the variety codes: code,
    // description, parent; sheet "Variety List"), any other name N the table "tbl" + N
    // with code, digit and description (sheet "N Classification"); every one but the
    // variety codes headed "Code", "Digit", "Description", as ImportClass reads them. An
    // empty name or a table without rows writes nothing: an empty path. A failed read or
    // write is raised ("ExportClass, ZOREngine").
    QString ExportClass(const QString& strTableName) const;

    // Replaces tblUserDef by the rows of a worksheet of the workbook strFilename, which
    // the user chooses through the prompt. Header "Code", "Digit", "Description" in A1
    // to C1 (any letter case) and nothing right of column C, else nothing is stored. The
    // workbook is only read. Every outcome is told through the host; nothing is raised.
    void ImportClass(const QString& strFilename, WorksheetPrompt& prompt) const;
};

// The texts the import shows.
namespace ImportClassText {
inline const QString Revise =
    QStringLiteral("Worksheet contains more than 3 data columns, Please revise and import again");
inline const QString Created = QStringLiteral("User Defined Product Classification System is successfully created!");
inline const QString SaveFailed = QStringLiteral("Error in saving the user defined table");
}  // namespace ImportClassText
