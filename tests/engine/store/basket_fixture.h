/*
 * Gives the store tests a register with known contents. SetUp prepares the database and then calls
 * arrange, where a suite puts its starting rows; single tests add more through the same helpers.
 * These write straight to the tables, so the expected values do not depend on the engine's own
 * saves. Rows are tied together by EstSN and Code, and no helper adds an outlet or product that
 * another row refers to.
 */
#pragma once

#include "tests/support/db_fixture.h"

#include <QStringList>

// Arranges outlets, basket rows, weights and prices with plain statements.
class BasketTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or a fatal failure inside DbTest::SetUp ends that function but not this one, so
        // both are asked about before rows are inserted.
        if (!IsSkipped() && !HasFatalFailure())
            arrange();
    }
    // The rows every test of a suite starts from.
    virtual void arrange() {}

    void addOutlet(int estSN, int status, const QString& name = QStringLiteral("Outlet")) {
        // The number is filled up to four digits: outlet 1 becomes O-0001 and outlet 1100 becomes
        // O-1100.
        exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstSICcode, EstSICdesc, EstStatus) "
                            "VALUES (?, ?, ?, 'AR01', 'Capital District', ?)"),
             {estSN, QStringLiteral("O-%1").arg(estSN, 4, 10, QLatin1Char('0')), name, status});
    }
    void addOutletWeight(int estSN, double weight) {
        // Weight and adjusted weight start out equal, on the same fixed date that addWeight uses.
        exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (?, ?, ?, ?)"),
             {estSN, QDate(2000, 1, 1), weight, weight});
    }
    // A product (group = prodSN) or, with prodSN 0, a variety of the given group.
    void addProd(int estSN, const QString& code, int prodSN, int group, const QString& desc = QStringLiteral("Item"),
                 bool excluded = false) {
        exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                            "Excl_imputation) VALUES (?, ?, ?, ?, ?, ?, 'kg', ?)"),
             {estSN, code, prodSN, group, prodSN != 0, desc, excluded});
    }
    void addWeight(int estSN, const QString& code, double weight, double share) {
        exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (?, ?, ?, ?, ?)"),
             {estSN, code, QDate(2000, 1, 1), weight, share});
    }
    void addPrice(int estSN, const QString& code, const QDate& date, double value,
                  const QString& flag = QStringLiteral("Actual"), const QVariant& note = {}) {
        // The note is stored in Value2_Flag. A missing one is bound as a null of text type,
        // because an invalid QVariant carries no type.
        exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag, Value2_Flag, Updated) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {estSN, code, date, value, flag, note.isValid() ? note : QVariant(QMetaType::fromType<QString>()),
              QDateTime(QDate(2002, 1, 5), QTime(9, 0))});
    }
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const QVariantList& params = {}) {
        // The table and the condition become part of the statement's text; values belong in
        // params.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
    }
    // Makes every change of a table fail, to see what a failing step leaves behind.
    void breakWrites(const QString& table, const QStringList& events) {
        if (isPg()) {
            // One trigger serves the listed events here, joined by OR, but it needs a function to
            // call. Both names are fixed, so a second call in the same database would fail on
            // them.
            exec(QStringLiteral("CREATE FUNCTION vad_test_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                "'write refused by test'; END; $$ LANGUAGE plpgsql"));
            exec(QStringLiteral("CREATE TRIGGER vad_test_fail BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                                "vad_test_fail()")
                     .arg(events.join(QStringLiteral(" OR ")), table));
            return;
        }
        // In this dialect a trigger takes a single event, so each event gets its own, with the
        // event in its name.
        for (const QString& event : events)
            exec(QStringLiteral("CREATE TRIGGER vad_test_fail_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                "'write refused by test'); END")
                     .arg(event, table));
    }
};
