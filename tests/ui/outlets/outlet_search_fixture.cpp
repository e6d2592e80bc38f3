/*
 * Fills the database with five outlets and works the outlet search window through mouse and key
 * events. SetUp keeps the serial numbers in sn and has the three load commands recorded in lists,
 * which the tests then compare. openSearch has to come before the other helpers, since they look
 * their controls up in the window it stores.
 */
#include "tests/ui/outlets/outlet_search_fixture.h"

#include "platform/ui/flex_grid.h"
#include "tests/support/screen/command_log.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/outlets/outlet_search_window.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

void OutletSearchScreen::SetUp() {
    OutletFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    // Null variants that still carry a type, so the rows can tell a missing note or status from an
    // empty text or a zero.
    const QVariant none(QMetaType::fromType<QString>());
    const QVariant noStatus(QMetaType::fromType<int>());
    struct Row {
        const char *id, *name, *area, *compilable, *district, *collector;
        QVariant status, note;
    };
    // The rows hold the awkward cases: a quote, a percent sign and an underscore in the searched
    // texts, a status of 5, 3 or none, and notes that are null, blank, filled or empty.
    const Row rows[] = {
        {"A-01", "Apple Market", "North", "N1", "Hill", "Smith", 5, none},
        {"B-02", "Bakery O'Hara", "South", "S1", "Vale", "Jones", 5, QStringLiteral("  ")},
        {"C-03", "Corner 100% Shop", "North", "N2", "Hill", "Smith", 3, QStringLiteral("moved away")},
        {"D_04", "Dairy Barn", "East", "E1", "Lake", "Brown", noStatus, none},
        {"Z-05", "Zest Foods", "South", "S2", "Vale", "Jones", 5, QString(QLatin1String(""))},
    };
    for (const Row& r : rows)
        sn << addOutlet({{"EstID", r.id},
                         {"EstName", r.name},
                         {"EstSICcode", r.area},
                         {"GeographicCode", r.compilable},
                         {"Dist", r.district},
                         {"LastName", r.collector},
                         {"EstStatus", r.status},
                         {"EstNote", r.note}});
    recordCommand(CommandId::LoadOutlet, openedOutlets);
    recordCommand(CommandId::LoadProduct, openedProducts);
    recordCommand(CommandId::LoadPrice, openedPrices);
}

void OutletSearchScreen::TearDown() {
    // The QPointer is null if the window has already been deleted, and deleting null does nothing.
    delete window.data();
    OutletFixture::TearDown();
}

OutletSearchWindow* OutletSearchScreen::openSearch() {
    window = OutletSearchWindow::open(ctx, frame);
    window->resize(900, 600);
    return window;
}

FlexGrid* OutletSearchScreen::grid() const { return child<FlexGrid>(window, QStringLiteral("fg1")); }

void OutletSearchScreen::click(const char* control) {
    auto* button = child<QAbstractButton>(window, QString::fromLatin1(control));
    // An option answers on its mark and caption, not on the blank beside them.
    const QPoint at = button->isCheckable() ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void OutletSearchScreen::type(const char* box, const QString& text) {
    auto* edit = child<QLineEdit>(window, QString::fromLatin1(box));
    // The click comes first because it can choose the option that goes with the box. Selecting has
    // to follow it, as a click drops the selection.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void OutletSearchScreen::clickHeading(int col) { ClickHeading(*grid(), col); }

void OutletSearchScreen::clickRow(int row) { ClickRow(*grid(), row); }

QMenu* OutletSearchScreen::rightClick(int row) { return RightClickRow(*grid(), row); }

void OutletSearchScreen::choose(QMenu* menu, const char* item) { ChooseMenuItem(menu, item); }

QStringList OutletSearchScreen::listedIds() const {
    QStringList ids;
    FlexGrid* g = grid();
    // Rows still held by a hidden grid are not on the screen, so they do not count as listed.
    if (g->isHidden())
        return ids;
    // Row 0 holds the headings; a grid of one row therefore gives an empty list.
    for (int r = 1; r < g->rows(); ++r)
        ids << g->text(r, OutletListCol::Id);
    return ids;
}

QString OutletSearchScreen::caption() const { return child<QGroupBox>(window, QStringLiteral("Frame2"))->title(); }
