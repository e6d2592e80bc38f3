// MMULT, MINVERSE, MDETERM, TRANSPOSE: arrays as matrices. An array result shows its
// first value in a cell; its others are read through INDEX, SUM and the like.
#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_functions.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace MatrixLibrary {
namespace {

struct Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<double> v;

    double& at(int r, int c) { return v[size_t(r) * size_t(cols) + size_t(c)]; }
    double at(int r, int c) const { return v[size_t(r) * size_t(cols) + size_t(c)]; }
};

// The numbers of argument i; an element that is no number (an empty cell among them) is
// #VALUE!.
Matrix MatrixOf(const FormulaArgs& a, int i) {
    const FormulaArray array = ArrayOf(a.arrayOperand(i), a.context());
    Matrix m{array.rows, array.cols, {}};
    for (const FormulaValue& v : array.values) {
        if (v.isError())
            throw FormulaFailure{v};
        if (!v.isNumber())
            Fail(FormulaError::Value);
        m.v.push_back(v.number);
    }
    return m;
}

Matrix SquareOf(const FormulaArgs& a) {
    Matrix m = MatrixOf(a, 0);
    if (m.rows != m.cols)
        Fail(FormulaError::Value);
    return m;
}

FormulaOperand Result(const Matrix& m) {
    FormulaArray out;
    out.rows = m.rows;
    out.cols = m.cols;
    for (double v : m.v)
        out.values.push_back(FormulaValue::ofNumber(v));
    return out;
}

FormulaOperand MMult(const FormulaArgs& a) {
    const Matrix x = MatrixOf(a, 0), y = MatrixOf(a, 1);
    if (x.cols != y.rows)
        Fail(FormulaError::Value);
    Matrix p{x.rows, y.cols, std::vector<double>(size_t(x.rows) * size_t(y.cols))};
    for (int r = 0; r < x.rows; ++r)
        for (int c = 0; c < y.cols; ++c) {
            double s = 0;
            for (int k = 0; k < x.cols; ++k)
                s += x.at(r, k) * y.at(k, c);
            p.at(r, c) = s;
        }
    return Result(p);
}

// Gaussian elimination with the largest pivot of each column: the determinant, and with
// `inverse` given, the inverse built alongside. A pivot of 0 leaves a singular matrix.
double Eliminate(Matrix m, Matrix* inverse) {
    const int n = m.rows;
    if (inverse) {
        *inverse = Matrix{n, n, std::vector<double>(size_t(n) * size_t(n))};
        for (int i = 0; i < n; ++i)
            inverse->at(i, i) = 1;
    }
    double det = 1;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(m.at(r, c)) > std::fabs(m.at(pivot, c)))
                pivot = r;
        if (m.at(pivot, c) == 0)
            return 0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k) {
                std::swap(m.at(pivot, k), m.at(c, k));
                if (inverse)
                    std::swap(inverse->at(pivot, k), inverse->at(c, k));
            }
            det = -det;
        }
        const double p = m.at(c, c);
        det *= p;
        for (int r = 0; r < n; ++r) {
            if (r == c || (!inverse && r < c))
                continue;
            const double f = m.at(r, c) / p;
            if (f == 0)
                continue;
            for (int k = 0; k < n; ++k) {
                m.at(r, k) -= f * m.at(c, k);
                if (inverse)
                    inverse->at(r, k) -= f * inverse->at(c, k);
            }
        }
    }
    if (inverse)
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k)
                inverse->at(r, k) /= m.at(r, r);
    return det;
}

FormulaOperand MDeterm(const FormulaArgs& a) { return FormulaValue::ofNumber(Eliminate(SquareOf(a), nullptr)); }

FormulaOperand MInverse(const FormulaArgs& a) {
    Matrix inverse;
    if (Eliminate(SquareOf(a), &inverse) == 0)
        Fail(FormulaError::Num);
    return Result(inverse);
}

// Rows made columns; values of every kind.
FormulaOperand Transpose(const FormulaArgs& a) {
    const FormulaArray in = ArrayOf(a.arrayOperand(0), a.context());
    FormulaArray out;
    out.rows = in.cols;
    out.cols = in.rows;
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.cols; ++c)
            out.values.push_back(in.at(c, r));
    return out;
}

const FormulaFunction Functions[] = {
    {"MMULT", 2, 2, MMult, false},
    {"MINVERSE", 1, 1, MInverse, false},
    {"MDETERM", 1, 1, MDeterm, false},
    {"TRANSPOSE", 1, 1, Transpose, false},
};

}  // namespace
}  // namespace MatrixLibrary

std::span<const FormulaFunction> MatrixFunctions() { return MatrixLibrary::Functions; }
