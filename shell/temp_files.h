#pragma once

#include <QString>
#include <functional>

// The program's own folder for temporary workbooks, pages and print files, and the
// names it hands out there.
namespace TempFiles {

// The folder, ending in "/": "VAD" in the user's runtime folder (the cache folder when
// the system names none), made on first use with mode 0700. It must be a folder, not a
// link, of the process's own user, with no rights for anyone else; otherwise AppError
// (file access) names it and says why it cannot be used. Nothing is written elsewhere.
QString TempFolder();
// The path of a file with a fixed name in TempFolder(): the
// one way to name such a file. A link, a plain file that has other names as well, or any
// other thing that is no plain file standing at that name is removed first, so the
// writer never writes through to another file. Throws AppError as TempFolder().
QString TempFilePath(const QString& name);
// The folder a printout's PDF goes to, one that lasts (the runtime folder is emptied at
// logout): the user's documents folder where it stands, else the home folder; with a
// final "/".
QString PrintFolder();
// The path of a printout's PDF of a fixed name in PrintFolder(), what stands at that name
// checked as TempFilePath checks it. Throws AppError when something that is no plain file
// stands there and cannot be removed.
QString PrintFilePath(const QString& name);
// The folder a page the user keeps goes to ("test.html"), with a final "/": the program's
// own folder when it may be written there (not one of the system's program folders),
// else PrintFolder().
QString PageFolderFor(const QString& programDir);
// The path of such a page of a fixed name in the running program's PageFolderFor(), what
// stands at that name checked as TempFilePath checks it.
QString PageFilePath(const QString& name);
// Makes TempFolder() where it is missing, for the user alone; false when it cannot be made.
bool MakeTempFolder();
// A new file in TempFolder() with that extension, created empty (mode 0600) under an
// unpredictable name no file bore; its path, or empty on failure.
QString GetTempFileNameText(const QString& extension, const QString& unused = {});
// Creates an empty file named folder + the first three characters of prefix + a
// hexadecimal number + ".tmp" that did not exist, and returns its path (empty on
// failure). number 0 lets the system choose; otherwise that number is used.
QString CreateUniqueTempFile(const QString& folder, const QString& prefix, unsigned number = 0);
// Tests: the number the system would choose (null restores the random source).
void setTempNumberSource(std::function<unsigned()> source);
// The prefix of temporary names ("~X0" at first).
QString TempNamePrefix();

// Deletes the program's own temporary workbooks left in TempFolder(); nothing else.
void DeleteTempWorkbooks();

}  // namespace TempFiles
