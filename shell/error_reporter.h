#pragma once

#include <QString>

// The one reporter of the errors that the screens trap: a line in the error log and a
// warning box. It never fails towards its caller.
namespace ErrorReporter {

// An operation its user stopped (ErrorNumber::Cancelled) is told in an information box, its
// description alone, and not logged.
void ShowAppError(int number, const QString& source, const QString& description, bool log = true);

// Appends one line to the log (empty path: the default log file). Throws AppError when
// the line cannot be written.
void WriteErrorLog(int number, const QString& description, const QString& path, const QString& source,
                   const QString& kind);

// The default log file: "log/ErrorLog.txt" in the per-user data folder.
QString DefaultLogFile();
// The texts of the box and of the log line, as shown and written. The line ends with the
// error's number and its description on one line: "...: ZUV Avavuzuzuze, Error, in
// component: mnuItemWeight, MDIppi; error 3704: Operation is not allowed ...".
QString ErrorBoxText(int number, const QString& source, const QString& description);
QString ErrorLogLine(int number, const QString& description, const QString& source, const QString& kind);

}  // namespace ErrorReporter
