/*
 * Sets up tests that fill a worksheet, save it to the database through the menu and read the
 * stored weights back. The helpers run in that order: put or itemSheet fills the book, save
 * triggers the menu item, and storedWeights lists the table as text.
 */
#pragma once

#include "platform/sheet/sheet_book.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>

// The worksheet window over a database of either kind; the distribution is a command of
// the test's own, counted.
class WorksheetSaveTest : public QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        // A base set-up that skipped or failed leaves window null, which TearDown checks for.
        if (IsSkipped() || HasFatalFailure())
            return;
        Commands::provide(CommandId::RedistributeItemWeights, [this] { ++distributed; });
        window = WorksheetWindow::open(ctx, frame);
    }
    void TearDown() override {
        // With the changed flag cleared, closing the window asks no question about unsaved
        // changes.
        if (window)
            window->book().setChanged(false);
        QueryTest::TearDown();
    }

    SheetBook& book() { return window->book(); }
    // The first value goes to column 1; an invalid QVariant leaves its cell as it was, so row 3 of
    // itemSheet writes nothing to D3 but 4.5 to E3.
    void put(int row, const QVariantList& values) {
        for (int c = 0; c < values.size(); ++c)
            if (values.at(c).isValid())
                book().setValue(row, c + 1, values.at(c));
    }
    void save() { window->menuItem(QStringLiteral("mnuFileSaveDB"))->trigger(); }
    void keepOldWeights() {
        exec("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) "
             "VALUES ('old', 'Old', 1, 'A9', 1, 1)");
    }
    // Two areas of three items, and a row without a code.
    void itemSheet() {
        put(1, {"COICOP Code", "Level", "Description", "AR01", "AR02"});
        put(2, {"01.1.1", 6, "Rice", 10, "abc"});
        put(3, {"01.1.2", 6, "Bread", QVariant(), 4.5});
        put(4, {QVariant(), 6, "No code", 7, 8});
        put(5, {"01.1.3", "6", "Meat", 2, 3});
    }
    // One line per row in ItemSeq order; the row of keepOldWeights gives "old|1|Old|A9|1". A null
    // weight reads "null", which keeps it apart from 0.
    QStringList storedWeights() {
        QStringList rows;
        const QueryResult r =
            query("SELECT ItemCode, ItemLevel, ItemDesc, Area, Weight FROM tblItemWeight ORDER BY ItemSeq");
        for (int i = 0; i < r.rowCount(); ++i)
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(r.cell(i, 0).toString(), r.cell(i, 1).toString(), r.cell(i, 2).toString(),
                             r.cell(i, 3).toString(),
                             r.cell(i, 4).isNull() ? QStringLiteral("null") : QString::number(r.cell(i, 4).toDouble()));
        return rows;
    }

    ProgramStateGuard program;
    RecordingFrame frame;
    WorksheetWindow* window = nullptr;
    int distributed = 0;
};
