#include "input/touch_fit.h"

#include <cmath>

namespace ce::touch {

namespace {

double det3(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Solves m z = r by Cramer's rule (m is known to be regular).
void solve(const double m[3][3], const double r[3], double det, double z[3]) {
    for (int k = 0; k < 3; ++k) {
        double mk[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? r[i] : m[i][j];
        z[k] = det3(mk) / det;
    }
}

}  // namespace

std::optional<Affine> fit(const std::vector<PointD>& from, const std::vector<PointD>& to) {
    if (from.size() < 3 || from.size() != to.size()) return std::nullopt;
    // Normal equations of z = a x + b y + c for each output coordinate.
    double m[3][3] = {};
    double rx[3] = {}, ry[3] = {};
    for (std::size_t i = 0; i < from.size(); ++i) {
        const double v[3] = {from[i].x, from[i].y, 1};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r][c] += v[r] * v[c];
            rx[r] += v[r] * to[i].x;
            ry[r] += v[r] * to[i].y;
        }
    }
    const double det = det3(m);
    // Relative to the diagonal's product (Hadamard's bound), so the scale of the units
    // does not matter.
    if (std::fabs(det) <= 1e-9 * std::fabs(m[0][0] * m[1][1] * m[2][2])) return std::nullopt;
    double zx[3], zy[3];
    solve(m, rx, det, zx);
    solve(m, ry, det, zy);
    return Affine{zx[0], zx[1], zx[2], zy[0], zy[1], zy[2]};
}

}  // namespace ce::touch
