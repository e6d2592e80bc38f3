#include "platform/ui/month_picker.h"
#include "tests/support/screen/month_typing.h"
#include "tests/support/screen/painted_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A month box showing 08/2026 in a window of its own, beside a field the focus can go to.
struct Box {
    Box() {
        window.resize(300, 80);
        box = new MonthPicker(&window);
        box->setGeometry(10, 10, 120, 26);
        box->setDate(QDate(2026, 8, 1));
        other = new QLineEdit(&window);
        other->setGeometry(150, 10, 100, 26);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QString text() const { return box->text(); }
    // The texts the box draws (a selected part is drawn over the whole once more).
    QStringList painted() const {
        QStringList drawn;
        for (const PaintedText& t : PaintedTexts(*box))
            if (!drawn.contains(t.text))
                drawn << t.text;
        return drawn;
    }
    std::optional<QDate> month() const { return box->shownMonth(); }

    QWidget window;
    MonthPicker* box;
    QLineEdit* other;
};

struct Typed {
    const char* keys;
    const char* shows;  // the box's text afterwards
    QDate month;        // the month it shows; none for a text that is no month
    QDate held;         // its value: the last month it showed
};

// What a person types over 08/2026 from each start: the box shows a month, its value
// that month, or a text that is no month, and its value the last month it showed.
const Typed kTyped[] = {
    {"06<Right>2002", "06/2002", QDate(2002, 6, 1), QDate(2002, 6, 1)},
    {"062002", "06/2002", QDate(2002, 6, 1), QDate(2002, 6, 1)},
    {"06/2002", "06/2002", QDate(2002, 6, 1), QDate(2002, 6, 1)},
    {"6/2002", "06/2002", QDate(2002, 6, 1), QDate(2002, 6, 1)},
    {"06", "06/2026", QDate(2026, 6, 1), QDate(2026, 6, 1)},
    {"01", "01/2026", QDate(2026, 1, 1), QDate(2026, 1, 1)},
    {"12/1999", "12/1999", QDate(1999, 12, 1), QDate(1999, 12, 1)},
    {"06<Backspace>7", "07/2026", QDate(2026, 7, 1), QDate(2026, 7, 1)},
    {"06/20", "06/20", {}, QDate(2026, 6, 1)},
    {"0", "0/2026", {}, QDate(2026, 8, 1)},
};

TEST(MonthPicker, TakesWhatIsTypedFromTheMonthOrTheYear) {
    for (const MonthStart start : kMonthStarts)
        for (const Typed& t : kTyped) {
            const Box b;
            TypeMonth(*b.box, start, QString::fromLatin1(t.keys));
            SCOPED_TRACE(std::string(describe(start)) + ", " + t.keys);
            EXPECT_EQ(b.text(), QString::fromLatin1(t.shows));
            EXPECT_EQ(b.month(), t.month.isValid() ? std::optional<QDate>(t.month) : std::nullopt);
            EXPECT_EQ(b.box->date(), t.held);
        }
}

// A year alone keeps the month: typed in the year, and typed from the month too, where
// it makes no month.
TEST(MonthPicker, AYearAloneKeepsTheMonth) {
    for (const MonthStart start : kMonthStarts) {
        const Box b;
        TypeMonth(*b.box, start, QStringLiteral("2002"));
        EXPECT_EQ(b.text(), QStringLiteral("08/2002")) << describe(start);
        EXPECT_EQ(b.box->date(), QDate(2002, 8, 1)) << describe(start);
    }
}

// One digit is a month where the typing began in the month, and the start of a year
// where it began in the year.
TEST(MonthPicker, ADigitIsReadInThePartItWasTypedIn) {
    for (const auto& [start, shows] :
         {std::pair{MonthStart::ClickOnMonth, "06/2026"}, std::pair{MonthStart::Home, "06/2026"},
          std::pair{MonthStart::ClickOnYear, "08/6"}}) {
        const Box b;
        TypeMonth(*b.box, start, QStringLiteral("6"));
        EXPECT_EQ(b.text(), QString::fromLatin1(shows)) << describe(start);
    }
}

// A text that is no month stays as typed when the focus leaves, and says no month.
TEST(MonthPicker, ATextThatIsNoMonthStaysWhenTheFocusLeaves) {
    for (const char* leave : {"<Tab>", "<Return>"}) {
        const Box b;
        TypeMonth(*b.box, MonthStart::ClickOnMonth, QStringLiteral("06/20") + QString::fromLatin1(leave));
        if (QString::fromLatin1(leave) == QLatin1String("<Tab>"))
            EXPECT_EQ(QApplication::focusWidget(), b.other);
        else
            b.other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(b.text(), QStringLiteral("06/20")) << leave;
        EXPECT_EQ(b.month(), std::nullopt) << leave;
    }
}

// A key that can make no month is refused and said; the box shows what it showed.
TEST(MonthPicker, AKeyThatMakesNoMonthIsRefused) {
    const struct {
        MonthStart start;
        const char* keys;
        const char* refused;
        const char* shows;
    } cases[] = {
        {MonthStart::ClickOnMonth, "13", "13/2026", "1/2026"},
        {MonthStart::ClickOnMonth, "00", "00/2026", "0/2026"},
        {MonthStart::ClickOnYear, "20021", "08/20021", "08/2002"},
        {MonthStart::ClickOnMonth, "06/20021", "06/20021", "06/2002"},
    };
    for (const auto& c : cases) {
        const Box b;
        QSignalSpy refused(b.box, &MonthPicker::refused);
        TypeMonth(*b.box, c.start, QString::fromLatin1(c.keys));
        ASSERT_EQ(refused.size(), 1) << c.keys;
        EXPECT_EQ(refused.first().first().toString(), QString::fromLatin1(c.refused)) << c.keys;
        EXPECT_EQ(b.text(), QString::fromLatin1(c.shows)) << c.keys;
    }
}

// A month pasted with Ctrl+V, Shift+Insert or the right button's menu is read as the same
// text typed; a paste that makes no month changes nothing and is said.
TEST(MonthPicker, TakesAPastedMonth) {
    const struct {
        const char* pasted;
        const char* shows;
        bool refused;
    } cases[] = {
        {"06/2002", "06/2002", false}, {" 062002 ", "06/2002", false}, {"6.2002", "06/2002", false},
        {"2002", "08/2002", false},    {"13/2002", "08/2026", true},   {"June 2002", "08/2026", true},
    };
    for (const PasteBy by : kPastes)
        for (const MonthStart start : {MonthStart::ClickOnMonth, MonthStart::ClickOnYear, MonthStart::SelectAll})
            for (const auto& c : cases) {
                const Box b;
                QSignalSpy refused(b.box, &MonthPicker::refused);
                SCOPED_TRACE(std::string(describe(by)) + ", " + describe(start) + ", " + c.pasted);
                PasteMonth(*b.box, start, QString::fromLatin1(c.pasted), by);
                EXPECT_EQ(b.text(), QString::fromLatin1(c.shows));
                EXPECT_EQ(b.painted(), QStringList{QString::fromLatin1(c.shows)});
                EXPECT_EQ(refused.size(), c.refused ? 1 : 0);
                EXPECT_EQ(b.box->date(), QDate::fromString(QString::fromLatin1(c.shows), QStringLiteral("MM/yyyy")));
            }
}

// The arrow keys step the part the typing is in, from the month the box last held.
TEST(MonthPicker, TheArrowsStepTheMonthOrTheYear) {
    const struct {
        MonthStart start;
        const char* keys;
        const char* shows;
    } cases[] = {
        {MonthStart::ClickOnMonth, "<Up>", "09/2026"},         {MonthStart::ClickOnMonth, "<Down><Down>", "06/2026"},
        {MonthStart::ClickOnYear, "<Up>", "08/2027"},          {MonthStart::ClickOnYear, "<Down>", "08/2025"},
        {MonthStart::ClickOnMonth, "12<Up>", "12/2027"},       {MonthStart::ClickOnMonth, "06/20<Up>", "06/2027"},
        {MonthStart::ClickOnMonth, "06<Left><Up>", "07/2026"},
    };
    for (const auto& c : cases) {
        const Box b;
        TypeMonth(*b.box, c.start, QString::fromLatin1(c.keys));
        EXPECT_EQ(b.text(), QString::fromLatin1(c.shows)) << describe(c.start) << ", " << c.keys;
        EXPECT_EQ(b.month(), QDate::fromString(QString::fromLatin1(c.shows), QStringLiteral("MM/yyyy")))
            << describe(c.start) << ", " << c.keys;
    }
}

}  // namespace
