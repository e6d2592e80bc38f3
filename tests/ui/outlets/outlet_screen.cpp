/*
 * Gives outlet window tests a loaded example register, a recording frame and helpers that act as
 * the user does. SetUp loads the data before it makes the frame, and leaves the frame null when
 * the base fixture skipped or failed. The input helpers send key events or emit the signal a
 * user's choice would, so that the windows' own handlers run.
 */
#include "tests/ui/outlets/outlet_screen.h"

#include "shell/setting_keys.h"
#include "ui/outlets/outlet_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

void OutletScreen::SetUp() {
    OutletFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    loadExample();
    frame = std::make_unique<RecordingFrame>();
    ctx.host = &screenHost;
    program.settings.preset(SettingKey::CountryName, QStringLiteral("Namibia"));
}

void OutletScreen::TearDown() {
    // Work the windows left for after their closing is done before the frame goes.
    QCoreApplication::processEvents();
    frame.reset();
    DbTest::TearDown();
}

OutletWindow* OutletScreen::openNew() { return OutletWindow::AddEstNew(ctx, *frame); }

bool OutletScreen::closeByUser(OutletWindow* window) {
    const bool closed = window->close();
    // The result is taken before the events run, as the window may be gone after them.
    QCoreApplication::processEvents();
    return closed;
}

QList<OutletWindow*> OutletScreen::openWindows() const {
    QList<OutletWindow*> open;
    for (OutletWindow* w : ChildWindow::openInstances<OutletWindow>())
        if (w->slotNumber() > 0)
            open << w;
    return open;
}

void OutletScreen::type(QLineEdit* box, const QString& text) {
    box->setFocus();
    // With everything selected, one Delete empties the box.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void OutletScreen::pick(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand.
    emit list->activated(index);
}

QLineEdit* OutletScreen::box(const QWidget* window, const char* name) {
    return child<QLineEdit>(window, QString::fromLatin1(name));
}

QComboBox* OutletScreen::list(const QWidget* window, const char* name) {
    return child<QComboBox>(window, QString::fromLatin1(name));
}

QPushButton* OutletScreen::button(const QWidget* window, const char* name) {
    return child<QPushButton>(window, QString::fromLatin1(name));
}
