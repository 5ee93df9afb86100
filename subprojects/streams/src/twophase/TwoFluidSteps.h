#pragma once
// The steps the two-fluid streams (with or without an inert solid) take alike: the flash's
// compositions to and from the phases', the flash modes they know and the one ideal solve
// that starts a real one. The steps append nothing to an error: the calling member does,
// in its own class's name.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "orvan/phases/Generic.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Value.h"

namespace twofluid {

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

// The K-value estimate of a solid: it stays out of the vapour.
inline constexpr double solidKvalue = 1e-100;

inline std::size_t idx(int i) { return static_cast<std::size_t>(i); }

inline bool isFlashMode(Orvan::Utility::FlashMode fm) {
  using Orvan::Utility::FlashMode;
  const auto i = static_cast<std::int32_t>(fm);
  return i >= static_cast<std::int32_t>(FlashMode::PT) &&
         i <= static_cast<std::int32_t>(FlashMode::SA);
}

// The flash's vapour (y) and liquid (x) compositions into the phases'.
inline void compositionsToPhases(const std::vector<Value>& y, const std::vector<Value>& x,
                                 Phase::Generic& vapour, Phase::Generic& liquid) {
  for (std::size_t i = 0; i < y.size() && i < vapour.x.size(); ++i) vapour.x[i] = y[i];
  for (std::size_t i = 0; i < x.size() && i < liquid.x.size(); ++i) liquid.x[i] = x[i];
}

// The flash's compositions from the phases', with their sums.
inline void compositionsFromPhases(const Phase::Generic& vapour, const Phase::Generic& liquid,
                                   std::vector<Value>& y, std::vector<Value>& x, Value& sumy,
                                   Value& sumx) {
  for (std::size_t i = 0; i < y.size() && i < vapour.x.size(); ++i) y[i] = vapour.x[i];
  for (std::size_t i = 0; i < x.size() && i < liquid.x.size(); ++i) x[i] = liquid.x[i];
  sumx = Zero;
  sumy = Zero;
  for (const Value& v : x) sumx += v;
  for (const Value& v : y) sumy += v;
}

// A non-ideal flash solved once as ideal, the start of the real solve; the ideal flag goes
// back whatever the ideal solve does.
template <class S>
void solveIdealOnce(S& stream, bool skip) {
  if (stream.isIdeal()) return;
  stream.setIdeal(true);
  try {
    stream.solveFlash(false, skip);
  } catch (...) {
    stream.setIdeal(false);
    throw;
  }
  stream.setIdeal(false);
}

}  // namespace twofluid
