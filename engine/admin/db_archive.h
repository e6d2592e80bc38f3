#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class AdminPrompt;
struct EngineContext;

// What the archive window asks for: the copy and which months each table keeps.
struct ArchiveRequest {
    QString source;
    QString destination;
    bool keepPrices = true;  // false: tblPrice of the copy is emptied
    QDate base;              // kept price months: base, current and the month before current
    QDate current;
    bool keepIndex = true;  // false: tblReport of the copy is emptied
    QDate indexStart;       // kept compilations: indexStart and the months that follow it
    int indexCount = 1;
};

// The working database as the settings keep it: changed only all three together.
struct DefaultDatabase {
    QString folder;  // ending in "/"
    QString fileName;
    QString connectionString;  // the file form of the connection string
};
DefaultDatabase defaultDatabaseFor(const QString& path);

// The months a table of the copy keeps.
QList<QDate> keptPriceMonths(const QDate& base, const QDate& current);
QList<QDate> keptIndexMonths(const QDate& start, int count);

enum class ArchiveOutcome {
    EmptySource,  // nothing typed
    EmptyDestination,
    BadSource,  // not a database file name
    BadDestination,
    SameFile,     // the destination is the source itself
    WorkingFile,  // the destination is the database the program works on
    Declined,     // an existing destination and the answer was not Yes
    Failed,       // reported; the half-made copy removed
    Archived
};

// Copies the source file to the destination and thins the copy out; the source never
// changes. Refusals and failures are shown through the prompt. After success asks
// whether the copy becomes the default database and, on Yes, hands it to
// storeDefault. The copy is not compacted here: the window does it once it has closed.
// The working database of context is never a destination: the program goes on using it.
// The copy and its thinning run beside the event loop under a progress window of context's host.
ArchiveOutcome archiveDatabase(const ArchiveRequest& request, AdminPrompt& prompt, const EngineContext& context,
                               const std::function<void(const DefaultDatabase&)>& storeDefault);
