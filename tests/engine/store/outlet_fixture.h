#pragma once

#include "tests/support/db_fixture.h"

#include <QVariantMap>

// Arranging outlets and their rows directly, and making the database refuse a row, so
// that tests can see what a failed operation leaves behind.
class OutletFixture : public DbTest {
protected:
    // Adds a tblEst row with the given columns; returns the serial number it got.
    int addOutlet(const QVariantMap& columns);
    // Adds a tblProd row (a product row when isProd, else a variety) with a weight row.
    void addProduct(int estSN, const QString& code, int group, bool isProd, const QVariant& note = {});
    // From now on the database refuses to insert into table a row whose column holds value.
    void rejectInserts(const QString& table, const QString& column, const QString& value);
};
