/*
 * Stores one outlet's codes and prices and drives price input windows for the tests built on this
 * fixture. SetUp makes the frame that open passes to LoadPrice, so a window can be opened only
 * after it. The helpers find controls by object name, click them and read prices straight from the
 * table.
 */
#include "tests/ui/prices/price_screen.h"

#include "platform/ui/flex_grid.h"
#include "shell/clock.h"
#include "ui/prices/price_input_window.h"

#include <QPushButton>
#include <QTest>

void PriceScreen::arrange() {
    addOutlet(1, 5, QStringLiteral("Corner Shop"));
    addProd(1, Product1, 1, 1, QStringLiteral("Rice"));
    addProd(1, Variety1, 0, 1, QStringLiteral("Rice, long grain"));
    addProd(1, Variety2, 0, 1, QStringLiteral("Rice, brown"));
    addProd(1, Product2, 2, 2, QStringLiteral("Bread"));
    addProd(1, Variety3, 0, 2, QStringLiteral("Bread, white"));
    addPrice(1, Variety1, Jun, 10);
    addPrice(1, Variety1, Jul, 11);
    addPrice(1, Variety1, Aug, 12, QStringLiteral("Imputed"));
    addPrice(1, Variety2, Jul.addDays(14), 9);  // priced on 15 July
    // A stored 0 paints as an empty cell in the price input window, just as a missing price does.
    addPrice(1, Variety2, Aug, 0, QStringLiteral("Imputed"));
    addPrice(1, Variety3, Aug, 5);
    // Products carry a placeholder price of 0.
    addPrice(1, Product1, Jun, 0);
    addPrice(1, Product2, Jun, 0);
}

void PriceScreen::SetUp() {
    BasketTest::SetUp();
    // A skip or fatal failure in the base leaves only that function, so it is checked here before
    // going on.
    if (IsSkipped() || HasFatalFailure())
        return;
    frame = std::make_unique<RecordingFrame>();
    ctx.host = &host;
}

void PriceScreen::TearDown() {
    // Queued events run while the frame still exists, since they may concern its windows.
    QCoreApplication::processEvents();
    frame.reset();
    Clock::setToday({});
    BasketTest::TearDown();
}

PriceInputWindow* PriceScreen::open(int estSN) {
    PriceInputRequest request;
    request.estSN = estSN;
    request.estName = QStringLiteral("Corner Shop");
    return PriceInputWindow::LoadPrice(ctx, *frame, request);
}

FlexGrid* PriceScreen::grid(const QWidget* window) { return child<FlexGrid>(window, QStringLiteral("fgPrice")); }

int PriceScreen::rowOf(const FlexGrid& grid, const QString& code) {
    // Row 0 holds the headings, so the search starts below it.
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.text(r, 0) == code)
            return r;
    return -1;
}

void PriceScreen::click(const QWidget* window, const char* button) {
    QTest::mouseClick(child<QPushButton>(window, QString::fromLatin1(button)), Qt::LeftButton);
}

bool PriceScreen::closeByUser(QWidget* window) {
    const bool closed = window->close();
    // Runs what the close queued before the test goes on.
    QCoreApplication::processEvents();
    return closed;
}

QVariantList PriceScreen::stored(const QString& code, const QDate& date, int estSN) {
    const QueryResult rows =
        query(QStringLiteral("SELECT Value1, Value1_Flag FROM tblPrice WHERE EstSN = ? AND [Code] = ? AND [Date] = ?"),
              {estSN, code, date});
    if (rows.rowCount() == 0)
        return {};
    // Fixed types let the list compare equal to one such as {7.8, "Actual"}.
    return {rows.cell(0, 0).toDouble(), rows.cell(0, 1).toString()};
}
