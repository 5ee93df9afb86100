#pragma once
// The steps the two-fluid streams (with or without an inert solid) take alike: the roots of
// their specifications and splits, and the flash modes they know. The steps append nothing to an
// error: the calling member does, in its own class's name.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "AbsentEnd.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Value.h"

namespace twofluid {

// A root of a flash specification's residual in one variable: T at Pset (inT) or P at Tset,
// bracketed outwards from v0 within [lowest, highest] and closed by rootOutwards.
// residualAt(P, T, row, g) installs the phase split at (P, T) and gives the residual of the
// specification's row there (false where it cannot), so the point found is the one installed.
template <class R>
bool rootOfSpecification(R&& residualAt, bool inT, double Pset, double Tset, std::size_t row,
                         double v0, double lowest, double highest, bool increasing) {
  auto g = [&](double v, double& out) {
    return inT ? residualAt(Pset, v, row, out) : residualAt(v, Tset, row, out);
  };
  const double v = rootOutwards(g, v0, lowest, highest, increasing);
  double gfinal = 0.0;
  return std::isfinite(v) && g(v, gfinal);
}

// The Rachford-Rice sum of the feed z over the K-values at the vapour fraction a: it falls
// with a between its poles. Components absent from the feed take no part.
inline double rachfordRiceSum(const std::vector<double>& K, const std::vector<double>& z,
                              double a) {
  double s = 0.0;
  for (std::size_t i = 0; i < z.size() && i < K.size(); ++i)
    if (z[i] > 0.0) s += z[i] * (K[i] - 1.0) / (1.0 + a * (K[i] - 1.0));
  return s;
}

// The vapour fraction of the ideal split: the root in [0, 1] of the Rachford-Rice sum, or
// the bound where the feed is one phase.
inline double rachfordRice(const std::vector<double>& K, const std::vector<double>& z) {
  if (!(rachfordRiceSum(K, z, 0.0) > 0.0)) return 0.0;
  if (!(rachfordRiceSum(K, z, 1.0) < 0.0)) return 1.0;
  double lo = 0.0, hi = 1.0;
  while (hi - lo > 1e-16) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    (rachfordRiceSum(K, z, mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The root of the Rachford-Rice sum within its poles (a negative flash outside [0, 1]); -1
// where no K-value of the feed exceeds 1 and 2 where none is below it.
inline double rachfordRiceWithinPoles(const std::vector<double>& K, const std::vector<double>& z) {
  double kmax = 0.0, kmin = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < z.size() && i < K.size(); ++i) {
    if (!(z[i] > 0.0)) continue;
    kmax = std::max(kmax, K[i]);
    kmin = std::min(kmin, K[i]);
  }
  if (!(kmax > 1.0)) return -1.0;
  if (!(kmin < 1.0)) return 2.0;
  double lo = 1.0 / (1.0 - kmax), hi = 1.0 / (1.0 - kmin);
  const double span = hi - lo;
  lo += 1e-14 * span;
  hi -= 1e-14 * span;
  for (int it = 0; it < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(lo)); ++it) {
    const double m = 0.5 * (lo + hi);
    (rachfordRiceSum(K, z, m) > 0.0 ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}

// A root of g in one variable v, bracketed outwards from v0 in steps of 3 % (g rising with v
// where increasing) between lowest and highest, and closed by regula falsi (Illinois). g(v,
// out) is false where it cannot evaluate. Returns the point of least |g| met (a g that jumps
// leaves the bracket on either side of the jump), NaN where g failed or kept its sign. The
// regula falsi stops where |g| is at most enough or the bracket narrower than width times v.
template <class G>
double rootOutwards(G&& g, double v0, double lowest, double highest, bool increasing,
                    double enough = 1e-14, double width = 1e-13) {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  double a = std::clamp(v0, lowest, highest), ga = 0.0;
  if (!g(a, ga)) return none;
  if (ga == 0.0) return a;
  const bool up = (ga < 0.0) == increasing;
  double b = a, gb = ga;
  for (int k = 0; k < 80 && (gb < 0.0) == (ga < 0.0); ++k) {
    a = b;
    ga = gb;
    b = up ? std::min(highest, b * 1.03) : std::max(lowest, b / 1.03);
    if (!g(b, gb)) return none;
    if (b == lowest || b == highest) break;
  }
  if ((gb < 0.0) == (ga < 0.0)) return none;
  double best = std::fabs(ga) < std::fabs(gb) ? a : b;
  double gbest = std::min(std::fabs(ga), std::fabs(gb));
  int side = 0;
  for (int k = 0; k < 300 && gbest > enough && std::fabs(b - a) > width * std::fabs(b); ++k) {
    double c = (a * gb - b * ga) / (gb - ga);
    if (!(c > std::min(a, b) && c < std::max(a, b))) c = 0.5 * (a + b);
    double gc = 0.0;
    if (!g(c, gc)) return none;
    if (std::fabs(gc) < gbest) {
      best = c;
      gbest = std::fabs(gc);
    }
    if ((gc < 0.0) == (gb < 0.0)) {
      b = c;
      gb = gc;
      if (side == -1) ga /= 2.0;
      side = -1;
    } else {
      a = c;
      ga = gc;
      if (side == 1) gb /= 2.0;
      side = 1;
    }
  }
  return best;
}

// The root rootOutwards finds (the same arguments) where g there lies within tolerance of 0,
// NaN where none is found or g jumps there; g is evaluated last at the root.
template <class G>
double rootWithin(G&& g, double tolerance, double v0, double lowest, double highest,
                  bool increasing, double enough = 1e-14, double width = 1e-13) {
  const double v = rootOutwards(g, v0, lowest, highest, increasing, enough, width);
  double there = std::numeric_limits<double>::quiet_NaN();
  return std::isfinite(v) && g(v, there) && std::fabs(there) <= tolerance
             ? v
             : std::numeric_limits<double>::quiet_NaN();
}

// A root of g(T), nearly linear in 1/T (ln K, the log of a Rachford-Rice sum at a bound),
// by Newton's method on 1/T from T: each step within half and twice T and within [lowest,
// highest], the slope by a forward difference of 1e-7 T. g(T, out) is false where it cannot
// evaluate. NaN where g fails, its slope is not positive or 50 steps leave |g| above enough.
template <class G>
double newtonInInverseT(G&& g, double T, double lowest, double highest, double enough) {
  for (int it = 0; it < 50 && std::isfinite(T); ++it) {
    double gT = 0.0, gNext = 0.0;
    if (!g(T, gT)) break;
    if (std::fabs(gT) < enough) return T;
    const double dT = 1e-7 * T;
    if (!g(T + dT, gNext)) break;
    const double dgdT = (gNext - gT) / dT;
    if (!(dgdT > 0.0)) break;
    const double u = 1.0 / T + gT / (dgdT * T * T);
    if (!(u > 0.0)) break;
    T = std::clamp(1.0 / u, std::max(0.5 * T, lowest), std::min(2.0 * T, highest));
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// The pieces written one after another at the precision given, as the refusals name states.
template <class... Pieces>
std::string said(int precision, const Pieces&... pieces) {
  std::ostringstream text;
  text.precision(precision);
  (text << ... << pieces);
  return text.str();
}

// The K-value estimate of a solid: it stays out of the vapour.
inline constexpr double solidKvalue = 1e-100;

inline std::size_t idx(int i) { return static_cast<std::size_t>(i); }

inline bool isFlashMode(Orvan::Utility::FlashMode fm) {
  using Orvan::Utility::FlashMode;
  const auto i = static_cast<std::int32_t>(fm);
  return i >= static_cast<std::int32_t>(FlashMode::PT) &&
         i <= static_cast<std::int32_t>(FlashMode::SA);
}

// The equations of state of the stream's two fluid phases: both null unless both phases
// follow one, as every step that reads roots, densities or fugacities needs.
struct EosPhases {
  Phase::EosInterface* V = nullptr;
  Phase::EosInterface* L = nullptr;
  explicit operator bool() const { return V != nullptr; }
};

template <class S>
EosPhases eosPhases(const S& s) {
  auto* V = dynamic_cast<Phase::EosInterface*>(&s.VphaseGeneric->model());
  auto* L = dynamic_cast<Phase::EosInterface*>(&s.LphaseGeneric->model());
  if (V == nullptr || L == nullptr) return {};
  return {V, L};
}

}  // namespace twofluid
