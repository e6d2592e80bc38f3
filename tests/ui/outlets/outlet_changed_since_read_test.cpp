#include "tests/ui/outlets/outlet_screen.h"
#include "ui/outlets/outlet_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString Changed = QStringLiteral("Since this window read them, these records were changed in the database");

// Outlet windows of one stored outlet side by side, as the search window's Edit opens
// them while another kind of window is in front.
class OutletChangedSinceReadTest : public OutletScreen {
protected:
    OutletWindow* openOutlet(int estSN) {
        frame->active = &otherWindow;
        OutletWindow::LoadEst(ctx, *frame, estSN);
        return qobject_cast<OutletWindow*>(frame->activeChild());
    }
    void save(OutletWindow* window) {
        QTest::mouseClick(button(window, "cmdSaveEst"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList phoneAndFax(int estSN) {
        return rowTexts(QStringLiteral("SELECT Phone, Fax FROM tblEst WHERE EstSN = ?"), {estSN});
    }

    QWidget otherWindow;
};

TEST_P(OutletChangedSinceReadTest, TwoWindowsOfOneOutletLoseNoSavedFieldSilently) {
    OutletWindow* first = openOutlet(3);
    OutletWindow* second = openOutlet(3);
    ASSERT_NE(first, second);
    const QString faxBefore = box(second, "txtFax")->text();
    type(box(first, "txtPhone"), QStringLiteral("555 0101"));
    save(first);
    ASSERT_EQ(phoneAndFax(3), QStringList({"555 0101|" + faxBefore}));

    // The second window read the phone before: its save names it and asks.
    type(box(second, "txtFax"), QStringLiteral("555 0200"));
    boxes.clear();
    program.answers = {QMessageBox::Cancel};
    save(second);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(Changed));
    EXPECT_TRUE(boxes[0].text.contains("- Outlet O-0003: Phone: "));
    EXPECT_TRUE(boxes[0].text.contains("\"555 0101\" now")) << boxes[0].text.toStdString();
    EXPECT_EQ(phoneAndFax(3), QStringList({"555 0101|" + faxBefore}));
    EXPECT_EQ(box(second, "txtFax")->text(), "555 0200");
    EXPECT_TRUE(second->isChanged());

    // No: the window shows the outlet as stored now; saved again, both fields stay.
    program.answers = {QMessageBox::No};
    save(second);
    EXPECT_EQ(box(second, "txtPhone")->text(), "555 0101");
    EXPECT_EQ(box(second, "txtFax")->text(), faxBefore);
    EXPECT_FALSE(second->isChanged());
    boxes.clear();
    type(box(second, "txtFax"), QStringLiteral("555 0200"));
    save(second);
    EXPECT_FALSE(program.saw(Changed));
    EXPECT_EQ(phoneAndFax(3), QStringList({"555 0101|555 0200"}));

    // The first window saved its own phone and read nothing since: it asks as well.
    type(box(first, "txtEmail"), QStringLiteral("shop@example.org"));
    program.answers = {QMessageBox::Cancel};
    save(first);
    EXPECT_TRUE(program.saw("- Outlet O-0003: Fax: "));
    EXPECT_EQ(phoneAndFax(3), QStringList({"555 0101|555 0200"}));
}

TEST_P(OutletChangedSinceReadTest, AnotherUsersChangeIsWrittenOverOnlyOnTheUsersYes) {
    OutletWindow* window = openOutlet(5);
    exec(QStringLiteral("UPDATE tblEst SET Phone = '555 0999' WHERE EstSN = 5"));
    type(box(window, "txtFax"), QStringLiteral("555 0300"));
    program.answers = {QMessageBox::Yes};
    save(window);
    EXPECT_TRUE(program.saw(Changed));
    EXPECT_FALSE(window->isChanged());
    const QStringList stored = phoneAndFax(5);
    EXPECT_EQ(stored, QStringList({box(window, "txtPhone")->text() + "|555 0300"}));
    EXPECT_NE(box(window, "txtPhone")->text(), "555 0999");
    // Saved, the window holds what it wrote: the next save asks nothing.
    boxes.clear();
    type(box(window, "txtFax"), QStringLiteral("555 0301"));
    save(window);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(phoneAndFax(5), QStringList({box(window, "txtPhone")->text() + "|555 0301"}));
}

VAD_BOTH_KINDS(OutletChangedSinceReadTest);

}  // namespace
