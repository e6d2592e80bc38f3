#include "app/app_host.h"
#include "app/window_tiling.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/first_run_settings.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/screen_host.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/progress_window.h"

#include <QAction>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

class WindowArrangement : public AppDbTest {
protected:
    MainWindow& startWithCompileWindow() {
        loadExample();
        shell->settings.write("DefaultBaseDate", "06/2002");
        shell->settings.write("DefaultCurrDate", "08/2002");
        MainWindow& main = shell->startWithAllWindows();
        Commands::run(CommandId::Compile);
        return main;
    }
};

// The caption of the frame at the moment the build's progress window shows.
class FrameCaptionAtProgress : public QObject {
public:
    explicit FrameCaptionAtProgress(QGroupBox* frame) : frame_(frame) { qApp->installEventFilter(this); }
    ~FrameCaptionAtProgress() override { qApp->removeEventFilter(this); }
    QStringList seen;  // each caption the frame showed while a progress window stood

protected:
    bool eventFilter(QObject*, QEvent*) override {
        if (ShowingProgressWindow() && (seen.isEmpty() || seen.last() != frame_->title()))
            seen << frame_->title();
        return false;
    }

private:
    QGroupBox* frame_;
};

}  // namespace

// With the compilation window open, tiling used to widen the main window past the
// screen: the windows are arranged inside it, and it keeps its size.
TEST_P(WindowArrangement, TilingArrangesTheChildrenInsideTheMainWindow) {
    MainWindow& main = startWithCompileWindow();
    ASSERT_NE(main.findChild<CompileWindow*>(), nullptr);
    main.showNormal();
    main.resize(1400, 900);
    QCoreApplication::processEvents();
    const QSize before = main.size();
    main.menuItem("mnuWindowTile")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(main.size(), before);
    const QRect area = main.mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> windows = main.mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);  // the start menu and the compilation window
    for (QMdiSubWindow* sub : windows)
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->windowTitle().toStdString();
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
}

TEST(TileRects, FillTheAreaWithAsManyColumnsAsTheWindowsFit) {
    const QRect area(0, 0, 1400, 820);
    // Two wide windows: one above the other.
    EXPECT_EQ(TileRects(area, {{978, 196}, {630, 358}}), (QList<QRect>{{0, 0, 1400, 410}, {0, 410, 1400, 410}}));
    // Two narrow ones side by side, as the desktop tiles them.
    EXPECT_EQ(TileRects(area, {{300, 200}, {300, 200}}), (QList<QRect>{{0, 0, 700, 820}, {700, 0, 700, 820}}));
    // Four: two by two; the last column and row take the rest of an odd size.
    const QList<QRect> four = TileRects(QRect(0, 0, 1001, 801), QList<QSize>(4, QSize(100, 100)));
    EXPECT_EQ(four, (QList<QRect>{{0, 0, 500, 400}, {500, 0, 501, 400}, {0, 400, 500, 401}, {500, 400, 501, 401}}));
    // Windows too large for any cell still get cells inside the area.
    for (const QRect& r : TileRects(area, QList<QSize>(3, QSize(2000, 2000))))
        EXPECT_TRUE(area.contains(r));
    EXPECT_TRUE(TileRects(area, {}).isEmpty());
}

// The stages the price-chain builders tell show in the compilation window's frame, in
// the program as it runs, while the run's progress window stands.
TEST_P(WindowArrangement, TheBuildersCaptionReachesTheCompilationWindowsFrame) {
    MainWindow& main = startWithCompileWindow();
    AppHost host(main);
    EngineContext::global().host = &host;
    auto* window = main.findChild<CompileWindow*>();
    ASSERT_NE(window, nullptr);
    for (const char* method : {"optLoc", "optProd"}) {
        SCOPED_TRACE(method);
        child<QRadioButton>(window, method)->setChecked(true);
        FrameCaptionAtProgress frame(child<QGroupBox>(window, "Frame3"));
        window->cmdOK_Click();
        EXPECT_TRUE(frame.seen.contains("Compiling the data, please wait ...")) << frame.seen.join('|').toStdString();
        if (QLatin1String(method) == QLatin1String("optProd")) {
            EXPECT_TRUE(frame.seen.contains("Rebuilding the array, please wait..."))
                << frame.seen.join('|').toStdString();
        }
    }
    EngineContext::global().host = nullptr;
}

// After "System Reset" the compilation window opens with the first run's months,
// method and formula (the date setter cancelled), and compiles.
TEST_P(WindowArrangement, AfterSystemResetTheCompilationWindowOpensWithTheFirstRunValues) {
    loadExample();
    // What the first run wrote, then the reset.
    for (const auto& [key, value] : FirstRunSettings(ctx.accessLoc))
        if (key != "ConnectionString" && key != "DataSource" && key != "DefaultCPIDB" && key != "DefaultAccessLoc")
            shell->settings.preset(key, value);
    shell->settings.preset("chk2Step", "0");
    MainWindow& main = shell->startWithAllWindows();
    shell->program.answers = {QMessageBox::Yes};
    main.menuItem("mnuSystemReset")->trigger();
    ASSERT_EQ(shell->settings.read("DefaultImpute"), "");
    ASSERT_EQ(shell->settings.read("DefaultBaseDate"), "");
    shell->program.clear();
    bool setterShown = false;
    whenModal<QDialog>([&](QDialog* setter) {
        setterShown = setter->objectName() == "frmDateSetter";
        setter->reject();
    });
    Commands::run(CommandId::Compile);
    auto* window = main.findChild<CompileWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(setterShown);
    EXPECT_TRUE(shell->program.boxes.isEmpty()) << shell->program.texts().join('|').toStdString();
    EXPECT_EQ(window->baseMonth(), "06/2002");
    EXPECT_EQ(window->prevMonth(), "07/2002");
    EXPECT_EQ(window->currMonth(), "08/2002");
    EXPECT_TRUE(child<QRadioButton>(window, "optLoc")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(window, "optHybrid")->isChecked());
    EXPECT_FALSE(child<QPushButton>(window, "cmdExcel")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, "cmdValidate")->isEnabled());

    const int windows = int(main.mdiArea()->subWindowList().size());
    window->cmdCompile_Click();
    EXPECT_TRUE(shell->program.boxes.isEmpty()) << shell->program.texts().join('|').toStdString();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), windows + 1);  // the report window
}

VAD_BOTH_KINDS(WindowArrangement);
