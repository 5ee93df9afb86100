#pragma once
// The steps the two-fluid streams (with or without an inert solid) take alike: the flash's
// compositions to and from the phases', the flash modes they know and the one ideal solve
// that starts a real one. The steps append nothing to an error: the calling member does,
// in its own class's name.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orvan/phases/Generic.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Value.h"

namespace twofluid {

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
