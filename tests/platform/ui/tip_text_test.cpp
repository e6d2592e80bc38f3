#include "platform/ui/tip_text.h"

#include <gtest/gtest.h>

TEST(TipText, WrapsAsTheTooltipPrintsIt) {
    const QString a23(23, 'a');
    const QString a30(30, 'a');
    QString manyWords;
    for (int i = 0; i < 30; ++i)
        manyWords += QStringLiteral("word%1 ").arg(i, 2, 10, QChar('0')) + QString(20, 'x') + ' ';
    struct Case {
        QString label;
        QString text;
    };
    const Case cases[] = {
        // fewer than 25 characters: one line between the margins
        {QStringLiteral("Short"), QStringLiteral("  Short  \n")},
        {QString(24, 'b'), QStringLiteral("  ") + QString(24, 'b') + QStringLiteral("  \n")},
        // trailing blanks never show; leading blanks are dropped
        {QStringLiteral("Short    "), QStringLiteral("  Short  \n")},
        {QStringLiteral("   lead"), QStringLiteral("  lead  \n")},
        // blanks only: an empty line
        {QStringLiteral("     "), QStringLiteral("    \n")},
        // 25 or more without a blank: one line of all of it
        {a30, QStringLiteral("  ") + a30 + QStringLiteral("  \n")},
        // the 24th character a blank: it ends the first line
        {a23 + QStringLiteral(" bbbbb"), QStringLiteral("  ") + a23 + QStringLiteral("   \n  bbbbb  \n")},
        // the second line's leading blanks are dropped too
        {a23 + QStringLiteral("    bb"), QStringLiteral("  ") + a23 + QStringLiteral("   \n  bb  \n")},
        // a blank after the 24th character breaks there
        {a30 + QStringLiteral(" bbb"), QStringLiteral("  ") + a30 + QStringLiteral("   \n  bbb  \n")},
        // a line feed breaks as a blank does and stays in its line
        {a23 + QStringLiteral("\nccc"), QStringLiteral("  ") + a23 + QStringLiteral("\n  \n  ccc  \n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTipText(c.label), c.text) << c.label.toStdString();

    // Beyond twenty lines the text is cut.
    const QString wrapped = WrapTipText(manyWords);
    EXPECT_EQ(wrapped.count(QLatin1String("  \n")), MaxTipLines);
    EXPECT_TRUE(wrapped.startsWith(QStringLiteral("  word00 ")));
    EXPECT_FALSE(wrapped.contains(QLatin1String("word25")));
}
