#include "ui/validation/active_product_rows.h"

#include "shell/commands.h"

namespace {

// A separator inside a text would shift every later value: it travels as a blank.
QString plain(const QVariant& value) { return value.toString().replace(QChar(0x1f), QLatin1Char(' ')); }

}  // namespace

QString activeProductArgument(const ActiveProductList& list) {
    QStringList values{plain(list.searchText)};
    for (const ActiveProductRow& row : list.rows) {
        const QVariantList cells = row.gridRow();
        for (const QVariant& cell : cells)
            values << plain(cell);
    }
    return Commands::joinArguments(values);
}

ActiveProductList activeProductsOfArgument(const QString& argument) {
    const QStringList values = Commands::splitArguments(argument);
    ActiveProductList list;
    list.searchText = values.value(0);
    for (qsizetype i = 1; i + 2 < values.size(); i += 3)
        list.rows.push_back({values[i], values[i + 1], productFlagOfText(values[i + 2])});
    return list;
}
