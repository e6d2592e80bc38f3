/*
 * Maps format numbers to codes through one table, and codes back to numbers through a hash over
 * part of it. The two directions are deliberately uneven: many numbers have a code to read, but
 * only some are given back for writing.
 */
#include "platform/workbook/builtin_number_formats.h"

#include <QHash>
#include <array>

namespace {

constexpr const char* ShortDate = "m/d/yyyy";
constexpr const char* LongTime = "h:mm:ss";

constexpr std::array<const char*, 50> Codes = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    R"("$"#,##0_);\("$"#,##0\))",
    R"("$"#,##0_);[Red]\("$"#,##0\))",
    R"("$"#,##0.00_);\("$"#,##0.00\))",
    R"("$"#,##0.00_);[Red]\("$"#,##0.00\))",
    "0%",
    "0.00%",
    "0.00E+00",
    "# ?/?",
    "# ?\?/?\?",
    ShortDate,
    "d-mmm-yy",
    "d-mmm",
    "mmm-yy",
    "h:mm AM/PM",
    "h:mm:ss AM/PM",
    "h:mm",
    LongTime,
    "m/d/yyyy h:mm",
    "General",
    "General",
    "General",
    "General",
    ShortDate,
    ShortDate,
    ShortDate,
    ShortDate,
    ShortDate,
    LongTime,
    LongTime,
    LongTime,
    LongTime,
    ShortDate,
    R"(#,##0_);\(#,##0\))",
    R"(#,##0_);[Red]\(#,##0\))",
    R"(#,##0.00_);\(#,##0.00\))",
    R"(#,##0.00_);[Red]\(#,##0.00\))",
    R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))",
    R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))",
    R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))",
    R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))",
    "mm:ss",
    "[h]:mm:ss",
    "mm:ss.0",
    "##0.0E+0",
    "@",
};

}  // namespace

QString BuiltInFormatCode(int id) {
    return id >= 0 && id < int(Codes.size()) ? QString::fromLatin1(Codes[std::size_t(id)]) : QString();
}

int BuiltInFormatId(const QString& code) {
    // The numbers whose code the standard's table gives as a spreadsheet shows it; 14, 22,
    // 37 to 40 and 47 it writes otherwise ("mm-dd-yy", "mmss.0"), and 5 to 8, 23 to 36 and
    // 41 to 44 it leaves to the reader's language.
    static const QHash<QString, int> ids = [] {
        // Built once, on the first call. The listed numbers have codes that differ from one
        // another, so each code leads to one number; "h:mm:ss" gives 21, not 32 to 35, which share
        // it.
        QHash<QString, int> ids;
        for (int id : {1, 2, 3, 4, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 45, 46, 48, 49})
            ids.insert(QString::fromLatin1(Codes[std::size_t(id)]), id);
        return ids;
    }();
    // The match is exact, character by character; a code not found gives the hash's default, 0.
    return ids.value(code);
}
