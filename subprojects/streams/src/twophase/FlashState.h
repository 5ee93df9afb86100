#pragma once
// The state a two-fluid flash stands on, kept before a restart or a probe and put back where
// the restart finds nothing: every unknown of the flash's own system (T, P, the phases'
// density unknowns, the split and, where they are unknowns, the K-values), the split and
// the K-values themselves (unknowns or not). Putting it back leaves the numbers only; the caller evaluates the
// residuals there once more, so that every model holds the state again.
#include <cstddef>
#include <vector>

#include "orvan/core/ObjectiveNleAuto.h"
#include "orvan/value/Value.h"

namespace twofluid {

class FlashState {
public:
  FlashState(const ObjectiveNleAuto& system, const Value& alfa, const std::vector<Value>& K)
      : alfa_(alfa), K_(K) {
    const unsigned n = system.size();
    unknowns_.reserve(n);
    for (unsigned i = 0; i < n; ++i) unknowns_.push_back(*system.unknown(i));
  }

  // The numbers kept, into the same system (the unknowns first, then the split and the
  // K-values, which may be among them).
  void putBack(ObjectiveNleAuto& system, Value& alfa, std::vector<Value>& K) const {
    const unsigned n = system.size();
    for (unsigned i = 0; i < n && i < unknowns_.size(); ++i) *system.unknown(i) = unknowns_[i];
    alfa = alfa_;
    K = K_;
  }

  const Value& alfa() const { return alfa_; }

private:
  std::vector<Value> unknowns_;
  Value alfa_;
  std::vector<Value> K_;
};

}  // namespace twofluid
