#include "platform/ui/flex_grid.h"
#include "tests/support/event_loop_turns.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Row r of a table: a text, a number and, on every third row, an empty cell.
QVariantList TableRow(int r) { return {QStringLiteral("row %1").arg(r), r * 0.5, r % 3 ? QVariant(r) : QVariant()}; }

struct Load {
    int turns = 0;  // of the event loop
    int made = 0;   // rows the maker was asked for
    bool madeOnThisThread = false;
    bool madeBeside = false;
};

// Loads count rows below one fixed row through loadRowsInParts.
Load LoadInParts(FlexGrid& grid, int count) {
    grid.setCols(3);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(1);  // the load grows the grid
    Load load;
    // The maker runs on several threads at once.
    std::atomic<int> made = 0;
    std::atomic<bool> madeOnThisThread = false;
    std::atomic<bool> madeBeside = false;
    QThread* self = QThread::currentThread();
    const EventLoopTurns turns;
    grid.loadRowsInParts(1, count, [&, self](int first, int n) {
        (QThread::currentThread() == self ? madeOnThisThread : madeBeside) = true;
        made += n;
        QList<QVariantList> rows;
        for (int r = first; r < first + n; ++r)
            rows << TableRow(r);
        return rows;
    });
    load.turns = turns.count();
    load.made = made;
    load.madeOnThisThread = madeOnThisThread;
    load.madeBeside = madeBeside;
    return load;
}

}  // namespace

TEST(FlexGridParts, ALongTableLoadsInPartsMadeBesideWithTurnsBetweenThem) {
    struct Case {
        int rows;
        int parts;
    };
    const Case cases[] = {{FlexGrid::RowsPerPart + 1, 2}, {2 * FlexGrid::RowsPerPart, 2}, {40000, 3}};
    for (const Case& c : cases) {
        FlexGrid grid;
        const Load load = LoadInParts(grid, c.rows);
        EXPECT_EQ(load.made, c.rows) << c.rows;
        EXPECT_TRUE(load.madeBeside) << c.rows;
        EXPECT_FALSE(load.madeOnThisThread) << c.rows;
        EXPECT_GE(load.turns, c.parts) << c.rows;  // after each part at least
        // The same cells as the whole table loaded at once.
        FlexGrid whole;
        whole.setCols(3);
        whole.setFixedRows(1);
        whole.setFixedCols(0);
        QList<QVariantList> all;
        for (int r = 0; r < c.rows; ++r)
            all << TableRow(r);
        whole.loadRows(all);
        ASSERT_EQ(grid.rows(), whole.rows()) << c.rows;
        for (int r = 1; r < grid.rows(); ++r)
            for (int col = 0; col < 3; ++col)
                ASSERT_EQ(grid.value(r, col), whole.value(r, col)) << r << ' ' << col;
        EXPECT_EQ(grid.value(c.rows, 0).toString(), QStringLiteral("row %1").arg(c.rows - 1));
    }
}

TEST(FlexGridParts, ATableOfOnePartLoadsAtOnceOnThisThread) {
    struct Case {
        int rows;
    };
    const Case cases[] = {{1}, {FlexGrid::RowsPerPart}};
    for (const Case& c : cases) {
        FlexGrid grid;
        const Load load = LoadInParts(grid, c.rows);
        EXPECT_EQ(load.made, c.rows) << c.rows;
        EXPECT_EQ(load.turns, 0) << c.rows;
        EXPECT_TRUE(load.madeOnThisThread) << c.rows;
        EXPECT_FALSE(load.madeBeside) << c.rows;
        EXPECT_EQ(grid.value(c.rows, 1).toDouble(), (c.rows - 1) * 0.5) << c.rows;
    }
}

TEST(FlexGridParts, AFailureWhileMakingAPartReachesTheCaller) {
    FlexGrid grid;
    grid.setCols(1);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setRows(40000);
    const EventLoopTurns turns;
    EXPECT_THROW(grid.loadRowsInParts(0, 40000,
                                      [](int first, int n) {
                                          if (first > 0)
                                              throw std::runtime_error("unreadable");
                                          return QList<QVariantList>(n, QVariantList{1});
                                      }),
                 std::runtime_error);
    EXPECT_EQ(grid.value(0, 0).toInt(), 1);  // the first part stands
    EXPECT_GE(turns.count(), 1);
}

