#pragma once

#include <QString>

// What a statement the user waits on does, in the user's words, for the progress window
// and the status line: "reading prices", "saving the compiled indices", "waiting for
// another user's save of outlets". Never the statement's own words or a table's name.
QString waitWords(const QString& statement);
