#pragma once

#include <QString>

// What a statement the user waits on does, in the user's words, for the progress window
// and the status line: "reading prices", "saving the compiled indices", "waiting for
// another user's save of outlets". Never the statement's own words or a table's name.
QString waitWords(const QString& statement);

// Why that statement may wait, in the user's words, for the progress window: on a file,
// another program's or user's hold of it; on a server, another user's save of the records
// for a lock the command takes, another's hold for a read, else a busy server.
QString waitReason(const QString& statement, bool onServer);
