#pragma once

#include "tests/support/db_fixture.h"

#include <QDate>

// A small register arranged row by row with raw statements, for the query tests.
class QueryTest : public DbTest {
protected:
    void addOutlet(int estSN, const QString& estID, int status, const QString& area = QStringLiteral("A"),
                   const QString& region = QStringLiteral("North"), int sampleGroup = 1);
    void addProd(int estSN, const QString& code, bool isProd, bool excluded = false, int group = 1);
    void addEstWeight(int estSN, const QDate& date, const QVariant& weight, const QVariant& adjusted = {});
    void addProdWeight(int estSN, const QString& code, const QDate& date, const QVariant& weight,
                       const QVariant& share = {});
    void addPrice(int estSN, const QString& code, const QDate& date, double price,
                  const QString& flag = QStringLiteral("Actual"));
    // Outlets first .. first + outlets - 1 (status 5), each with varieties V1 .. Vn priced
    // once at date, made by the database itself: a register whose reads take a while.
    void manyVarietyPrices(int first, int outlets, int varieties, const QDate& date);
    // Makes every later UPDATE (or INSERT) of the table fail inside the database.
    void failOn(const QString& table, const QString& event = QStringLiteral("UPDATE"));
};
