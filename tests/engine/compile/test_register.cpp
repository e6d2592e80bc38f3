/*
 * Supplies a small fixed register and works out, apart from the engine, the values a compilation
 * by outlet should give for it. referenceByOutlet builds a tree of nation, outlets, products and
 * varieties, turns observations into monthly prices, and then calculates from the varieties
 * upward. Zeros left by missing prices are afterwards filled from ancestors, and the result is a
 * map keyed by referenceKey. The steps share the nodes' values and weights in place, so their
 * order matters.
 */
#include "tests/engine/compile/test_register.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

QDate d(int y, int m, int day = 1) { return QDate(y, m, day); }

// One price series of three months (0 stands for a stored 0, NaN for no row).
std::vector<TestObservation> series(double b, double p, double c, const QString& flagP = QStringLiteral("Actual"),
                                    const QString& flagC = QStringLiteral("Actual")) {
    std::vector<TestObservation> out;
    // A month outside the compilation that must change nothing.
    out.push_back({d(2001, 12), 999.0, QStringLiteral("Actual")});
    // NaN leaves the month without a row, while 0 is stored as a price. NaN never compares equal,
    // not even to itself, hence isnan.
    if (!std::isnan(b))
        out.push_back({d(2002, 1), b, QStringLiteral("Actual")});
    if (!std::isnan(p))
        out.push_back({d(2002, 2), p, flagP});
    if (!std::isnan(c))
        out.push_back({d(2002, 3), c, flagC});
    out.push_back({d(2002, 4), 1.0, QStringLiteral("Actual")});
    return out;
}

}  // namespace

TestRegister smallRegister() {
    const double none = std::nan("");
    TestRegister reg;
    reg.push_back(
        {1,
         QStringLiteral("A-1"),
         QStringLiteral("Alpha"),
         QStringLiteral("North"),
         5,
         {{QStringLiteral("11.01.11.1_01"),
           4,
           {{QStringLiteral("11.01.11.1_01a"), 1, series(10, 10, 11)},
            {QStringLiteral("11.01.11.1_01b"), 3, series(20, 20, 20)}}},
          {QStringLiteral("11.01.11.1_02"),
           6,
           {{QStringLiteral("11.01.11.1_02a"), 2, series(5, 6, 6.5)},
            {QStringLiteral("11.01.11.1_02b"), 4, series(8, 0, 9)}}},
          {QStringLiteral("11.03.11.1_01"), 5, {{QStringLiteral("11.03.11.1_01a"), 5, series(1, 2, 3)}}, true}}});
    // Beta has a variety without a current price, and one whose previous price is only imputed.
    // The latter takes part or drops out depending on whether imputed prices are included.
    TestOutlet beta{2,
                    QStringLiteral("B-2"),
                    QStringLiteral("Beta"),
                    QStringLiteral("South"),
                    5,
                    {{QStringLiteral("11.01.11.1_01"),
                      5,
                      {{QStringLiteral("11.01.11.1_01a"), 2.5, series(12, 12, 13)},
                       {QStringLiteral("11.01.11.1_01b"), 2.5, series(7, 7.5, none)}}},
                     {QStringLiteral("11.02.11.1_01"),
                      3,
                      {{QStringLiteral("11.02.11.1_01a"), 3, series(4, 4, 4.4, QStringLiteral("Imputed"))}}}}};
    // Two observations of one month on different days: one monthly average.
    beta.products[1].varieties[0].prices.push_back({d(2002, 1, 20), 4.2, QStringLiteral("Actual")});
    reg.push_back(beta);
    // Gamma's current month is 103 from actual prices alone and 104 once imputed ones are
    // included.
    TestOutlet gamma{
        3,
        QStringLiteral("C-3"),
        QStringLiteral("Gamma"),
        QStringLiteral("North"),
        5,
        {{QStringLiteral("11.02.11.1_01"), 2, {{QStringLiteral("11.02.11.1_01a"), 2, series(100, 101, 103)}}}}};
    // An imputed price beside the actual one of the current month.
    gamma.products[0].varieties[0].prices.push_back({d(2002, 3, 15), 104.0, QStringLiteral("Imputed")});
    reg.push_back(gamma);
    // Delta has status 2, not 5, so referenceByOutlet leaves it out; its steep prices of 1, 5 and
    // 9 would show up in the nation's index if it were counted.
    reg.push_back({4,
                   QStringLiteral("D-4"),
                   QStringLiteral("Delta"),
                   QStringLiteral("South"),
                   2,
                   {{QStringLiteral("11.01.11.1_01"), 4, {{QStringLiteral("11.01.11.1_01a"), 4, series(1, 5, 9)}}}}});
    return reg;
}

QString referenceKey(const QString& label, int level, const QString& code) {
    return label + QLatin1Char('|') + QString::number(level) + QLatin1Char('|') + code;
}

