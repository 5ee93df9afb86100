#pragma once

#include <algorithm>

#include "twophase/PhaseSplit.h"

namespace teststreams {

// What a sweep of phase splits counts: those formed, those with two phases, those whose
// substitution ran to its limit of 2,000 steps, and the most steps one took.
struct SplitTally {
  int splits = 0, two = 0, limit = 0, most = 0;
  void add(const twofluid::Split& s) {
    ++splits;
    two += s.twoPhase ? 1 : 0;
    limit += s.steps >= 2000 ? 1 : 0;
    most = std::max(most, s.steps);
  }
};

}  // namespace teststreams
