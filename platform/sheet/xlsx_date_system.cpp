#include "platform/sheet/xlsx_date_system.h"

bool ShowsDate(const QString& numberFormat) {
    // The format's codes with its texts, escapes and brackets left out.
    QString codes;
    for (qsizetype i = 0; i < numberFormat.size(); ++i) {
        const QChar c = numberFormat[i];
        if (c == '"') {
            i = numberFormat.indexOf('"', i + 1);
            if (i < 0)
                break;
        } else if (c == '[') {
            i = numberFormat.indexOf(']', i + 1);
            if (i < 0)
                break;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else {
            codes += c.toLower();
        }
    }
    // An "m" is a month where no hour or second stands beside it to make it minutes.
    return codes.contains('y') || codes.contains('d') ||
           (codes.contains('m') && !codes.contains('h') && !codes.contains('s'));
}
