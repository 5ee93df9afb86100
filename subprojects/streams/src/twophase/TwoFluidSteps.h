#pragma once
// Roots and modes of the two-fluid streams; errors are appended to by the calling member.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Enumerations.h"

namespace twofluid {

using Orvan::Utility::FlashMode;

// A root of a specification's row in T at Pset (inT) or P at Tset, by rootOutwards from v0;
// residualAt(P, T, row, g) installs the split at (P, T) and gives the row (false: it cannot).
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

// The Rachford-Rice sum of the feed z at the vapour fraction a (absent components aside).
inline double rachfordRiceSum(const std::vector<double>& K, const std::vector<double>& z,
                              double a) {
  double s = 0.0;
  for (std::size_t i = 0; i < z.size() && i < K.size(); ++i)
    if (z[i] > 0.0) s += z[i] * (K[i] - 1.0) / (1.0 + a * (K[i] - 1.0));
  return s;
}

// The sum's root in [lo, hi], where it falls through zero, bisected to width * max(1, |lo|)
// or to neighbouring doubles.
inline double rachfordRiceRoot(const std::vector<double>& K, const std::vector<double>& z,
                               double lo, double hi, double width) {
  for (double m = 0.5 * (lo + hi);
       lo < m && m < hi && hi - lo > width * std::max(1.0, std::fabs(lo)); m = 0.5 * (lo + hi))
    (rachfordRiceSum(K, z, m) > 0.0 ? lo : hi) = m;
  return 0.5 * (lo + hi);
}

// The sum's root within its poles (a negative flash); -1: no K above 1, 2: none below it.
inline double rachfordRiceWithinPoles(const std::vector<double>& K, const std::vector<double>& z) {
  double kmax = 0.0, kmin = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < z.size() && i < K.size(); ++i) {
    if (!(z[i] > 0.0)) continue;
    kmax = std::max(kmax, K[i]);
    kmin = std::min(kmin, K[i]);
  }
  if (!(kmax > 1.0)) return -1.0;
  if (!(kmin < 1.0)) return 2.0;
  const double lo = 1.0 / (1.0 - kmax), hi = 1.0 / (1.0 - kmin), span = hi - lo;
  return rachfordRiceRoot(K, z, lo + 1e-14 * span, hi - 1e-14 * span, 1e-15);
}

// The ideal split's vapour fraction: the sum's root in [0, 1], or the bound of one phase.
inline double rachfordRice(const std::vector<double>& K, const std::vector<double>& z) {
  if (!(rachfordRiceSum(K, z, 0.0) > 0.0)) return 0.0;
  if (!(rachfordRiceSum(K, z, 1.0) < 0.0)) return 1.0;
  return rachfordRiceRoot(K, z, 0.0, 1.0, 1e-16);
}

// A root of g(v, out) (false: no value), bracketed outwards from v0 in steps of 3 % within
// [lowest, highest] and closed by Illinois regula falsi until |g| <= enough or the bracket is
// below width * v. The point of least |g| met (a jump's side); NaN where g fails or keeps sign.
// With jump > 1, a bracket below 1e-6 v that has narrowed jump times over three steps or more
// in which the least |g| met stays above apart and no step halves it holds a jump of g, not a
// root: NaN (a continuous g gives up |g| as its bracket narrows; one that falls by apart
// within 1e-6 v is no root the search can resolve).
template <class G>
double rootOutwards(G&& g, double v0, double lowest, double highest, bool increasing,
                    double enough = 1e-14, double width = 1e-13, double jump = 0.0,
                    double apart = 0.0) {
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
  // The |g| that a step last halved, the bracket's width then, and the steps since.
  double halved = gbest, span = std::fabs(b - a);
  int stalled = 0;
  for (int k = 0; k < 300 && gbest > enough && std::fabs(b - a) > width * std::fabs(b); ++k) {
    double c = (a * gb - b * ga) / (gb - ga);
    if (!(c > std::min(a, b) && c < std::max(a, b))) c = 0.5 * (a + b);
    double gc = 0.0;
    if (!g(c, gc)) return none;
    if (std::fabs(gc) < gbest) {
      best = c;
      gbest = std::fabs(gc);
    }
    // c replaces b (-1) or a (1); the end kept twice running has its g halved.
    const int to = (gc < 0.0) == (gb < 0.0) ? -1 : 1;
    (to < 0 ? b : a) = c;
    (to < 0 ? gb : ga) = gc;
    if (side == to) (to < 0 ? ga : gb) /= 2.0;
    side = to;
    if (std::fabs(gc) <= 0.5 * halved) {
      halved = std::fabs(gc);
      span = std::fabs(b - a);
      stalled = 0;
    } else if (jump > 1.0 && ++stalled >= 3 && gbest > apart && std::fabs(b - a) * jump < span &&
               std::fabs(b - a) < 1e-6 * std::fabs(b)) {
      return none;
    }
  }
  return best;
}

