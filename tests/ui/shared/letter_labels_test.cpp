/*
 * Checks the row of thirteen labels that search by pairs of letters, from the text each index
 * writes to the clicks the labels answer. Indexes run from 1 to 13, and 0 means that no label is
 * chosen. The widget test depends on its order: the row is disabled before a label is chosen, and
 * stays so while the colours are compared.
 */
#include "ui/shared/letter_labels.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(LetterSearch, EachLabelWritesItsPairAndRunsTheSearch) {
    const QStringList pairs = {"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP", "QR", "ST", "UV", "WX", "YZ"};
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(LetterPair(i), pairs[i - 1]);
    // Any other index writes the empty text, and the search still runs.
    QLineEdit txtLetter(QStringLiteral("old"));
    // Two indexes outside the range and one inside make three searches in the end.
    int searches = 0;
    for (const int index : {0, 14}) {
        SearchByLetterRange(index, txtLetter, [&] { ++searches; });
        EXPECT_EQ(txtLetter.text(), QString());
    }
    SearchByLetterRange(13, txtLetter, [&] { ++searches; });
    EXPECT_EQ(txtLetter.text(), QStringLiteral("YZ"));
    EXPECT_EQ(searches, 3);
}

TEST(LetterSearch, LabelsAnswerClicksWhileEnabledAndShowTheChosenOne) {
    LetterLabels labels;
    labels.show();
    QList<int> clicked;
    QObject::connect(&labels, &LetterLabels::clicked, [&](int index) { clicked << index; });
    EXPECT_EQ(labels.label(1)->text(), QStringLiteral("A - B"));
    EXPECT_EQ(labels.label(7)->text(), QStringLiteral("M - N"));
    QTest::mouseClick(labels.label(7), Qt::LeftButton);
    labels.setEnabled(false);
    QTest::mouseClick(labels.label(8), Qt::LeftButton);
    EXPECT_EQ(clicked, QList<int>{7});

    labels.choose(7);
    for (int i = 1; i <= 13; ++i) {
        const QLabel* l = labels.label(i);
        EXPECT_EQ(l->font().bold() && l->font().underline(), i == 7) << i;
        // The active colour group is asked for by name, because a disabled label's current group
        // is the disabled one and would not show the blue.
        EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText) == QColor(0, 0, 255), i == 7) << i;
        // Chosen while the row is disabled, a label still looks disabled until it is enabled.
        EXPECT_EQ(l->palette().color(QPalette::WindowText),
                  QApplication::palette(l).color(QPalette::Disabled, QPalette::WindowText))
            << i;
    }
    labels.reset();
    EXPECT_EQ(labels.chosen(), 0);
    EXPECT_FALSE(labels.label(7)->font().bold());
}
