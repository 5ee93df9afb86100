#pragma once
// The check of a branch end in two steps (EosInterface::searchBranchEnd, branchEndOf) against
// branchEnd itself, bit for bit, for the tests of each equation of state.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace testphases {

using Kind = Phase::EosInterface::BranchSearch::Kind;

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// A value and its derivatives along the context's directions, as raw bits.
inline std::vector<std::uint64_t> bitsOf(const Value& v, int directions) {
  std::vector<std::uint64_t> out{bits(v.toDouble())};
  for (int d = 0; d < directions; ++d) out.push_back(bits(v.value().der(d)));
  return out;
}

struct BranchState {
  double T;
  std::vector<double> n;  // kmol, not normalised
};

struct SearchCounts {
  int compared = 0, differ = 0;
  int kinds[4] = {};
};

// Both types at each state, with T and every amount carrying a direction of their own.
inline void compareSearch(Phase::EosInterface& e, const std::vector<BranchState>& states,
                          int directions, SearchCounts& c) {
  for (const BranchState& s : states)
    for (auto type : {Orvan::Utility::PhaseType::vapor, Orvan::Utility::PhaseType::liquid}) {
      SCOPED_TRACE(std::to_string(s.T) + " K, " + Orvan::Utility::to_string(type));
      BaseActive::rollContext(directions);
      Value T(s.T, "K");
      T.value_rw().setActive(0);
      std::vector<Value> n;
      double sum = 0.0;
      for (std::size_t k = 0; k < s.n.size(); ++k) {
        n.emplace_back(s.n[k]);
        n.back().value_rw().setActive(static_cast<int>(1 + k));
        sum += s.n[k];
      }
      const Vector x(n);
      const Value sumx(sum);
      const Phase::EosInterface::BranchSearch search = e.searchBranchEnd(T, x, sumx, type);
      const Value step = e.branchEndOf(search, T, sumx);
      const Value end = e.branchEnd(T, x, sumx, type);
      ++c.kinds[static_cast<int>(search.kind)];
      ++c.compared;
      bool same = bits(search.value) == bits(end.toDouble()) &&
                  bitsOf(step, directions) == bitsOf(end, directions);
      if (std::isfinite(search.value))
        same = same && bits(e.rawEos(T, search.value, sumx)) ==
                           bits(e.eos(T, Value(search.value), sumx).toDouble());
      if (!same) ++c.differ;
      EXPECT_TRUE(same) << search.value << " against " << end.toDouble();
      BaseActive::unRollContext();
    }
}

}  // namespace testphases
