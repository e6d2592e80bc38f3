#pragma once

#include <QList>
#include <QString>

// The tests of this program's run that skipped, each with the reason it gave: a run ends
// by naming them (the test command gathers every program's record into its closing list),
// so that a check that never ran never passes for one that did.
struct SkippedTest {
    QString name;    // "Suite.Test", as GoogleTest names it
    QString reason;  // the skip's message; several joined by "; "
};

QList<SkippedTest> SkippedTests();

// Writes them, one "name<TAB>reason" line each, over the file VAD_SKIP_RECORD names (an
// empty file when none skipped); nothing when it is not set. False when it cannot.
bool WriteSkipRecord();
