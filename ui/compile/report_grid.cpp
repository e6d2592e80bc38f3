/*
 * Shows a report in a grid, narrows it to a level and makes the fields of its workbook rows.
 * FillReportGrid lays out the columns first, then loads the rows in parts, each part being turned
 * into fields by GridFieldMaker and then coloured by level and by imputed flags. Flags belong to
 * rows by position, so any code that drops rows must drop their flags with them. The workbook row
 * comes from the same maker, which keeps its texts equal to the grid's.
 */
#include "ui/compile/report_grid.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "ui/compile/level_colors.h"

#include <iterator>

QString FormulaName(int formula) {
    switch (formula) {
    case 1: return QStringLiteral("Dutot:Laspeyres");
    case 2: return QStringLiteral("Jevons:Geo-Laspeyres");
    case 5: return QStringLiteral("Jevons:Laspeyres");
    default: return {};
    }
}

QString MethodName(int method) {
    switch (method) {
    case 2: return QStringLiteral("By Outlet");
    case 3: return QStringLiteral("By Region");
    case 4: return QStringLiteral("By Product");
    default: return {};
    }
}

ReportTable FilterReportByLevel(const ReportTable& report, int level) {
    ReportTable kept;
    for (size_t r = 0; r < report.rows.size(); ++r) {
        // The limit is inclusive: level 3 keeps the rows of levels 0 to 3 and drops those of 4 and
        // above.
        if (report.rows[r].level > level)
            continue;
        kept.rows.push_back(report.rows[r]);
        // The flags may be fewer than the rows; a default entry fills the gap so that both lists
        // of the result have the same length.
        kept.flags.push_back(r < report.flags.size() ? report.flags[r] : ImputedFlags{});
    }
    return kept;
}

// A number 0 is kept as 0 here; only a cell that is not a number becomes empty.
QVariant ReportValue(const ChainCell& cell) { return cell.isNumber() ? QVariant(cell.value) : QVariant(); }

namespace {

// Makes the grid's fields of report rows; the few level texts and each outlet's serial
// number, which its rows repeat one after the other, are made once and shared.
class GridFieldMaker {
public:
    QVariantList operator()(const ReportRow& row) {
        // The order matches grid columns 1 to 8, as column 0 is the grid's fixed one. The three
        // figures must stay together, because the red marking counts on them being in columns 5 to
        // 7.
        return {row.label,
                levelText(row.level),
                row.code,
                row.desc,
                ReportValue(row.stpr),
                ReportValue(row.updatedWeight),
                ReportValue(row.index),
                row.estSN ? outletText(*row.estSN) : QString()};
    }

private:
    QString levelText(int level) {
        // Levels 0 to 9 have a shared text; any other, such as -1 or 12, is converted at each call
        // and never indexes the array.
        if (level < 0 || level >= int(std::size(levels_)))
            return QString::number(level);
        QString& text = levels_[size_t(level)];
        if (text.isNull())
            text = QString::number(level);
        return text;
    }
    const QString& outletText(int estSN) {
        // Only the latest outlet is remembered, which suits rows grouped by outlet. The null test
        // matters for the first row: outlet_ starts at 0, so a serial number 0 would otherwise
        // match and return a null text.
        if (outletText_.isNull() || estSN != outlet_) {
            outlet_ = estSN;
            outletText_ = QString::number(estSN);
        }
        return outletText_;
    }

    QString levels_[10];
    int outlet_ = 0;
    QString outletText_;
};

}  // namespace

const QList<double>& ReportScreenShares() {
    static const QList<double> shares{0.04, 0.08, 0.05, 0.11, 0.38, 0.10, 0.10, 0.10};
    return shares;
}

const QList<double>& ReportPrintShares() {
    // The shares start at column 0, as on screen, so the first one belongs to the serial column
    // that FillReportGrid hides.
    static const QList<double> shares{0.04, 0.06, 0.03, 0.11, 0.33, 0.08, 0.08, 0.08};
    return shares;
}

const QList<int>& ReportLabelColumns() {
    static const QList<int> columns{1, 2, 3};
    return columns;
}

void FillReportGrid(FlexGrid& grid, const ReportTable& report) {
    const UpdatesPaused paused(grid);
    grid.clearGrid();
    grid.setEnabled(true);
    grid.show();
    grid.setRows(1);
    grid.setCols(9);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    static const int alignments[9] = {4, 1, 4, 1, 1, 7, 7, 7, 7};
    // The outlet's serial number beside the figures is named too: a column of no heading
    // reads as one more figure.
    static const char* const headers[9] = {"SN",   "Region",    "Level", "Code",     "Description",
                                           "STPR", "Updated W", "VAD",   "Outlet SN"};
    for (int c = 0; c < 9; ++c) {
        grid.setColAlignment(c, alignments[c]);
        grid.setValue(0, c, QString::fromLatin1(headers[c]));
    }
    for (int c = 5; c <= 7; ++c) {
        grid.setColDataType(c, FlexGrid::TypeDouble);
        grid.setColFormat(c, QStringLiteral("#.##"));
    }
    grid.setRangeAlignment(0, 1, 0, 8, FlexGrid::CenterCenter);
    grid.setRangeBold(0, 1, 0, 8, true);
    // The outlet IDs and codes read whole; the descriptions give way.
    for (const int key : {1, 3, 8})
        grid.setColKey(key);
    grid.setColumnsFitText(true);
    grid.setColumnShares(ReportScreenShares());
    grid.setColHidden(0, true);
    grid.setExtendLastCol(true);
    grid.setEditable(true);
    grid.setOutline(1, 5);

    // The first callback is given indexes into the report, counted from 0; the second is given
    // grid rows, which are one higher because of the heading.
    grid.loadRowsInParts(
        1, report.size(),
        [&report](int first, int count) {
            // The maker lives for one part only, so its remembered texts are shared within a part
            // and built again for the next.
            GridFieldMaker fields;
            QList<QVariantList> rows;
            rows.reserve(count);
            for (int r = first; r < first + count; ++r)
                rows.append(fields(report.rows[size_t(r)]));
            return rows;
        },
        [&grid, &report](int firstRow, int rows) {
            grid.changeCells(firstRow, 0, firstRow + rows - 1, 7, [&] {
                // With firstRow 1 and rows 50, r runs over report rows 0 to 49 and paints grid
                // rows 1 to 50.
                for (int r = firstRow - 1; r < firstRow - 1 + rows; ++r) {
                    PaintLevel(grid, r + 1, 0, 7, LookOfLevel(report.rows[size_t(r)].level));
                    // A row beyond the end of the flags keeps its level look and merely gets no
                    // red.
                    if (size_t(r) >= report.flags.size())
                        continue;
                    // Flags 0, 1 and 2 stand for columns 5, 6 and 7. Red is set after the level
                    // look, so in a total row it replaces the dark red text.
                    for (int f = 0; f < 3; ++f)
                        if (report.flags[size_t(r)][size_t(f)])
                            grid.setCellForeColor(r + 1, 5 + f, ImputedRed);
                }
            });
        });
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setExplorerBar(true);
}

QVariantList ReportWorkbookRow(const ReportRow& row) {
    QVariantList fields = GridFieldMaker()(row);
    fields.removeLast();  // the outlet serial number is not exported
    return fields;
}
