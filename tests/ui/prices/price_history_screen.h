#pragma once

#include "platform/ui/flex_grid.h"
#include "shell/date_texts.h"
#include "tests/support/screen/command_log.h"
#include "tests/ui/prices/price_screen.h"
#include "ui/prices/price_history_window.h"

// The price input screen's outlet with more series for the price history: Changes
// (10, 12 imputed, 0, 12, 20, 15, 15.3 monthly from January 2004), Winter (one price on
// 15 December 2003), Spring (7, 8, 9, 10 monthly from March 2004) and Mid (8 on 15 June
// 2002, 9 on 1 July 2002); the history editors opened as the price input window opens
// them, with the window in front left as it was.
class PriceHistoryScreen : public PriceScreen {
protected:
    static inline const QString Changes = QStringLiteral("11.1_01a");
    static inline const QString Winter = QStringLiteral("11.1_01c");
    static inline const QString Spring = QStringLiteral("11.1_01d");
    static inline const QString Mid = QStringLiteral("11.1_01e");

    void arrange() override {
        PriceScreen::arrange();
        addProd(1, QStringLiteral("11.1"), 3, 3, QStringLiteral("Tea"));
        for (const QString& code : {Changes, Winter, Spring, Mid})
            addProd(1, code, 0, 3, QStringLiteral("Tea, ") + code);
        const QList<double> changes = {10, 12, 0, 12, 20, 15, 15.3};
        for (int m = 0; m < changes.size(); ++m)
            addPrice(1, Changes, QDate(2004, 1 + m, 1), changes[m],
                     m == 1 ? QStringLiteral("Imputed") : QStringLiteral("Actual"));
        addPrice(1, Winter, QDate(2003, 12, 15), 5);
        for (int m = 0; m < 4; ++m)
            addPrice(1, Spring, QDate(2004, 3 + m, 1), 7 + m);
        addPrice(1, Mid, QDate(2002, 6, 15), 8);
        addPrice(1, Mid, QDate(2002, 7, 1), 9);
    }

    void SetUp() override {
        PriceScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        program.settings.preset(QStringLiteral("Threshold"), QStringLiteral("0.2"));
        recordCommand(CommandId::LoadPrice, priceWindows);
    }

    // A new editor of the code, beside any open one: opened from another window.
    PriceHistoryWindow* history(const QString& code, int estSN = 1) {
        frame->active = &otherWindow;
        return PriceHistoryWindow::LoadEditPrice(ctx, *frame, estSN, code);
    }
    static FlexGrid& fg(const PriceHistoryWindow* window) { return window->grid(); }
    // The texts of a column from row 6 down.
    static QStringList column(const PriceHistoryWindow* window, int col) {
        QStringList texts;
        for (int r = 6; r < fg(window).rows(); ++r)
            texts << fg(window).value(r, col).toString();
        return texts;
    }
    // Selects the rows (whole rows), the first one current.
    static void selectRows(PriceHistoryWindow* window, const QList<int>& rows) {
        FlexGrid& g = fg(window);
        g.clearSelection();
        g.selectionModel()->setCurrentIndex(g.model()->index(rows.first(), 2), QItemSelectionModel::NoUpdate);
        for (int r : rows)
            g.setRangeSelected(QTableWidgetSelectionRange(r, 0, r, 4), true);
    }
    static QString day(int y, int m, int d) { return DateTexts::shortDate(QDate(y, m, d)); }

    QStringList priceWindows;  // the LoadPrice requests
    QWidget otherWindow;       // the price input window the editors open from
};
