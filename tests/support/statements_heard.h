#pragma once

// Every statement this test program begins, on any connection of either kind, heard
// where the libraries are entered: the program defines SQLite's and libpq's entry points
// of a statement itself (exported, so that Qt's SQL drivers call them too) and passes
// each call on to the library. For the screen tests' check that the windows' thread runs
// no statement.
namespace StatementsHeard {

// listener hears the text of each statement as it begins (a prepared one by its name),
// on the thread that begins it; a row read of a statement already begun is not told.
// Null stops the telling.
void listen(void (*listener)(const char* statement));

}  // namespace StatementsHeard
