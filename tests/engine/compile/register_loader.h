#pragma once

#include "engine/compile/compile_request.h"
#include "tests/engine/compile/test_register.h"
#include "tests/support/db_fixture.h"

// Stores a test register as the price screens store it: outlets, product and variety
// rows with one weight row each, a 0 price on every product row, and the prices.
void storeRegisterInto(const EngineContext& ctx, const TestRegister& reg);

class CompileDbTest : public DbTest {
protected:
    // 01/2002 (02/2002 when chained), 02/2002 and 03/2002, without constant weights.
    static CompileRequest monthsRequest(CompileMethod method, int formula, bool chained);
    void storeRegister(const TestRegister& reg);
    // One stored report row, as the report store writes it.
    void storeReportRow(const QDate& month, int method, int formula, const QString& label, int level,
                        const QString& code, int estSN, double index, const QString& flag);
};
