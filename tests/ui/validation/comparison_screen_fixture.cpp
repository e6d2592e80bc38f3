/*
 * Registers the program's checks and windows for a test database under a recording host, which is
 * unhooked before the base class tears down.
 */
#include "tests/ui/validation/comparison_screen_fixture.h"

#include "app/command_table.h"

void ComparisonScreen::SetUp() {
    QueryTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ctx.host = &screens;
    settings.preset("DefaultBaseDate", "6/2002");
    CommandTable::provideChecks(ctx);
    CommandTable::provideWindows(ctx, frame);
}

void ComparisonScreen::TearDown() {
    ctx.host = nullptr;
    QueryTest::TearDown();
}
