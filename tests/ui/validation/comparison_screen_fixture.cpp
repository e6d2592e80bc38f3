#include "tests/ui/validation/comparison_screen_fixture.h"

#include "app/command_table.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "ui/validation/active_product_rows.h"

void ComparisonHost::showActiveProductList(const std::vector<ActiveProductRow>& rows, const QString& searchText) {
    RecordingHost::showActiveProductList(rows, searchText);
    Commands::run(CommandId::ActiveProductList, activeProductArgument({searchText, rows}));
}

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