namespace {

// A node of the tree: nation, outlet, product or variety.
struct Node {
    QString key;
    int level = 0;
    double weight = 0;  // varieties: own weight; others: summed
    // Empty means no observation in that month. A stored 0 is kept as 0, but nz treats both as
    // missing.
    std::optional<double> b, p, c;
    double v[4] = {0, 0, 0, 0};  // stpr, updated weight, index, ltpr
    bool set[4] = {false, false, false, false};
    bool flags[4] = {false, false, false, false};
    // Not owning: each node is held by its parent's children, so its address stays the same when
    // that vector grows. The top node lives on the stack of referenceByOutlet.
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

// The monthly price of a variety: the average of the observations taken; with
// imputed prices included an imputed average replaces an actual one.
std::optional<double> monthPrice(const TestVariety& v, const QDate& month, bool includeImputed) {
    double sumA = 0, sumI = 0;
    int nA = 0, nI = 0;
    for (const TestObservation& o : v.prices) {
        // Only year and month are compared, so observations on different days are averaged: Beta's
        // 4 and 4.2 in January give 4.1.
        if (o.date.year() != month.year() || o.date.month() != month.month())
            continue;
        if (o.flag == QLatin1String("Imputed")) {
            sumI += o.value;
            ++nI;
        } else {
            sumA += o.value;
            ++nA;
        }
    }
    // The two kinds are never averaged together; the actual prices serve only when no imputed one
    // is taken.
    if (includeImputed && nI > 0)
        return sumI / nI;
    if (nA > 0)
        return sumA / nA;
    return std::nullopt;
}

bool nz(const std::optional<double>& x) { return x && *x != 0; }

void put(Node& n, int f, double value) {
    n.v[f] = value;
    n.set[f] = true;
}

}  // namespace

std::map<QString, ReferenceValues> referenceByOutlet(const TestRegister& reg, const ReferenceOptions& o) {
    Node nation;
    nation.key = referenceKey(QStringLiteral("All"), 0, QStringLiteral("00_Nation_All"));
    int outletNo = 0;
    for (const TestOutlet& outlet : reg) {
        if (outlet.status != 5)
            continue;
        auto on = std::make_unique<Node>();
        on->level = 1;
        // The number counts only outlets that were not skipped, so the keys contain 01_Alpha,
        // 02_Beta and 03_Gamma.
        on->key = referenceKey(outlet.estID, 1, QStringLiteral("0%1_%2").arg(++outletNo).arg(outlet.name));
        on->parent = &nation;
        for (const TestProduct& product : outlet.products) {
            if (product.excluded)
                continue;
            auto pn = std::make_unique<Node>();
            pn->level = 7;
            pn->key = referenceKey(outlet.estID, 7, product.code);
            pn->parent = on.get();
            for (const TestVariety& v : product.varieties) {
                auto vn = std::make_unique<Node>();
                vn->level = 8;
                vn->key = referenceKey(outlet.estID, 8, v.code);
                vn->parent = pn.get();
                // Only variety weights are taken from the register; product weights are summed
                // from them later, after missing prices have removed some.
                vn->weight = v.weight;
                vn->b = monthPrice(v, o.base, o.includeImputed);
                vn->p = monthPrice(v, o.prev, o.includeImputed);
                vn->c = monthPrice(v, o.curr, o.includeImputed);
                pn->children.push_back(std::move(vn));
            }
            on->children.push_back(std::move(pn));
        }
        nation.children.push_back(std::move(on));
    }
    auto start = [&](const Node& n) {
        const auto it = o.starts.find(n.key);
        return it == o.starts.end() ? 100.0 : it->second;
    };
    // The tree must be complete by now, because the list holds plain pointers into it. Parents
    // stand before their children, and the gap filling walks it backwards.
    std::vector<Node*> all;  // every node, top first
    std::function<void(Node&)> collect = [&](Node& n) {
        all.push_back(&n);
        for (auto& ch : n.children)
            collect(*ch);
    };
    collect(nation);

    // Chained: every node starts from its stored index; the varieties' base is it.
    if (o.chained)
        for (Node* n : all) {
            put(*n, 3, start(*n));
            if (n->level == 8)
                n->b = start(*n);
        }
    // Varieties: a missing price drops the weight and zeroes the four values.
    for (Node* n : all) {
        if (n->level != 8)
            continue;
        // The variety loses its weight even if only one price is missing, but the lines below
        // still calculate what the remaining prices allow. Beta's 7, 7.5 and no current price give
        // an LTPR of 107.14, with STPR and index left at 0.
        if (!nz(n->b) || !nz(n->p) || !nz(n->c)) {
            n->weight = 0;
            for (int f = 0; f < 4; ++f)
                put(*n, f, 0);
        }
        // For Alpha's first variety with 10, 10, 11 the STPR is 110, the LTPR 100 and the index
        // 100 * 110 / 100 = 110.
        if (nz(n->p) && nz(n->c))
            put(*n, 0, 100 * *n->c / *n->p);
        if (nz(n->b) && nz(n->p))
            put(*n, 3, o.chained ? *n->b : 100 * *n->p / *n->b);
        if (n->v[3] != 0 && n->v[0] != 0)
            put(*n, 2, n->v[3] * n->v[0] / 100);
    }
    // Weights of the aggregates: the sums of their children's.
    std::function<double(Node&)> sum = [&](Node& n) -> double {
        if (n.level == 8)
            return n.weight;
        double s = 0;
        for (auto& ch : n.children)
            s += sum(*ch);
        n.weight = s;
        return s;
    };
    sum(nation);
    const double w0 = nation.weight;

    // Elementary aggregation builds the relatives straight from the children's prices; otherwise
    // it uses the relatives already calculated for the children. The index is in both cases
    // averaged from the children's indices.
    auto aggregate = [&](Node& n, bool geometric, bool elementary) {
        const double W = n.weight;
        double a = geometric ? 1 : 0, b = geometric ? 1 : 0, c = geometric ? 1 : 0;
        bool ta = false, tb = false, tc = false;
        // Geometric: ratios raised to their shares and multiplied, starting from 1. Arithmetic:
        // shares times ratios, added from 0. Relatives of 1.1 and 1.0 with weights 1 and 3 give
        // 1.1^0.25 = 1.0241 or 0.25 * 1.1 + 0.75 = 1.025.
        auto take = [&](double& acc, bool& taken, double ratio, double share) {
            taken = true;
            acc = geometric ? acc * std::pow(ratio, share) : acc + share * ratio;
        };
        for (auto& ch : n.children) {
            const double w = ch->weight;
            if (elementary) {
                if (nz(ch->c) && nz(ch->p) && W != 0)
                    take(a, ta, *ch->c / *ch->p, w / W);
                if (!o.chained && nz(ch->b) && nz(ch->p) && W != 0)
                    take(b, tb, *ch->p / *ch->b, w / W);
            } else if (ch->v[0] != 0 && w != 0 && W != 0) {
                take(a, ta, ch->v[0] / 100, w / W);
                if (!o.chained)
                    take(b, tb, ch->v[3] / 100, w / W);
            }
            if (ch->v[2] != 0 && w != 0) {
                take(c, tc, ch->v[2], w / W);
                // The parent writes its child's updated weight, measured against the nation's
                // total and not its own. The nation has no parent, so its value is set separately
                // once its index is known.
                put(*ch, 1, w / w0 * ch->v[2]);
            }
        }
        // If no child could contribute, the result is 0 and not the neutral 1 of the product, so
        // that gap filling recognises it.
        put(n, 0, ta ? 100 * a : 0);
        if (!o.chained)
            put(n, 3, tb ? 100 * b : 0);
        put(n, 2, tc ? c : 0);
        if (o.chained)
            put(n, 1, 0);
    };
    // Formula 2 is geometric throughout, formula 5 only within products, and other formulas are
    // arithmetic at both stages.
    const bool geoElementary = o.formula == 2 || o.formula == 5;
    const bool geoHigher = o.formula == 2;
    // Products, then outlets, then the nation: each stage reads the values the one below has just
    // written.
    for (Node* n : all)
        if (n->level == 7)
            aggregate(*n, geoElementary, true);
    for (Node* n : all)
        if (n->level == 1)
            aggregate(*n, geoHigher, false);
    aggregate(nation, geoHigher, false);
    put(nation, 1, nation.v[2]);

    // Gap filling: a value of 0 comes from the nearest ancestor whose value is not 0.
    const std::vector<std::vector<int>> passes = {{0}, {3}, {1, 2}};
    for (const auto& fields : passes)
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            // Going backwards, descendants come before their ancestors, so the value copied is one
            // the ancestor calculated itself. If no ancestor has one, the value stays 0 and is not
            // flagged.
            Node* n = *it;
            if (n->v[fields[0]] != 0)
                continue;
            for (Node* a = n->parent; a; a = a->parent)
                if (a->v[fields[0]] != 0) {
                    for (int f : fields) {
                        n->v[f] = a->v[f];
                        n->flags[f] = true;
                    }
                    break;
                }
        }
    // Above the varieties the STPR is replaced so that LTPR times STPR over 100 gives the index.
    // This comes after gap filling because it needs the final index and LTPR; varieties keep their
    // price relative or the filled value.
    for (Node* n : all)
        if (n->level < 8 && n->v[3] != 0)
            n->v[0] = 100 * n->v[2] / n->v[3];

    std::map<QString, ReferenceValues> out;
    for (Node* n : all) {
        ReferenceValues r;
        r.stpr = n->v[0];
        r.weight = n->v[1];
        r.index = n->v[2];
        r.ltpr = n->v[3];
        for (int f = 0; f < 4; ++f)
            r.flags[f] = n->flags[f];
        out[n->key] = r;
    }
    return out;
}
