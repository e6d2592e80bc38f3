#include "platform/sheet/formula_functions.h"
#include "tests/support/python_runner.h"
#include "tests/support/qstring_printer.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The ".xlsx" format's list of functions, as openpyxl holds it: each name is computed by
// the worksheet or named in the README among the functions it leaves out, never both.

namespace {

// The names of the list; a few of its entries hold two.
const char ListNames[] = R"PY(
import json
from openpyxl.utils import FORMULAE
print(json.dumps(sorted({name for entry in FORMULAE for name in entry.split()})))
)PY";

// The names in backquotes of the README's line on the functions of the list it leaves out.
QStringList LeftOutInReadme() {
    QFile readme(QStringLiteral(VAD_SOURCE_DIR "README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("of the \".xlsx\" format's list of functions"));
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("\n(- |\n)")), start);
    static const QRegularExpression name(QStringLiteral("`([A-Z][A-Z0-9.]*)`"));
    QStringList names;
    for (const QRegularExpressionMatch& m : name.globalMatch(text.mid(start, end - start)))
        names << m.captured(1);
    return names;
}

}  // namespace

TEST(FunctionList, EveryNameIsComputedOrNamedAmongThoseLeftOut) {
    const QJsonArray list = RunPythonJson(QString::fromLatin1(ListNames), {}).array();
    ASSERT_GT(list.size(), 300);
    QStringList names;
    for (const QJsonValue& v : list)
        names << v.toString();
    const QStringList leftOut = LeftOutInReadme();
    ASSERT_FALSE(leftOut.isEmpty()) << "the README names no function left out";
    for (const QString& n : names) {
        const bool computed = FindFunction(n) != nullptr;
        if (computed)
            EXPECT_FALSE(leftOut.contains(n)) << n.toStdString() << " is computed, yet the README leaves it out";
        else
            EXPECT_TRUE(leftOut.contains(n)) << n.toStdString() << " is neither computed nor left out in the README";
    }
    for (const QString& n : leftOut)
        EXPECT_TRUE(names.contains(n)) << n.toStdString() << ", left out in the README, is not of the list";
    EXPECT_EQ(leftOut.size(), QSet<QString>(leftOut.begin(), leftOut.end()).size()) << "a name left out twice";
}
