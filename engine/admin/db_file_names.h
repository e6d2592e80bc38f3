#pragma once

#include <QString>

// Names and paths of the database files the administration works on.
namespace DbFileNames {

// The extension every rule on database file names tests, case-sensitive.
inline const QString Extension = QStringLiteral(".db3");

// True when both texts name the same file, compared as real paths (links, "..", a
// relative form): a file that does not exist yet compares by its real folder.
bool samePath(const QString& a, const QString& b);

// A bare file name resolved in the data folder; a path stays as it is.
QString inFolder(const QString& nameOrPath, const QString& folder);

// The folder ending in "/", trimmed.
QString withTrailingSlash(const QString& folder);

// The compaction's work and backup names: the file name in capitals with its last
// three characters replaced ("RIV_Avuruva.db3" and "NEW" give "RIV_AVURUVA.NEW").
QString workFileName(const QString& databaseFileName, const QString& suffix);

// The archive's default destination: folder, the name up to its first ".db3", "_new",
// ".db3"; empty when the path has no folder or its name no ".db3".
QString MakeNewDBName(const QString& sourcePath);

// The refusal of the file pickers for a chosen path; empty when the file may be used.
QString pickerRefusal(const QString& path);

}  // namespace DbFileNames
