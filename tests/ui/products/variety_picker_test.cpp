/*
 * Drives the variety chooser through SelectVariety and checks the list on screen, the messages
 * shown and the rows left in tblCountryVCode. SelectVariety does not return until the chooser has
 * ended, so a test hands its gestures to whenModal first and makes the call afterwards; the
 * gestures run inside that call and must end the chooser by a choice, Cancel or closing it. The
 * chooser opens either on a parent code given by the caller or, as Edit, Variety List, with a box
 * to type the parent into. List and table are compared separately, because a new or edited row
 * reaches the table only through a save.
 */
#include "platform/ui/flex_grid.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/ui/products/product_screen.h"
#include "ui/products/classification_window.h"
#include "ui/products/product_looks.h"
#include "ui/products/variety_picker.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString P = QStringLiteral("11.01.11.1_02");  // its varieties a and b are in use
const QString Q = QStringLiteral("11.01.99.9_01");  // no outlet uses it
// The title of this frame serves as the chooser's message line: hints and the note of a successful
// save appear there.
const QString kListFrame = QStringLiteral("Frame1");

FlexGrid* listOf(const VarietyPicker* picker) { return child<FlexGrid>(picker, "fg"); }

// Gives the codes in the order of the rows, unsaved and edited ones included, so it may differ
// from storedCodes. Row 0 is the heading, so a list without codes gives an empty result.
QStringList listed(const VarietyPicker* picker) {
    QStringList codes;
    const FlexGrid* list = listOf(picker);
    for (int r = 1; r < list->rows(); ++r)
        codes << list->text(r, VarietyCol::Code);
    return codes;
}

}  // namespace

class VarietyPickerTest : public ProductScreen {
protected:
    void storeCodes(const QString& parent, const QString& letters) {
        for (const QChar letter : letters)
            exec(QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES (?, ?, ?, ?)"),
                 {parent + letter, parent, QStringLiteral("Variety ") + letter, true});
    }
    // Sorted by code, so a comparison does not depend on the order in which the rows were
    // inserted.
    QStringList storedCodes(const QString& parent) {
        const QueryResult rows =
            query(QStringLiteral("SELECT vCode FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode"), {parent});
        QStringList codes;
        for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
            codes << rows.cell(r, 0).toString();
        return codes;
    }
    // SelectVariety on the parent, the chooser answered by act.
    bool select(const QString& parent, const std::function<void(VarietyPicker*)>& act) {
        // Marker values: a test that still finds them afterwards knows that SelectVariety did not
        // write to its output arguments.
        code = QStringLiteral("untouched");
        desc = QStringLiteral("untouched");
        // Has to come before the call below, which blocks while the chooser is open.
        whenModal<VarietyPicker>(act);
        return SelectVariety(ctx, *frame, parent, QStringLiteral("Parent description"), code, desc);
    }
    QString code;
    QString desc;
};

