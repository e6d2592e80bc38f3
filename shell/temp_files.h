#pragma once

#include <QString>
#include <functional>

// The program's own folder for temporary workbooks, pages and print files, and the
// names it hands out there.
namespace TempFiles {

// The folder, ending in "/" (under the system's temporary folder, one per user).
QString TempFolder();
// Makes TempFolder() where it is missing, for the user alone; false when it cannot be made.
bool MakeTempFolder();
// A new file name in TempFolder() with that extension that no file bears yet; the file
// is not created. Empty on failure.
QString GetTempFileNameText(const QString& extension, const QString& unused = {});
// Creates an empty file named folder + the first three characters of prefix + a
// hexadecimal number + ".tmp" that did not exist, and returns its path (empty on
// failure). number 0 lets the system choose; otherwise that number is used.
QString CreateUniqueTempFile(const QString& folder, const QString& prefix, unsigned number = 0);
// Tests: the number the system would choose (null restores the clock).
void setTempNumberSource(std::function<unsigned()> source);
// The prefix of temporary names ("~X0" at first).
QString TempNamePrefix();

// Deletes the program's own temporary workbooks left in TempFolder(); nothing else.
void DeleteTempWorkbooks();

}  // namespace TempFiles
