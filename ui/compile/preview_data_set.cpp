/*
 * Turns a price chain into rows of variants and shows them in the preview grid. The data set opens
 * with a row of months, followed by the chain's rows in order. The grid must be set up before it
 * is loaded, since loading starts below the fixed heading row and relies on the columns already
 * laid out. Data-set row r therefore lands in grid row r + 1, and the colouring depends on that
 * offset.
 */
#include "ui/compile/preview_data_set.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "ui/compile/level_colors.h"

#include <algorithm>

namespace {

// A price of 0 is treated like a missing one and leaves its cell empty.
QVariant Price(const ChainCell& cell) { return cell.isNumber() && cell.value != 0 ? QVariant(cell.value) : QVariant(); }
QVariant Flag(const std::optional<QString>& flag) { return flag ? QVariant(*flag) : QVariant(); }

}  // namespace

QList<QVariantList> BuildPreviewDataSet(const PriceChain& chain, const QString& baseMonth, const QString& prevMonth,
                                        const QString& currMonth, bool chained) {
    QList<QVariantList> set;
    set.reserve(chain.size() + 1);
    // Twelve empty values, of which only the three price fields are filled, so the months fall
    // under the price headings.
    QVariantList header(12);
    header[5] = chained ? QString() : baseMonth;
    header[6] = prevMonth;
    header[7] = currMonth;
    set.append(header);
    for (const PriceChainRow& row : chain.rows) {
        // The weight does not go through Price: a weight of 0 stays 0, while a price of 0 becomes
        // empty.
        set.append({row.label, row.level, row.code, row.desc,
                    row.weight.isNumber() ? QVariant(row.weight.value) : QVariant(), Price(row.base), Price(row.prev),
                    Price(row.curr), row.estSN ? QVariant(*row.estSN) : QVariant(), Flag(row.baseFlag),
                    Flag(row.prevFlag), Flag(row.currFlag)});
    }
    return set;
}

const QList<double>& PreviewShares() {
    // One share for each of the eight shown columns; the hidden ninth has none.
    static const QList<double> shares{0.08, 0.06, 0.11, 0.30, 0.11, 0.10, 0.10, 0.10};
    return shares;
}

const QList<int>& PreviewLabelColumns() {
    static const QList<int> columns{0, 1, 2};
    return columns;
}

void SetUpPreviewGrid(FlexGrid& grid, int method, bool chained) {
    grid.clearGrid();
    grid.setRows(1);
    grid.setCols(9);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    const QStringList headings = {method == int(CompileMethod::Region) ? QStringLiteral("Region")
                                                                       : QStringLiteral("Outlet ID"),
                                  QStringLiteral("Level"),
                                  QStringLiteral("Code"),
                                  QStringLiteral("Description"),
                                  QStringLiteral("Wt0"),
                                  chained ? QStringLiteral("LTPRt-1") : QStringLiteral("Base Price"),
                                  QStringLiteral("Prev Price"),
                                  QStringLiteral("Curr Price")};
    for (int c = 0; c < headings.size(); ++c)
        grid.setValue(0, c, headings[c]);
    grid.setRangeAlignment(0, 0, 0, 7, FlexGrid::CenterCenter);
    grid.setRangeBold(0, 0, 0, 7, true);
    static const int alignments[8] = {4, 4, 1, 1, 7, 7, 7, 7};
    for (int c = 0; c < 8; ++c)
        grid.setColAlignment(c, alignments[c]);
    for (int c = 4; c <= 7; ++c) {
        grid.setColDataType(c, FlexGrid::TypeDouble);
        grid.setColFormat(c, QStringLiteral("#.##"));
    }
    // Column 8 receives the EstSN field, which travels with the row but is not shown.
    grid.setColHidden(8, true);
    grid.setExtendLastCol(true);
    grid.setEditable(true);
    grid.setOutline(1, 5);
    grid.setColumnsFitText(true);
    grid.setColumnShares(PreviewShares());
}

void LoadPreviewGrid(FlexGrid& grid, const QList<QVariantList>& dataSet) {
    grid.setCols(12);
    // The flags are hidden before the rows come: a grid that fits its texts measures only
    // the columns it shows.
    for (int c = 9; c <= 11; ++c)
        grid.setColHidden(c, true);
    const int rows = int(dataSet.size());
    // Each part's looks are set as it is in, while the next parts are made.
    auto looks = [&](int first, int count) {
        // Grid row 1 holds the months and takes no level look, so painting starts at row 2. A part
        // with first 1 and count 100 paints rows 2 to 100; a part holding only the months row
        // paints nothing.
        const int from = std::max(first, 2);
        const int to = first + count - 1;
        if (from > to)
            return;
        grid.changeCells(from, 0, to, 7, [&] {
            for (int gridRow = from; gridRow <= to; ++gridRow) {
                const int r = gridRow - 1;
                // The first row is the total; other rows by their level, level 0 excepted.
                const int level = dataSet[r].value(1).toInt();
                // Data-set row 1 gets the total's look whatever its level says. An empty or
                // non-numeric level reads as 0, so the test for 0 keeps later rows of that kind
                // from looking like totals.
                const LevelLook look = r == 1 ? LookOfLevel(0) : level == 0 ? LevelLook{} : LookOfLevel(level);
                PaintLevel(grid, gridRow, 0, 7, look);
                // Flag field f belongs to the price four columns to its left: 9 marks column 5 and
                // 11 marks column 7. This runs after PaintLevel so that red replaces the level's
                // text colour.
                for (int f = 9; f <= 11; ++f)
                    if (dataSet[r].value(f).toString().trimmed() == QLatin1String("Imputed"))
                        grid.setCellForeColor(gridRow, f - 4, ImputedRed);
            }
        });
    };
    {
        const UpdatesPaused paused(grid);
        grid.loadRowsInParts(
            grid.fixedRows(), rows, [&dataSet](int first, int count) { return dataSet.mid(first, count); }, looks);
    }
    // The months under the price headings.
    grid.setRangeAlignment(1, 5, 1, 7, FlexGrid::CenterCenter);
    grid.setRangeBold(1, 5, 1, 7, true);
}
