/*
 * Fills a bare grid with a synthetic national preview, without a window or database, and compares
 * the outcome with the set it came from. The set is longer than two parts, so the load has to
 * yield to the event loop between parts. The turn counter is created after the grid is set up, so
 * it counts the turns of the load alone.
 */
#include "platform/ui/flex_grid.h"
#include "tests/support/event_loop_turns.h"
#include "ui/compile/preview_data_set.h"

#include <gtest/gtest.h>

namespace {

// A national preview: the months row, the total, then outlets (level 1) each with
// nineteen varieties (level 8); every third current price imputed.
QList<QVariantList> NationalPreview(int rows) {
    QList<QVariantList> set;
    set.append({{}, {}, {}, {}, {}, "06/2002", "07/2002", "08/2002", {}, {}, {}, {}});
    set.append({"All", 0, "0", "All Products", {}, {}, {}, {}, {}, {}, {}, {}});
    for (int r = 2; r < rows; ++r) {
        // Outlets fall on r = 2, 22, 42 and so on, and the nineteen rows after each are its
        // varieties.
        const bool outlet = r % 20 == 2;
        const QString flag = r % 3 ? QStringLiteral("Actual") : QStringLiteral("Imputed");
        set.append({QStringLiteral("O-%1").arg(r / 20), outlet ? 1 : 8, QString::number(r), QStringLiteral("Item"),
                    outlet ? QVariant() : QVariant(1.5), 9.5, 10.0, 10.0 + r, r, "Actual", "Actual", flag});
    }
    return set;
}

}  // namespace

TEST(PreviewGrid, ANationalPreviewLoadsInPartsWithTurnsAndKeepsEveryValueAndColour) {
    const QList<QVariantList> set = NationalPreview(2 * FlexGrid::RowsPerPart + 300);
    FlexGrid grid;
    SetUpPreviewGrid(grid, 2, false);
    const EventLoopTurns turns;
    LoadPreviewGrid(grid, set);
    EXPECT_GE(turns.count(), 3);  // one after each part at least
    ASSERT_EQ(grid.rows(), 1 + set.size());
    for (int r = 0; r < set.size(); ++r)
        for (int c = 0; c < 12; ++c)
            ASSERT_EQ(grid.value(r + 1, c), set[r].value(c)) << r << ' ' << c;
    EXPECT_EQ(grid.cellBackColor(2, 3), QColor(255, 128, 128));  // the total
    // Grid row 0 is the heading, so set row r is grid row r + 1: r = 6 is a variety with an
    // imputed price, red in grid row 7.
    for (int r = 2; r < set.size(); ++r) {
        const int g = r + 1;
        if (r % 20 == 2) {
            ASSERT_EQ(grid.cellBackColor(g, 3), QColor(255, 192, 255)) << r;
        } else {
            ASSERT_FALSE(grid.cellBackColor(g, 3).isValid()) << r;
            ASSERT_EQ(grid.cellForeColor(g, 7) == QColor(255, 0, 0), r % 3 == 0) << r;
        }
    }
}
