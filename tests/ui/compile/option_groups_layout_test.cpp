// The compilation and time-series windows maximised on a tall screen, before anything is
// shown below their options: the option groups keep their designed height and the
// painted window below them stays blank.
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_report_window.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QTest>

namespace {

// The groups of options: every group box but the one that frames the grid.
QList<QGroupBox*> OptionGroups(QWidget* window, const char* gridFrame) {
    QList<QGroupBox*> groups;
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (box->objectName() != QLatin1String(gridFrame) && box->isVisible())
            groups << box;
    return groups;
}

// Rows of the painted window from `from` down that hold anything but the background.
int PaintedRowsFrom(QWidget* window, int from) {
    const QImage image = window->grab().toImage();
    const double scale = image.height() / double(window->height());
    const QRgb background = window->palette().color(QPalette::Window).rgb();
    int painted = 0;
    for (int y = int(from * scale); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ++painted;
                break;
            }
    return painted;
}

}  // namespace

class OptionGroupsLayoutTest : public CompileScreen {
protected:
    // The window as large as a maximised window on a tall screen.
    void maximise(QWidget* window) {
        window->resize(1280, 1000);
        QCoreApplication::processEvents();
    }
    void expectDesignedGroups(QWidget* window, const char* gridFrame) {
        const QList<QGroupBox*> groups = OptionGroups(window, gridFrame);
        ASSERT_GE(groups.size(), 3);
        int tallest = 0;
        for (QGroupBox* box : groups)
            tallest = std::max(tallest, box->sizeHint().height());
        int bottom = 0;
        for (QGroupBox* box : groups) {
            SCOPED_TRACE(box->title().toStdString());
            // Side by side in a row, a group takes the height of the row's tallest.
            EXPECT_LT(box->height(), 2 * tallest);
            bottom = std::max(bottom, box->mapTo(window, QPoint(0, box->height())).y());
        }
        EXPECT_LT(bottom, window->height() / 2);
        // What a person sees: nothing is painted in the lower half of the window.
        EXPECT_EQ(PaintedRowsFrom(window, window->height() / 2), 0);
    }
};

TEST_P(OptionGroupsLayoutTest, TheCompilationWindowKeepsItsOptionGroupsAtTheirDesignedSize) {
    if (IsSkipped() || HasFatalFailure())
        return;
    CompileWindow* w = openCompile();
    maximise(w);
    expectDesignedGroups(w, "Frame3");

    // A preview's grid takes the rest of the window; the groups stay as they are.
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("cmdOK")), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* grid = child<QGroupBox>(w, QStringLiteral("Frame3"));
    ASSERT_TRUE(grid->isVisible()) << program.texts().join('|').toStdString();
    EXPECT_GT(grid->geometry().bottom(), w->height() * 9 / 10);
    for (QGroupBox* box : OptionGroups(w, "Frame3"))
        EXPECT_LT(box->geometry().bottom(), w->height() / 2) << box->title().toStdString();
}

TEST_P(OptionGroupsLayoutTest, TheTimeSeriesWindowKeepsItsOptionGroupsAtTheirDesignedSize) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QPointer<TimeSeriesReportWindow> w = TimeSeriesReportWindow::open(ctx, *frame);
    ASSERT_NE(w, nullptr);
    maximise(w);
    expectDesignedGroups(w, "Frame6");
    delete w.data();
}

VAD_BOTH_KINDS(OptionGroupsLayoutTest);