TEST_P(VarietyPickerTest, AParentWithoutCodesOffersTheFirstLetter) {
    const bool chosen = select(Q, [](VarietyPicker* picker) {
        const FlexGrid* list = listOf(picker);
        EXPECT_EQ(list->text(0, VarietyCol::Active), QStringLiteral("Is Active"));
        EXPECT_EQ(child<QGroupBox>(picker, kListFrame)->title(),
                  QStringLiteral("No Variety Under this Product/SPD, Click 'Add New Code' to Create One"));
        // The caller has given the parent, so there is no button to pick one; the Variety List
        // test at the end expects it to be visible.
        EXPECT_FALSE(child<QPushButton>(picker, "cmdSelect")->isVisible());
        picker->cmdGenCode_Click();
        EXPECT_EQ(list->rows(), 2);
        EXPECT_EQ(list->text(1, VarietyCol::Code), Q + 'a');
        // A new row takes over the description the caller passed for the parent.
        EXPECT_EQ(list->text(1, VarietyCol::Desc), QStringLiteral("Parent description"));
        EXPECT_EQ(list->cellChecked(1, VarietyCol::Active), 1);
        EXPECT_FALSE(list->cellPicture(1, VarietyCol::Code).isNull());
        EXPECT_EQ(child<QGroupBox>(picker, kListFrame)->title(),
                  QStringLiteral("Click grey button to select a variety"));
        clickButton(picker, "cmdCancel");
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(code, QStringLiteral("untouched"));
    EXPECT_EQ(desc, QStringLiteral("untouched"));
    // Adding a code changes the list alone, so after Cancel the table must still hold nothing for
    // this parent.
    EXPECT_TRUE(storedCodes(Q).isEmpty());
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Click the grey button to select"));
}

// The three columns fit the list's frame whole, with a scroll bar for a long list and
// in a larger window; the description takes what the code and "Active" leave.
TEST_P(VarietyPickerTest, TheListFitsItsFrame) {
    // Twenty codes make 21 rows with the heading, a list long enough to need the scroll bar.
    storeCodes(Q, QStringLiteral("abcdefghijklmnopqrst"));
    select(Q, [](VarietyPicker* picker) {
        FlexGrid* list = listOf(picker);
        EXPECT_EQ(list->rows(), 21);
        EXPECT_EQ(list->text(0, VarietyCol::Active), QStringLiteral("Active"));
        // The invalid QSize stands for the size the chooser opens with; the second pass enlarges
        // the window.
        for (const QSize& size : {QSize(), QSize(900, 600)}) {
            if (size.isValid())
                picker->resize(size);
            // Lets the pending resize and layout events reach the list before its columns are
            // measured.
            QCoreApplication::processEvents();
            // Right edge of the last column, measured inside the viewport. It may equal the
            // viewport's width or fall one pixel short, so there is neither a cut-off column nor a
            // visible gap.
            const int right = list->columnViewportPosition(2) + list->columnWidth(2);
            EXPECT_LE(right, list->viewport()->width()) << picker->width();
            EXPECT_GE(right, list->viewport()->width() - 1) << picker->width();
            // The outer columns keep 167 and 60 pixels at both sizes, which leaves the description
            // to take up the difference.
            EXPECT_EQ(list->columnWidth(0), 167);
            EXPECT_EQ(list->columnWidth(2), 60);
            EXPECT_GT(list->columnWidth(1), 300);
        }
        clickButton(picker, "cmdCancel");
    });
}

TEST_P(VarietyPickerTest, ANewCodeTakesTheFirstLetterNoListedCodeUses) {
    storeCodes(Q, QStringLiteral("abc"));
    select(Q, [this](VarietyPicker* picker) {
        EXPECT_EQ(listOf(picker)->text(0, VarietyCol::Active), QStringLiteral("Active"));
        // Delete works on the current row, and row 2 holds the code ending in b.
        listOf(picker)->setCurrentCell(2, VarietyCol::Desc);
        // The answer is queued before the click because the question appears while the click is
        // still being handled.
        program.answers << QMessageBox::Yes;
        clickButton(picker, "cmdDel");
        EXPECT_EQ(listed(picker), (QStringList{Q + 'a', Q + 'c'}));
        // The deletion has reached the table already, without a click on Save.
        EXPECT_EQ(storedCodes(Q), (QStringList{Q + 'a', Q + 'c'}));
        picker->cmdGenCode_Click();
        // The freed letter b is used again, but its row is added at the end and not sorted in
        // between a and c.
        EXPECT_EQ(listed(picker), (QStringList{Q + 'a', Q + 'c', Q + 'b'}));
        picker->close();
    });
}

TEST_P(VarietyPickerTest, TwentySixCodesLeaveNoLetter) {
    storeCodes(Q, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    select(Q, [this](VarietyPicker* picker) {
        picker->cmdGenCode_Click();
        // 26 codes and the heading make 27 rows, the same number as before the attempt.
        EXPECT_EQ(listOf(picker)->rows(), 27);
        EXPECT_TRUE(program.saw(QStringLiteral("No new code can be added.")));
        picker->close();
    });
}

TEST_P(VarietyPickerTest, ACodeInUseIsNotDeleted) {
    select(P, [this](VarietyPicker* picker) {
        EXPECT_EQ(listed(picker), (QStringList{P + 'a', P + 'b'}));
        listOf(picker)->setCurrentCell(1, VarietyCol::Desc);
        clickButton(picker, "cmdDel");
        EXPECT_EQ(lastBox(), QStringLiteral("This variety code is used by the other outlets. It can't be deleted."));
        EXPECT_EQ(listed(picker), (QStringList{P + 'a', P + 'b'}));
        picker->close();
    });
    // Read after the chooser has ended, to show that closing it did not carry out the refused
    // deletion either.
    EXPECT_EQ(storedCodes(P), (QStringList{P + 'a', P + 'b'}));
}

TEST_P(VarietyPickerTest, TheGreyButtonStoresTheListBeforeChoosing) {
    const bool chosen = select(Q, [](VarietyPicker* picker) {
        picker->cmdGenCode_Click();
        // The offset of 5 puts the click on the button picture at the cell's edge. Without it the
        // click lands beside the button and opens the code for editing, as in the double-click
        // test below. The choice ends the chooser, so no close follows.
        click(listOf(picker), 1, VarietyCol::Code, Qt::LeftButton, 5);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(code, Q + 'a');
    EXPECT_EQ(desc, QStringLiteral("Parent description"));
    // Save was not clicked, so this row proves that the grey button saves the list before it
    // returns the code.
    EXPECT_EQ(storedCodes(Q), (QStringList{Q + 'a'}));
}

// The Active box turns over once per click on the box, per click beside it in its cell
// and per Space; Save stores the boxes as they stand.
TEST_P(VarietyPickerTest, EachClickOrSpaceTurnsTheActiveBoxOverOnce) {
    storeCodes(Q, QStringLiteral("ab"));
    select(Q, [](VarietyPicker* picker) {
        FlexGrid* list = listOf(picker);
        // Each step starts from the state the one before it left, so their order matters. Both
        // boxes start ticked as 1, 1; the first click gives 2, 1 and the second 1, 1 again. Space
        // carries no position and acts on the current cell, which the click beside b's box has
        // moved to row 2.
        const struct {
            const char* gesture;
            std::function<void()> act;
            int a, b;
        } steps[] = {
            {"on a's box", [&] { ClickCheckBox(*list, 1, 2); }, 2, 1},
            {"on a's box again", [&] { ClickCheckBox(*list, 1, 2); }, 1, 1},
            {"beside b's box", [&] { ClickBesideCheckBox(*list, 2, 2); }, 1, 2},
            {"Space on b", [&] { QTest::keyClick(list, Qt::Key_Space); }, 1, 1},
            {"Space on b again", [&] { QTest::keyClick(list, Qt::Key_Space); }, 1, 2},
            {"on a's box once more", [&] { ClickCheckBox(*list, 1, 2); }, 2, 2},
        };
        for (const auto& step : steps) {
            step.act();
            EXPECT_EQ(list->cellChecked(1, VarietyCol::Active), step.a) << step.gesture;
            EXPECT_EQ(list->cellChecked(2, VarietyCol::Active), step.b) << step.gesture;
        }
        QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
        picker->close();
    });
    const QueryResult flags =
        query(QStringLiteral("SELECT IsActive FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode"), {Q});
    // The steps end with both boxes at 2, so Save must have stored false for both codes, in place
    // of the true that storeCodes wrote.
    ASSERT_EQ(flags.rowCount(), 2);
    EXPECT_FALSE(flags.cell(0, 0).toBool());
    EXPECT_FALSE(flags.cell(1, 0).toBool());
}

TEST_P(VarietyPickerTest, ADoubleClickChoosesWithoutStoring) {
    const bool chosen = select(Q, [](VarietyPicker* picker) {
        picker->cmdGenCode_Click();
        click(listOf(picker), 1, VarietyCol::Code);  // away from the button: the code opens for editing
        EXPECT_NE(listOf(picker)->cellEditor(), nullptr);
        // The double click comes while the code cell is still open for editing, and the choice
        // must go through all the same.
        doubleClick(listOf(picker), 1, VarietyCol::Desc);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(code, Q + 'a');
    // The caller receives a code that the table does not hold: unlike the grey button, a double
    // click does not save.
    EXPECT_TRUE(storedCodes(Q).isEmpty());
}

TEST_P(VarietyPickerTest, TheCloseBoxEndsWithoutAChoice) {
    EXPECT_FALSE(select(P, [](VarietyPicker* picker) { picker->close(); }));
    EXPECT_EQ(code, QStringLiteral("untouched"));
    // A choice after a cancelled chooser is a choice.
    EXPECT_TRUE(select(P, [](VarietyPicker* picker) { doubleClick(listOf(picker), 2, VarietyCol::Desc); }));
    // select resets code to its marker before each run, so this value can only come from the
    // second chooser, whose row 2 is b.
    EXPECT_EQ(code, P + 'b');
}

TEST_P(VarietyPickerTest, AFailedSaveIsReportedAndADeletedCodeComesBack) {
    storeCodes(Q, QStringLiteral("abc"));
    // Must follow storeCodes, which needs INSERT on this table itself.
    breakWrites(QStringLiteral("tblCountryVCode"), {QStringLiteral("INSERT")});
    select(Q, [this](VarietyPicker* picker) {
        listOf(picker)->setCurrentCell(2, VarietyCol::Desc);
        program.answers << QMessageBox::Yes;
        clickButton(picker, "cmdDel");
        // The message names the save although Delete was clicked, because the deletion is stored
        // by way of cmdSave_Click.
        EXPECT_TRUE(program.saw(QStringLiteral("Error Source: cmdSave_Click, frmVariety")));
        // The row had been taken out for the deletion; after the failed save it is back in its old
        // place, so the list again agrees with the table.
        EXPECT_EQ(listed(picker), (QStringList{Q + 'a', Q + 'b', Q + 'c'}));
        // Drops the first message, otherwise the check after the second save would be met by the
        // old one.
        program.clear();
        picker->cmdGenCode_Click();
        // Called directly, not clicked, to see its result: false tells the caller that nothing was
        // saved.
        EXPECT_FALSE(picker->cmdSave_Click());
        EXPECT_TRUE(program.saw(QStringLiteral("Error Source: cmdSave_Click, frmVariety")));
        EXPECT_NE(child<QGroupBox>(picker, kListFrame)->title(),
                  QStringLiteral("Variety code and description has been successfully saved."));
        picker->close();
    });
    EXPECT_EQ(storedCodes(Q), (QStringList{Q + 'a', Q + 'b', Q + 'c'}));
}

// Edit, Variety List: a parent code typed into its box lists that parent's stored codes
// before Add New Code or Save act, so that a new code is one the parent has not, and a
// Save stores the list of the parent it was read for, its codes and descriptions kept.
TEST_P(VarietyPickerTest, TheVarietyListReadsATypedParentsCodesBeforeAddingOrSaving) {
    const struct {
        const char* gesture;
        bool addsCode;
    } cases[] = {{"Add New Code, then Save", true}, {"Save at once", false}};
    storeCodes(Q, QStringLiteral("ab"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        QStringList shown;
        whenModal<VarietyPicker>([&](VarietyPicker* picker) {
            // In Qt a widget holds the keyboard focus only while its window is active, so the
            // chooser is activated before anything is typed.
            QApplication::setActiveWindow(picker);
            auto* box = child<QLineEdit>(picker, "txtParentCode");
            QTest::mouseClick(box, Qt::LeftButton);
            // No Return follows, so the click on the next button has to bring up the typed
            // parent's codes by itself.
            QTest::keyClicks(box, Q);
            if (c.addsCode)
                QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
            // Taken before Cancel, while the chooser and its list still exist.
            shown = listed(picker);
            QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
        });
        EXPECT_FALSE(SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame)));
        // With a and b stored, the added code must be c. If the stored codes had not been read
        // first, it would be a once more.
        const QStringList expected =
            c.addsCode ? QStringList{Q + 'a', Q + 'b', Q + 'c'} : QStringList{Q + 'a', Q + 'b'};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(storedCodes(Q), expected);
        // A save that wrote the list without having read it would lose these descriptions. The new
        // code c is left out, as its description is not the point here.
        EXPECT_EQ(rowTexts(QStringLiteral("SELECT vDesc FROM tblCountryVCode WHERE vParent = ? AND vCode IN (?, ?) "
                                          "ORDER BY vCode"),
                           {Q, Q + 'a', Q + 'b'}),
                  (QStringList{QStringLiteral("Variety a"), QStringLiteral("Variety b")}));
        // Brings the table back to a and b for the next case, which expects just these two; where
        // c was not added it deletes nothing.
        exec(QStringLiteral("DELETE FROM tblCountryVCode WHERE vCode = ?"), {Q + 'c'});
    }
}

// Edit, Variety List with the parent code typed with a blank after it: the parent's
// codes are listed, painted as a person sees them; Add New Code gives the parent code and
// the next letter; Save stores the list under the parent as it stands, no second parent.
TEST_P(VarietyPickerTest, AParentCodeTypedWithABlankIsTheParentCode) {
    storeCodes(Q, QStringLiteral("ab"));
    QStringList painted;
    QStringList added;
    whenModal<VarietyPicker>([&](VarietyPicker* picker) {
        QApplication::setActiveWindow(picker);
        auto* box = child<QLineEdit>(picker, "txtParentCode");
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, Q + QLatin1Char(' '));
        QTest::keyClick(box, Qt::Key_Return);  // lists the parent's codes
        // Reads the texts as they are drawn, not the cell contents. The filter on the parent code
        // drops headings and descriptions.
        for (const PaintedText& text : PaintedTexts(*listOf(picker)))
            if (text.text.startsWith(Q))
                painted << text.text;
        QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
        added = listed(picker);
        QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame)));
    EXPECT_EQ(painted, (QStringList{Q + 'a', Q + 'b'}));
    EXPECT_EQ(added, (QStringList{Q + 'a', Q + 'b', Q + 'c'}));
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    // LIKE also finds rows whose parent was stored with the blank behind it, which a comparison
    // with the exact code could miss. rowTexts joins the columns of a row with a bar.
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT vParent, vCode FROM tblCountryVCode WHERE vParent LIKE ? ORDER BY vCode"),
                       {Q + QLatin1Char('%')}),
              (QStringList{Q + '|' + Q + 'a', Q + '|' + Q + 'b', Q + '|' + Q + 'c'}));
}

// A new code is none the parent has stored, also when the list no longer shows it (a
// code edited in the list), nor one the outlet's varieties hold.
TEST_P(VarietyPickerTest, ANewCodeIsFreeInTheStoredListAndAmongTheOutletsVarieties) {
    storeCodes(Q, QStringLiteral("ab"));
    QStringList shown;
    whenModal<VarietyPicker>([&](VarietyPicker* picker) {
        QApplication::setActiveWindow(picker);
        // Types over a's code, so the list shows x and b while the table still holds a and b.
        TypeIntoCell(*listOf(picker), 1, VarietyCol::Code, Q + 'x');
        QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
        shown = listed(picker);
        QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
    });
    // The last argument gives the codes the outlet's own varieties hold, here c, which is neither
    // listed nor stored.
    SelectVariety(ctx, *frame, Q, QStringLiteral("Parent description"), code, desc, {}, false,
                  {{Q + 'c', QStringLiteral("The outlet's c")}});
    // a is taken in the table, b in the list and the table, and c by the outlet, so d is the first
    // free letter.
    EXPECT_EQ(shown, (QStringList{Q + 'x', Q + 'b', Q + 'd'}));
    EXPECT_EQ(storedCodes(Q), (QStringList{Q + 'a', Q + 'b'}));
}

// A list that holds one code in two rows is refused, by Save and by a grey button alike:
// the message names the code and nothing is stored.
TEST_P(VarietyPickerTest, AListHoldingACodeTwiceIsRefusedAndNothingIsStored) {
    storeCodes(Q, QStringLiteral("ab"));
    QString caption;
    bool stillOpen = false;
    const bool chosen = select(Q, [&](VarietyPicker* picker) {
        QApplication::setActiveWindow(picker);
        // Row 2 held b; now rows 1 and 2 both carry the code ending in a.
        TypeIntoCell(*listOf(picker), 2, VarietyCol::Code, Q + 'a');
        QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
        caption = child<QGroupBox>(picker, kListFrame)->title();
        click(listOf(picker), 1, VarietyCol::Code, Qt::LeftButton, 5);  // the grey button
        // A refused choice must leave the chooser open, so that the user can correct the list.
        stillOpen = picker->isVisible();
        QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(stillOpen);
    const QString refusal = QStringLiteral("The code ") + Q +
                            QStringLiteral("a stands in two rows of the list, and the "
                                           "list holds a code once. Nothing has been "
                                           "saved.");
    // The same text twice, once for Save and once for the grey button; no other message may
    // appear.
    EXPECT_EQ(program.texts(), (QStringList{refusal, refusal}));
    EXPECT_NE(caption, QStringLiteral("Variety code and description has been successfully saved."));
    EXPECT_EQ(storedCodes(Q), (QStringList{Q + 'a', Q + 'b'}));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT vDesc FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode"), {Q}),
              (QStringList{QStringLiteral("Variety a"), QStringLiteral("Variety b")}));
}

// Edit, Variety List: a code that outlets use, typed over with another, is not renamed
// away by Save, as Delete Code does not delete it; a code no outlet uses is renamed.
TEST_P(VarietyPickerTest, ACodeInUseIsNotRenamedAwayBySave) {
    storeCodes(Q, QStringLiteral("ab"));
    // The same gesture runs on both parents: row 2, the code ending in b, is typed over with z and
    // saved. For P the save is refused with the text Delete Code uses, and a and b stay. For Q it
    // goes through, and z takes the place of b, which must not remain beside it.
    const struct {
        const char* what;
        QString parent;
        QStringList texts;
        QStringList stored;
    } cases[] = {
        {"a code in use",
         P,
         {QStringLiteral("This variety code is used by the other outlets. It can't be deleted.")},
         {P + 'a', P + 'b'}},
        {"a code no outlet uses", Q, {}, {Q + 'a', Q + 'z'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.clear();
        QString caption;
        whenModal<VarietyPicker>([&](VarietyPicker* picker) {
            QApplication::setActiveWindow(picker);
            auto* box = child<QLineEdit>(picker, "txtParentCode");
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClicks(box, c.parent);
            QTest::keyClick(box, Qt::Key_Return);  // lists the parent's codes
            ASSERT_EQ(listed(picker), (QStringList{c.parent + 'a', c.parent + 'b'}));
            TypeIntoCell(*listOf(picker), 2, VarietyCol::Code, c.parent + 'z');
            QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
            caption = child<QGroupBox>(picker, kListFrame)->title();
            QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
        });
        SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame));
        EXPECT_EQ(program.texts(), c.texts);
        // Compares two truth values: the title reports success exactly in the case that expects no
        // message.
        EXPECT_EQ(caption == QStringLiteral("Variety code and description has been successfully saved."),
                  c.texts.isEmpty());
        EXPECT_EQ(storedCodes(c.parent), c.stored);
    }
}

// A code stored under another parent, or one that does not begin with its parent's
// code, typed over a new row of the chooser or of Edit, Variety List: Save and the grey
// button name the code and store nothing; the other parent keeps its code once.
TEST_P(VarietyPickerTest, ACodeOfAnotherParentOrNotBeginningWithItsParentIsRefusedAndNothingIsStored) {
    // With only a stored, Add New Code gives b in row 2, and that new row is the one the cases
    // type over.
    storeCodes(Q, QStringLiteral("a"));
    const QString notOfQ = QStringLiteral("11.01.77.7_02a");  // stored under no parent
    // The refusal gives the code without blanks. The last case types it with a blank on either
    // side and still expects this very text, so the code must be trimmed before it is looked up
    // and reported.
    const QString underP = QStringLiteral("The variety code ") + P +
                           QStringLiteral("a is stored under the parent code ") + P +
                           QStringLiteral(" already, and a code stands under one parent. Nothing has been saved.");
    const QString notBeginning = QStringLiteral("The variety code ") + notOfQ +
                                 QStringLiteral(" does not begin with its parent code ") + Q +
                                 QStringLiteral(". Nothing has been saved.");
    const struct {
        const char* what;
        bool varietyList;  // Edit, Variety List: the parent typed into its box
        QString typed;
        QString refusal;
    } cases[] = {
        {"the chooser, another parent's code", false, P + 'a', underP},
        {"the Variety List, another parent's code", true, P + 'a', underP},
        {"the chooser, a code of no parent's beginning", false, notOfQ, notBeginning},
        {"the Variety List, a code of no parent's beginning", true, notOfQ, notBeginning},
        {"the chooser, another parent's code with blanks", false, QStringLiteral(" ") + P + QStringLiteral("a "),
         underP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.clear();
        QString caption;
        bool stillOpen = false;
        whenModal<VarietyPicker>([&](VarietyPicker* picker) {
            QApplication::setActiveWindow(picker);
            if (c.varietyList) {
                auto* box = child<QLineEdit>(picker, "txtParentCode");
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClicks(box, Q);
            }
            QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
            // Makes sure that the new code stands in row 2 before it is overwritten; in the
            // Variety List this also shows that the typed parent's codes were read.
            ASSERT_EQ(listed(picker), (QStringList{Q + 'a', Q + 'b'}));
            TypeIntoCell(*listOf(picker), 2, VarietyCol::Code, c.typed);
            QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
            caption = child<QGroupBox>(picker, kListFrame)->title();
            // Second attempt with the same wrong code, this time through the button that saves and
            // chooses in one go.
            click(listOf(picker), 2, VarietyCol::Code, Qt::LeftButton, 5);  // the grey button
            stillOpen = picker->isVisible();
            QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
        });
        // Both ways of opening the chooser must refuse alike: the Variety List gets its parent
        // from the box, the other from the argument.
        const bool chosen =
            c.varietyList
                ? SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame))
                : SelectVariety(ctx, *frame, Q, QStringLiteral("Parent description"), code, desc);
        EXPECT_FALSE(chosen);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(program.texts(), (QStringList{c.refusal, c.refusal}));
        EXPECT_NE(caption, QStringLiteral("Variety code and description has been successfully saved."));
        EXPECT_EQ(storedCodes(Q), (QStringList{Q + 'a'}));
        EXPECT_EQ(storedCodes(P), (QStringList{P + 'a', P + 'b'}));
        // TRIM also finds a copy stored with blanks around it. One row, under P, means that the
        // code was neither copied nor moved to Q.
        EXPECT_EQ(rowTexts(QStringLiteral("SELECT vParent FROM tblCountryVCode WHERE TRIM(vCode) = ?"), {P + 'a'}),
                  QStringList{P});
        EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("TRIM(vCode) = ?"), {notOfQ}), 0);
    }
}

