#pragma once

#include "tests/support/db_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"

#include <QDate>
#include <QString>

// The example register with the program's boxes answered by the test, and the keys of
// one note of each kind: an active outlet, its first product and that product's first
// price.
class NotesTest : public DbTest {
protected:
    void SetUp() override;

    // The stored note of each kind, Null as "<null>".
    QString outletNote();
    QString productNote(const QString& code);
    QString priceNote();
    void setOutletNote(const QVariant& note);

    ProgramStateGuard program;
    QTemporaryDir files;
    int estSN = 0;
    QString estID;
    QString productCode;
    QDate priceDate;
};