// Loaded rows keep the lists they came in; the grid's cells stay its own all the same:
// a change to one reaches neither the caller's rows nor the other cells, whichever column
// it is in, and columns moved or dropped take their values along.
TEST(FlexGridParts, LoadedRowsRightOfAFixedColumnStayTheGridsOwn) {
    FlexGrid grid;
    grid.setCols(4);
    grid.setFixedRows(0);
    grid.setFixedCols(1);
    const QList<QVariantList> rows = {{QStringLiteral("a"), 1.5}, {QStringLiteral("b"), 2}, {1, 2, 3, 4}};
    grid.loadRows(rows);
    auto rowValues = [&grid](int r) {
        QVariantList values;
        for (int c = 0; c < grid.cols(); ++c)
            values << grid.value(r, c);
        return values;
    };
    EXPECT_EQ(rowValues(0), (QVariantList{{}, QStringLiteral("a"), 1.5, {}}));
    EXPECT_EQ(rowValues(2), (QVariantList{{}, 1, 2, 3}));  // a fourth field has no column

    grid.setValue(0, 0, QStringLiteral("left"));
    grid.setValue(0, 3, QStringLiteral("right"));
    grid.setValue(1, 1, QStringLiteral("changed"));
    grid.setValue(2, 2, QVariant());
    EXPECT_EQ(rowValues(0), (QVariantList{QStringLiteral("left"), QStringLiteral("a"), 1.5, QStringLiteral("right")}));
    EXPECT_EQ(rowValues(1), (QVariantList{{}, QStringLiteral("changed"), 2, {}}));
    EXPECT_EQ(rowValues(2), (QVariantList{{}, 1, {}, 3}));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("b"));
    EXPECT_EQ(rows[2][1].toInt(), 2);

    grid.moveColumn(1, 3);
    EXPECT_EQ(rowValues(0), (QVariantList{QStringLiteral("left"), 1.5, QStringLiteral("right"), QStringLiteral("a")}));
    EXPECT_EQ(rowValues(2), (QVariantList{{}, {}, 3, 1}));
    grid.setCols(2);
    grid.setCols(3);
    EXPECT_EQ(rowValues(0), (QVariantList{QStringLiteral("left"), 1.5, {}}));
    EXPECT_EQ(rowValues(1), (QVariantList{{}, 2, {}}));
}

// Each part's rows are told once, in order, when their values are in: in parts made
// beside and in a load at once alike.
TEST(FlexGridParts, EachLoadedPartIsToldWithItsRowsOnceItsValuesAreIn) {
    struct Case {
        int rows;
        QList<QPair<int, int>> told;  // grid row, count
    };
    const int part = FlexGrid::RowsPerPart;
    const Case cases[] = {{1, {{1, 1}}},
                          {part, {{1, part}}},
                          {40000, {{1, part}, {1 + part, part}, {1 + 2 * part, 40000 - 2 * part}}}};
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setCols(3);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        grid.setRows(1);
        QList<QPair<int, int>> told;
        bool valuesIn = true;
        bool grownWithTheParts = true;
        grid.loadRowsInParts(
            1, c.rows,
            [](int first, int n) {
                QList<QVariantList> rows;
                for (int r = first; r < first + n; ++r)
                    rows << TableRow(r);
                return rows;
            },
            [&](int first, int n) {
                told.append({first, n});
                grownWithTheParts = grownWithTheParts && grid.rows() == first + n;
                valuesIn = valuesIn && grid.value(first, 0) == TableRow(first - 1)[0] &&
                           grid.value(first + n - 1, 0) == TableRow(first + n - 2)[0];
            });
        EXPECT_EQ(told, c.told) << c.rows;
        EXPECT_TRUE(valuesIn) << c.rows;
        EXPECT_TRUE(grownWithTheParts) << c.rows;
    }
}

// The looks of a long table change part by part, the event loop turning between the
// parts: every row is changed once, in order.
TEST(FlexGridParts, RowsChangeInPartsWithTurnsBetweenThem) {
    struct Case {
        int rows;
        QList<QPair<int, int>> parts;  // first and last row
        int turns;
    };
    const int part = FlexGrid::RowsPerPart;
    const Case cases[] = {{0, {}, 0},
                          {part, {{1, part}}, 0},
                          {40000, {{1, part}, {1 + part, 2 * part}, {1 + 2 * part, 40000}}, 2}};
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setCols(2);
        grid.setFixedRows(1);
        grid.setRows(1 + c.rows);
        QList<QPair<int, int>> parts;
        const EventLoopTurns turns;
        grid.changeRowsInParts(1, c.rows, 0, 1, [&](int r1, int r2) {
            parts.append({r1, r2});
            grid.setRangeForeColor(r1, 1, r2, 1, Qt::red);
        });
        EXPECT_EQ(parts, c.parts) << c.rows;
        EXPECT_EQ(turns.count(), c.turns) << c.rows;
        for (int r = 1; r <= c.rows; r += 997)
            ASSERT_EQ(grid.cellForeColor(r, 1), QColor(Qt::red)) << r;
    }
}