// A parent code of blanks is no parent code, and no product stands under one: Add New
// Code adds nothing and Save stores nothing, in Edit, Variety List with the blanks typed
// into its parent box and in a chooser handed them by its caller.
TEST_P(VarietyPickerTest, ACodeWithoutAParentCodeIsRefusedAndNothingIsStored) {
    const QString blanks = QStringLiteral("   ");
    // The whole table is kept for comparison, since a row stored without a parent would not turn
    // up in a query for P or Q.
    const QStringList stored = rowTexts(QStringLiteral("SELECT * FROM tblCountryVCode ORDER BY vCode"));
    for (const bool varietyList : {true, false}) {
        SCOPED_TRACE(varietyList ? "Edit, Variety List" : "the chooser");
        program.clear();
        QStringList shown;
        whenModal<VarietyPicker>([&](VarietyPicker* picker) {
            QApplication::setActiveWindow(picker);
            if (varietyList) {
                auto* box = child<QLineEdit>(picker, "txtParentCode");
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClicks(box, blanks);
            }
            QTest::mouseClick(child<QPushButton>(picker, "cmdGenCode"), Qt::LeftButton);
            shown = listed(picker);
            QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
        });
        const bool chosen =
            varietyList
                ? SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame))
                : SelectVariety(ctx, *frame, blanks, QStringLiteral("Parent description"), code, desc);
        EXPECT_FALSE(chosen);
        // Add New Code must not offer a bare letter as a code when there is no parent code to put
        // before it.
        EXPECT_TRUE(shown.isEmpty());
        // Both buttons do nothing here without saying so: no message is expected, unlike the
        // refusals in the tests above.
        EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
        EXPECT_EQ(rowTexts(QStringLiteral("SELECT * FROM tblCountryVCode ORDER BY vCode")), stored);
        EXPECT_EQ(count(QStringLiteral("tblCountryVCode"), QStringLiteral("vParent IS NULL OR TRIM(vParent) = ''")), 0);
    }
}

