/*
 * Evaluates the residuals twice. The first pass runs in a context widened by m directions and
 * yields the m by m matrix dr/dx, which is factored and inverted; the second runs in the
 * surrounding context and yields dr/dp. Their product, subtracted from x, gives the returned
 * actives. Each early return hands back an empty vector, so a caller must test the size before
 * indexing.
 */
#include "column/ImplicitSolution.h"

#include <cmath>

#include "orvan/core/Jacobian.h"
#include "orvan/value/BaseActive.h"

namespace htuntu {

std::vector<Active> implicitSolution(const std::vector<double>& x, const Residuals& residuals) {
  const int after = BaseActive::context();
  const unsigned m = static_cast<unsigned>(x.size());
  if (after == 0 || m == 0) return {};
  std::vector<Value> r(m);

  // dr/dx, the unknowns seeded in directions of their own after the context's.
  Jacobian J;
  J.resize(m);
  bool finite = true;
  BaseActive::rollContext(after + static_cast<int>(m));
  {
    std::vector<Active> seeded(x.begin(), x.end());
    // With a context of 5 and two unknowns, the seeds take directions 5 and 6.
    for (unsigned k = 0; k < m; ++k) seeded[k].setActive(after + static_cast<int>(k));
    residuals(seeded, r);
    for (unsigned i = 0; i < m; ++i)
      for (unsigned k = 0; k < m; ++k) {
        const double d = r[i].value().der(after + static_cast<int>(k));
        finite = finite && std::isfinite(d);
        J.setelem(static_cast<int>(i), static_cast<int>(k), d);
      }
    for (unsigned k = 0; k < m; ++k) seeded[k].setInactive(after + static_cast<int>(k));
  }
  BaseActive::unRollContext();
  if (!finite || J.decompose() != 0) {
    J.release();
    return {};
  }
  // (dr/dx)^-1 column by column.
  std::vector<std::vector<double>> inverse(m, std::vector<double>(m, 0.0));
  for (unsigned j = 0; j < m; ++j) {
    // The solve overwrites the unit vector e with column j of the inverse.
    std::vector<double> e(m, 0.0);
    e[j] = 1.0;
    if (J.solve(e.data()) != 0) {
      J.release();
      return {};
    }
    for (unsigned i = 0; i < m; ++i) {
      if (!std::isfinite(e[i])) {
        J.release();
        return {};
      }
      inverse[i][j] = e[i];
    }
  }
  J.release();

  // dr/dp in the context around: the unknowns plain.
  const std::vector<Active> plain(x.begin(), x.end());
  residuals(plain, r);
  std::vector<Active> solution(x.begin(), x.end());
  for (unsigned i = 0; i < m; ++i)
    for (unsigned j = 0; j < m; ++j) {
      if (inverse[i][j] == 0.0) continue;
      Active slope = r[j].value().adval();
      slope *= inverse[i][j];
      // For r = x*x - p at p = 4, x = 2, the inverse is 0.25 and dr/dp is -1, so dx/dp becomes
      // +0.25.
      solution[i] -= slope;
    }
  return solution;
}

}  // namespace htuntu
