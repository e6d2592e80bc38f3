#include "ui/validation/active_product_rows.h"

#include "shell/commands.h"

namespace {

// A separator inside a text would shift every later value: it travels as a blank.
QString plain(const QVariant& value) { return value.toString().replace(QChar(0x1f), QLatin1Char(' ')); }

}  // namespace

QString activeProductArgument(const ActiveProductList& list) {
    QStringList values{plain(list.searchText)};
    for (const ActiveProductRow& row : list.rows)
        values << plain(row.code) << plain(row.desc) << productFlagText(row.isProd);
    return Commands::joinArguments(values);
}

ActiveProductList activeProductsOfArgument(const QString& argument) {
    const QStringList values = Commands::splitArguments(argument);
    ActiveProductList list;
    if (values.isEmpty())
        return list;
    list.searchText = values.first();
    // Three values a row after the search text: code, description, product flag.
    for (qsizetype i = 1; i + 2 < values.size(); i += 3) {
        const QString& code = values[i];
        const QString& desc = values[i + 1];
        const QString& flag = values[i + 2];
        list.rows.push_back({code, desc, productFlagOfText(flag)});
    }
    return list;
}