// rootOutwards' root where |g| there is within tolerance, else NaN; g is evaluated last there.
// A jump (see rootOutwards) is told apart from a root only while |g| stays above tolerance.
template <class G>
double rootWithin(G&& g, double tolerance, double v0, double lowest, double highest,
                  bool increasing, double enough = 1e-14, double width = 1e-13, double jump = 0.0) {
  const double v = rootOutwards(g, v0, lowest, highest, increasing, enough, width, jump, tolerance);
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  double there = none;
  return std::isfinite(v) && g(v, there) && std::fabs(there) <= tolerance ? v : none;
}

// A root of g(T) nearly linear in 1/T (ln K) by Newton on 1/T, steps within [T/2, 2T] and the
// bounds, the slope by a difference of 1e-7 T, or with slope (dg/d(1/T), left there) its value
// and then secants, each where g rises along it; NaN where g fails, slopes down or 50 steps miss.
template <class G>
double newtonInInverseT(G&& g, double T, double lowest, double highest, double enough,
                        double* slope = nullptr) {
  double uLast = NAN, gLast = NAN;
  for (int it = 0; it < 50 && std::isfinite(T); ++it) {
    double gT = 0.0, gNext = 0.0;
    if (!g(T, gT)) break;
    if (std::fabs(gT) < enough) return T;
    const double u = 1.0 / T, dT = 1e-7 * T;
    double dgdu = slope == nullptr ? NAN : it > 0 ? (gT - gLast) / (u - uLast) : *slope;
    if (!(dgdu < 0.0 && std::isfinite(dgdu)) && g(T + dT, gNext))
      dgdu = -((gNext - gT) / dT) * T * T;
    if (!(dgdu < 0.0 && std::isfinite(dgdu))) break;
    if (slope != nullptr) *slope = dgdu;
    uLast = u;
    gLast = gT;
    const double next = u - gT / dgdu;
    if (!(next > 0.0)) break;
    T = std::clamp(1.0 / next, std::max(0.5 * T, lowest), std::min(2.0 * T, highest));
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

// A search's start: v where it is a positive number, else the default.
inline double positiveOr(double v, double other) { return std::isfinite(v) && v > 0.0 ? v : other; }

// The number of components w holds (above 0).
inline long presentCount(const std::vector<double>& w) {
  return std::count_if(w.begin(), w.end(), [](double v) { return v > 0.0; });
}

// The K-value estimate of a solid: it stays out of the vapour.
inline constexpr double solidKvalue = 1e-100;

inline std::size_t idx(int i) { return static_cast<std::size_t>(i); }

inline bool isFlashMode(FlashMode fm) { return fm >= FlashMode::PT && fm <= FlashMode::SA; }

// The equations of state of the two fluid phases: both null unless both phases follow one.
struct EosPhases {
  Phase::EosInterface* V = nullptr;
  Phase::EosInterface* L = nullptr;
  explicit operator bool() const { return V != nullptr; }
};

template <class S>
EosPhases eosPhases(const S& s) {
  auto* V = dynamic_cast<Phase::EosInterface*>(&s.VphaseGeneric->model());
  auto* L = dynamic_cast<Phase::EosInterface*>(&s.LphaseGeneric->model());
  return V != nullptr && L != nullptr ? EosPhases{V, L} : EosPhases{};
}

}  // namespace twofluid
