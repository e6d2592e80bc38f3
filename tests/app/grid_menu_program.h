#pragma once

#include "tests/app/app_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

class CompileWindow;
class FlexGrid;

// The program over the example register set for a compilation by product of August 2002
// in one pass, for the tests that right-click the rows of its grids.
class GridMenuProgram : public ExampleProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window a command opened comes to the front once the window system has handed
    // it the focus, which a loaded machine may do a few turns late.
    template <class W>
    W* inFront() const {
        (void)QTest::qWaitFor([this] { return qobject_cast<W*>(main->activeChild()) != nullptr; }, 5000);
        return qobject_cast<W*>(main->activeChild());
    }
    static QString estSNOf(const QWidget* window) {
        return window ? child<QLineEdit>(window, "txtEstSN")->text().trimmed() : QString();
    }
    // The first row below the headings whose outlet serial number is given, from row from
    // on; -1 when none.
    static int outletRow(const FlexGrid& grid, int snCol, int from = 1);
    // The user brings the host to the front, right-clicks the row and chooses the item.
    void choose(QWidget* host, FlexGrid& grid, int row, const char* item);
    // The compilation's preview, as the Data menu opens it.
    CompileWindow* previewFromTheDataMenu();
};
