/*
 * Inserts outlets and products with plain SQL, past the engine under test, and can plant a trigger
 * that makes one insert fail. Tests keep the serial number addOutlet returns and pass it to
 * addProduct.
 */
#include "tests/engine/store/outlet_fixture.h"

int OutletFixture::addOutlet(const QVariantMap& columns) {
    QStringList names, marks;
    QVariantList values;
    // Names, marks and values are filled in one pass, so each value stays at the place of its
    // column.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        const bool reserved = it.key() == QStringLiteral("User") || it.key() == QStringLiteral("User_Machine");
        names << (reserved ? QLatin1Char('[') + it.key() + QLatin1Char(']') : it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    return scalar(QStringLiteral("INSERT INTO tblEst (%1) VALUES (%2) RETURNING EstSN")
                      .arg(names.join(", "), marks.join(", ")),
                  values)
        .toInt();
}

void OutletFixture::addProduct(int estSN, const QString& code, int group, bool isProd, const QVariant& note) {
    // A product gets its group as ProdSN and a variety gets 0. An invalid note is bound as a null
    // string and stored as Null, while an empty text stays an empty text.
    exec(QStringLiteral(
             "INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, ProdNote) "
             "VALUES (?, ?, ?, ?, ?, ?, 'kg', FALSE, ?)"),
         {estSN, code, isProd ? group : 0, group, isProd, QStringLiteral("desc of ") + code,
          note.isValid() ? note : QVariant(QMetaType::fromType<QString>())});
    // Group 2, for example, gets a weight of 16.
    exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (?, ?, ?, ?, ?)"),
         {estSN, code, QDate(2000, 1, 1), 8.0 * group, isProd ? 1.0 : 0.5});
}

void OutletFixture::rejectInserts(const QString& table, const QString& column, const QString& value) {
    // The name depends on the table alone, so a table can have one such trigger; a second call for
    // it would fail.
    const QString name = QStringLiteral("reject_") + table.toLower();
    if (isPg()) {
        // The arguments go into the statement as text, so value must not hold a single quote.
        // RETURN NEW lets the other rows in.
        exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF NEW.%2 = '%3' THEN RAISE EXCEPTION 'row refused'; END IF; RETURN NEW; END $$")
                 .arg(name, column.toLower(), value));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                 .arg(name, table));
    } else {
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.%3 = '%4' "
                            "BEGIN SELECT RAISE(ABORT, 'row refused'); END")
                 .arg(name, table, column, value));
    }
}
