// CHAR, CODE, CLEAN: characters by their codes in the Western Windows code page (1252),
// the one the program whose ".xlsx" files the worksheet reads and writes counts in.
#include "platform/sheet/formula_functions.h"

// Named, so that the names below stay apart from other files compiled with this one.
namespace CharacterLibrary {
namespace {

// Codes 128 to 159, which the code page gives to characters beyond Latin-1; the five it
// leaves free stand for themselves.
constexpr char16_t Codes128[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character of a code 1 to 255.
FormulaOperand Char(const FormulaArgs& a) {
    const double code = a.integer(0);
    if (code < 1 || code > 255)
        Fail(FormulaError::Value);
    const int c = int(code);
    return FormulaValue::ofText(QString(QChar(c >= 128 && c < 160 ? Codes128[c - 128] : char16_t(c))));
}

// The code of a text's first character; one the code page lacks gives that of "?".
FormulaOperand Code(const FormulaArgs& a) {
    const QString t = a.text(0);
    if (t.isEmpty())
        Fail(FormulaError::Value);
    const char16_t c = t.at(0).unicode();
    for (int i = 0; i < 32; ++i)
        if (Codes128[i] == c)
            return FormulaValue::ofNumber(128 + i);
    const bool plain = c < 128 || (c >= 160 && c <= 255);
    return FormulaValue::ofNumber(plain ? c : '?');
}

// The text without the control characters of codes 0 to 31.
FormulaOperand Clean(const FormulaArgs& a) {
    QString t = a.text(0);
    t.removeIf([](QChar c) { return c.unicode() < 32; });
    return FormulaValue::ofText(t);
}

const FormulaFunction Functions[] = {
    {"CHAR", 1, 1, Char, true},
    {"CODE", 1, 1, Code, true},
    {"CLEAN", 1, 1, Clean, true},
};

}  // namespace
}  // namespace CharacterLibrary

std::span<const FormulaFunction> CharacterFunctions() { return CharacterLibrary::Functions; }
