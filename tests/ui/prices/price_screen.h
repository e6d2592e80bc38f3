#pragma once

#include "tests/engine/store/basket_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QPointer>
#include <memory>

class FlexGrid;
class PriceInputWindow;

// One outlet of status 5 with two products (placeholder prices of 0) and three varieties
// priced in June, July and August 2002, the program's boxes answered by the test, and price input windows opened
// as the program opens them, each a window of its own.
class PriceScreen : public BasketTest {
protected:
    static inline const QString Product1 = QStringLiteral("01.1.1");
    static inline const QString Variety1 = QStringLiteral("01.1.1_01a");
    static inline const QString Variety2 = QStringLiteral("01.1.1_01b");
    static inline const QString Product2 = QStringLiteral("01.1.2");
    static inline const QString Variety3 = QStringLiteral("01.1.2_01a");
    static inline const QDate Jun{2002, 6, 1}, Jul{2002, 7, 1}, Aug{2002, 8, 1};

    void arrange() override;
    void SetUp() override;
    void TearDown() override;

    // The outlet's prices as the menu opens them; null when none opened.
    PriceInputWindow* open(int estSN = 1);
    static FlexGrid* grid(const QWidget* window);
    // The row of a code in the grid; -1 when none.
    static int rowOf(const FlexGrid& grid, const QString& code);
    static void click(const QWidget* window, const char* button);
    // Closes the window as the user does with its close box; true when it closed.
    static bool closeByUser(QWidget* window);
    // The stored price and flag of the outlet's code on a day; an empty list when none.
    QVariantList stored(const QString& code, const QDate& date, int estSN = 1);

    ProgramStateGuard program;
    std::unique_ptr<RecordingFrame> frame;
};
