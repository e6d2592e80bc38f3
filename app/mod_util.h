#pragma once

#include "platform/core/identity.h"

#include <QDate>
#include <QString>
#include <functional>

// Small services for files, the system and month arithmetic. None of them reports to
// the error reporter; each answers with its own fallback value.
namespace modUtil {

using ::CurrentMachineName;
using ::GetNetworkUserName;

// True when a file of that name can be opened for reading. The path is trimmed, freed
// of one pair of surrounding double quotes and of one final "/". Folders give False.
bool FileExists(const QString& path);
QString StripQuotes(const QString& text);

// The per-user folder of the program's writable files (its log), without a final "/";
// empty when the system names none.
QString GetProgramFilesFolder();
// Linux has no Windows or System folder: the root folder and the system library folder
// stand for them, each ending in "/".
QString GetWindowsOrSystemFolder(bool systemFolder);

// Up to and including the last "/"; empty when there is none.
QString GetFolderOfPath(const QString& path);
// Characters at the end of the text that are not decimal digits.
int CountTrailingNonDigits(const QString& text);

QDate FirstDayOfPreviousMonth(const QDate& date);
QDate FirstDayOfNextMonth(const QDate& date);

// The program's own folder for temporary workbooks, ending in "/" (under the system's
// temporary folder, one per user).
QString TempFolder();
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

QString TrimAtNul(const QString& text);
// The file name of a path that names a ".db3" file (exact case); empty otherwise.
QString GetMdbFileName(const QString& path);

// The name by the version table of the Windows releases; on Linux there is none, so
// the running system gives "Unknown Windows Version".
QString WindowsVersionName(int major, int minor, bool ntPlatform);
QString GetWindowsVersionName();

// Deletes the program's own temporary workbooks left in TempFolder(); nothing else.
void DeleteTempWorkbooks();
// No window procedure is ever saved: nothing to restore.
void RestoreWindowProc();

}  // namespace modUtil
