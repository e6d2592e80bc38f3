#pragma once

#include "tests/engine/store/outlet_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class FlexGrid;
class OutletSearchWindow;
class QMenu;

// Five outlets of all kinds on a fresh database, the outlet search window opened as the
// program opens it, and the windows it would open recorded instead: the outlet window
// (its serial number), the product and price windows (their arguments).
class OutletSearchScreen : public OutletFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    OutletSearchWindow* openSearch();
    FlexGrid* grid() const;

    // As the user: clicks a control, types into a box, clicks a heading or a row of the
    // list, presses the right button over a row and chooses an item of the menu.
    void click(const char* control);
    void type(const char* box, const QString& text);
    void clickHeading(int col);
    void clickRow(int row);
    QMenu* rightClick(int row);
    void choose(QMenu* menu, const char* item);

    // Column 0 (the outlet IDs) of the rows listed, top to bottom.
    QStringList listedIds() const;
    QString caption() const;

    ProgramStateGuard program;
    RecordingFrame frame;
    QPointer<OutletSearchWindow> window;
    QStringList openedOutlets;  // serial numbers the outlet window was asked for
    QStringList openedProducts;
    QStringList openedPrices;
    // The five outlets' serial numbers, in the order added: A-01, B-02, C-03, D_04, Z-05.
    QList<int> sn;
};
