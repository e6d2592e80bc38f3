#pragma once

#include <QString>

// Compilation methods as the stored report rows carry them.
enum class CompileMethod { Outlet = 2, Region = 3, Product = 4 };

// Formula codes.
namespace Formula {
constexpr int DutotLaspeyres = 1;      // arithmetic at every pair
constexpr int JevonsGeoLaspeyres = 2;  // geometric at every pair
constexpr int JevonsLaspeyres = 5;     // geometric at the elementary pair, arithmetic above
}  // namespace Formula

// The options of one compilation, fixed when it starts: the engine never reads them
// from a window while it runs.
struct CompileRequest {
    QString baseMonth;  // "MM/yyyy"
    QString prevMonth;
    QString currMonth;
    CompileMethod method = CompileMethod::Outlet;
    int formula = Formula::JevonsGeoLaspeyres;
    bool includeImputed = false;  // "Include Imputed Index and Price"
    bool chained = false;         // "Two-Stage Index"
    bool twoStep = false;         // "Two-Step Imputation"
    bool constantWeights = true;  // "Apply Constant Weight Structure"

    int methodCode() const { return int(method); }
};
