#pragma once

#include <QString>

// The empty template in the data folder that new database files are copied from.
inline const QString TemplateDatabaseName = QStringLiteral("system_cpi.db3");

// Copies the template of the data folder to target, a name where nothing stands: an
// existing file (or link) is never replaced. Throws AppError when the copy fails.
void CopyTemplateDatabase(const QString& dataFolder, const QString& target);

// Creating a new database file from the template, as the configuration window's Create
// asks for it: the name gets ".db3" when it has no extension; an existing file is
// replaced only when the user says so, and never when it is the working database or
// the template itself.
enum class NewFileOutcome { Created, KeptExisting, Refused };

struct NewFileRequest {
    QString folder;       // ends in "/" as a rule
    QString name;         // as typed; written back with ".db3" added where needed
    QString dataFolder;   // holds the template
    QString workingFile;  // the database in use (empty when none)
};

// Asks and reports through message boxes. Throws AppError when the copy fails.
NewFileOutcome CreateFileDatabase(NewFileRequest& request);
