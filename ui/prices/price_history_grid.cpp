#include "ui/prices/price_history_grid.h"

#include "engine/store/query_result.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "shell/date_texts.h"
#include "ui/prices/price_history_rows.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/note_pictures.h"

namespace PriceHistoryGrid {
namespace {

constexpr int kHeaderHeight = 25;  // 370 twips

}  // namespace

void setUp(FlexGrid& g, const Header& header) {
    g.setEnabled(true);
    g.setVisible(true);
    g.clearGrid();
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setRows(FirstRow);
    g.setCols(5);
    const int widths[] = {15, 53, 147, 140, 140};  // 220, 800, 2200, 2100, 2100 twips
    for (int c = 0; c < 5; ++c)
        g.setColumnWidth(c, widths[c]);
    g.setExtendLastCol(false);
    const QString labels[] = {QStringLiteral("Outlet ID:"), QStringLiteral("Outlet Name:"),
                              QStringLiteral("Outlet SN:"), QStringLiteral("Product Code:"),
                              QStringLiteral("Validation: ")};
    const QString values[] = {header.outletID, header.outletName, header.estSN, header.code};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c)
            g.setValue(r, c, labels[r]);
        g.mergeCells(r, 0, 1, 3);
        if (r < 4) {
            g.setValue(r, 3, values[r] + QLatin1Char(' '));
            g.setValue(r, 4, values[r] + QLatin1Char(' '));
            g.mergeCells(r, 3, 1, 2);
        }
    }
    g.setValue(4, 3, QStringLiteral("Threshhold Value"));
    g.setValue(4, 4, header.threshold);
    g.setRangeBackColor(0, 0, 4, 4, kHeaderBack);
    g.setRangeForeColor(0, 0, 4, 4, kHeaderText);
    g.setCellBackColor(4, 4, kEditedColor);
    g.setCellForeColor(4, 4, kThresholdText);
    g.setColFormat(3, QStringLiteral("#.##"));
    g.setColFormat(4, QStringLiteral("#.##%"));
    g.setRangeAlignment(0, 3, 3, 3, FlexGrid::RightCenter);

    const QString headings[] = {QString(), QStringLiteral("Obs"), QStringLiteral("Date"), QStringLiteral("Price"),
                                QStringLiteral("% Change")};
    for (int c = 0; c < 5; ++c)
        g.setValue(5, c, headings[c]);
    g.setRangeBackColor(5, 0, 5, 4, kHeadingBack);
    g.setRangeForeColor(5, 0, 5, 4, kHeadingText);
    g.setRangeAlignment(5, 0, 5, 4, FlexGrid::CenterCenter);
    g.setColAlignment(0, FlexGrid::LeftCenter);
    for (int r = 0; r < FirstRow; ++r)
        g.setRowHeight(r, kHeaderHeight);
    g.setEditable(true);
    g.setEditAsText(true);
    g.setShowGrid(true);
}

void appendObservation(FlexGrid& g, const PriceHistoryRow& row) {
    const int r = g.rows();
    g.setRows(r + 1);
    g.setValue(r, 1, r - 5);
    const QDate date = toDate(row.date);
    g.setValue(r, 2, date.isValid() ? DateTexts::shortDate(date) : row.date.toString());
    g.setValue(r, 3, row.price.isNull() ? QVariant(QString()) : QVariant(row.price.toString()));
    g.setValue(r, 4, row.change);
    g.setCellPicture(r, 1, NotePicture(row.hasNote), FlexGrid::RightCenter);
    if (row.imputed) {
        g.setCellForeColor(r, 3, kImputedColor);
        g.setCellBold(r, 3, true);
    }
    shapeRow(g, r, ObservationHeight);
    if (r % 2 == 1)
        g.setRangeBackColor(r, 0, r, 4, kOddRowBack);
}

void shapeRow(FlexGrid& g, int row, int height) {
    g.setRangeAlignment(row, 0, row, 1, FlexGrid::CenterCenter);
    g.setRangeAlignment(row, 2, row, 4, FlexGrid::RightCenter);
    g.setRowHeight(row, height);
}

QDate cellDate(const FlexGrid& g, int row) {
    const QVariant value = g.value(row, 2);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return DateTexts::fromText(value.toString().trimmed());
}

}  // namespace PriceHistoryGrid

bool ReadPriceCell(const QVariant& cell, double* price) {
    if (cell.toString().trimmed() == QLatin1String("n.a."))
        return false;
    return ReadNumber(cell, price);
}
