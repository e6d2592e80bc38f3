#pragma once

#include "tests/engine/compile/test_register.h"
#include "tests/support/db_fixture.h"

// Stores a test register as the price screens store it: outlets, product and variety
// rows with one weight row each, a 0 price on every product row, and the prices.
class CompileDbTest : public DbTest {
protected:
    void storeRegister(const TestRegister& reg);
    // One stored report row, as the report store writes it.
    void storeReportRow(const QDate& month, int method, int formula, const QString& label, int level,
                        const QString& code, int estSN, double index, const QString& flag);
};