// Another user changes the parent's list while the chooser is open: its Save names the
// code changed, added or deleted since the list was read. Yes writes the list as the
// chooser shows it, No shows the list as stored, Cancel stores nothing.
TEST_P(VarietyPickerTest, ACodeAnotherUserSavedWhileTheChooserWasOpenIsNamedBeforeTheListIsSaved) {
    const QString a = Q + 'a';
    const QString b = Q + 'b';
    const QString c = Q + 'c';
    const QString descs = QStringLiteral("SELECT vCode, vDesc FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode");
    struct Case {
        const char* what;
        QString change;  // by another user, on the parent's list
        QVariantList params;
        // Part of the question that must appear; it names the code and compares what was read with
        // what is stored now.
        QString named;
        QMessageBox::StandardButton answer;
        QStringList shown;   // afterwards, code and description of each row
        QStringList stored;  // afterwards
    };
    // In all three cases row 2 has been edited to "Mine b" but not saved. No drops that edit and
    // shows the other user's text. Yes writes the list as shown, which removes the other user's c
    // because the list has no such row. Cancel leaves the edit on screen and the table as the
    // other user left it, with a gone and b unchanged.
    const Case cases[] = {
        {"a description changed, No",
         QStringLiteral("UPDATE tblCountryVCode SET vDesc = 'Their a' WHERE vCode = ?"),
         {a},
         "- Variety code " + a + ": description: \"Variety a\" when read, \"Their a\" now",
         QMessageBox::No,
         {a + "|Their a", b + "|Variety b"},
         {a + "|Their a", b + "|Variety b"}},
        {"a code added, Yes",
         QStringLiteral("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES (?, ?, 'Their c', ?)"),
         {c, Q, true},
         "- Variety code " + c + ": not stored when read, now code \"" + c + "\", description \"Their c\"",
         QMessageBox::Yes,
         {a + "|Variety a", b + "|Mine b"},
         {a + "|Variety a", b + "|Mine b"}},
        {"a code deleted, Cancel",
         QStringLiteral("DELETE FROM tblCountryVCode WHERE vCode = ?"),
         {a},
         "- Variety code " + a + ": deleted since it was read",
         QMessageBox::Cancel,
         {a + "|Variety a", b + "|Mine b"},
         {b + "|Variety b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases leave different rows behind, so each starts again from a and b with their
        // first descriptions.
        exec(QStringLiteral("DELETE FROM tblCountryVCode WHERE vParent = ?"), {Q});
        storeCodes(Q, QStringLiteral("ab"));
        QStringList asked;
        QStringList shown;
        select(Q, [&](VarietyPicker* picker) {
            QApplication::setActiveWindow(picker);
            TypeIntoCell(*listOf(picker), 2, VarietyCol::Desc, QStringLiteral("Mine b"));
            // Falls between the reading of the list, done when the chooser opened, and the save
            // below; that gap is what the test is about.
            execAsAnotherUser(k.change, k.params);
            program.clear();
            // Set after clear and before the click, since the question is answered during the
            // click.
            program.answers = {k.answer};
            QTest::mouseClick(child<QPushButton>(picker, "cmdSave"), Qt::LeftButton);
            asked = program.texts();
            const FlexGrid* list = listOf(picker);
            for (int r = 1; r < list->rows(); ++r)
                shown << list->text(r, VarietyCol::Code) + '|' + list->text(r, VarietyCol::Desc);
            QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton);
        });
        // Exactly one question may appear. The assertion also guards the access to the first text
        // below.
        ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
        EXPECT_TRUE(asked[0].contains(k.named)) << asked[0].toStdString() << "\nwithout: " << k.named.toStdString();
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(rowTexts(descs, {Q}), k.stored);
    }
}

TEST_P(VarietyPickerTest, TheVarietyListOffersTheParentButtonWhichEndsWithoutAChoice) {
    // This test calls SelectVariety directly, so it has to set the marker that select would
    // otherwise set.
    code = QStringLiteral("untouched");
    whenModal<VarietyPicker>([](VarietyPicker* picker) {
        EXPECT_TRUE(child<QPushButton>(picker, "cmdSelect")->isVisible());
        EXPECT_TRUE(child<QLineEdit>(picker, "txtParentCode")->text().isEmpty());
        // Ends the chooser without a choice, so the call below returns false, and the product
        // classification opens in the frame instead.
        picker->cmdSelect_Click();
    });
    EXPECT_FALSE(SelectVariety(ctx, *frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(ctx, *frame)));
    EXPECT_EQ(code, QStringLiteral("untouched"));
    ASSERT_EQ(frame->children.size(), 1);
    auto* picker = qobject_cast<ClassificationWindow*>(frame->children.first().data());
    ASSERT_NE(picker, nullptr);
    // The window has to know that it was opened to pick a parent for varieties; its title follows
    // suit and asks for a product.
    EXPECT_EQ(picker->purpose(), ClassificationWindow::Purpose::VarietyParent);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Select a Product"));
}

// TEST_P only defines test bodies; they run once the suite is instantiated, so this line has to
// name the fixture used above.
VAD_BOTH_KINDS(VarietyPickerTest);
