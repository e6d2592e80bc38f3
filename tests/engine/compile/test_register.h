#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// A small register described once, stored into a test database and worked out by
// the plain reference calculation beside it.
struct TestObservation {
    QDate date;
    double value;
    QString flag;
};

struct TestVariety {
    QString code;
    double weight;
    std::vector<TestObservation> prices;
};

struct TestProduct {
    QString code;
    double weight;
    std::vector<TestVariety> varieties;
    bool excluded = false;  // Excl_imputation
};

struct TestOutlet {
    int estSN;
    QString estID;
    QString name;
    QString region;
    int status;
    std::vector<TestProduct> products;
};

using TestRegister = std::vector<TestOutlet>;

// Base, previous and current month, and other months that must not count.
TestRegister smallRegister();

// The values a compilation by outlet must give for a register, worked out on a tree
// of nodes independently of the engine. Keyed by "label|level|code".
struct ReferenceValues {
    double stpr = 0, weight = 0, index = 0, ltpr = 0;
    bool flags[4] = {false, false, false, false};
};

struct ReferenceOptions {
    QDate base, prev, curr;
    int formula = 2;
    bool includeImputed = false;
    bool chained = false;
    // chained starts by "label|level|code"; 100 where none
    std::map<QString, double> starts;
};

std::map<QString, ReferenceValues> referenceByOutlet(const TestRegister& reg, const ReferenceOptions& options);
QString referenceKey(const QString& label, int level, const QString& code);
