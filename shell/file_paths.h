#pragma once

#include <QString>

// Small services for file names and paths. None of them reports to the error reporter;
// each answers with its own fallback value.
namespace FilePaths {

// True when a file of that name can be opened for reading. The path is trimmed, freed
// of one pair of surrounding double quotes and of one final "/". Folders give False.
bool FileExists(const QString& path);
// Why the file at path cannot be read, in the system's words; empty when it can. The
// file is not opened for the answer.
QString WhyUnreadable(const QString& path);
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

QString TrimAtNul(const QString& text);
// The file name of a path that names a ".db3" file (exact case); empty otherwise.
QString GetMdbFileName(const QString& path);

// The name by the version table of the Windows releases; on Linux there is none, so
// the running system gives "Unknown Windows Version".
QString WindowsVersionName(int major, int minor, bool ntPlatform);
QString GetWindowsVersionName();

}  // namespace FilePaths
