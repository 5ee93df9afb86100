#pragma once
// The state a flash stands on, kept before a restart or a probe and put back where the step
// finds nothing: T, P, every unknown of the flash's system and, of a two-fluid flash, the split
// and the K-values (unknowns or not).
#include <vector>

#include "orvan/streams/FlashVl.h"
#include "orvan/value/Value.h"

namespace twofluid {

class FlashState {
public:
  explicit FlashState(const Flash& flash) : T_(flash.T_), P_(flash.P_) {
    unknowns_.reserve(flash.size());
    for (unsigned i = 0; i < flash.size(); ++i) unknowns_.push_back(*flash.unknown(i));
    if (const auto* vl = dynamic_cast<const FlashVl*>(&flash)) {
      alfa_ = vl->alfa_;
      K_ = vl->kVL_;
    }
  }

  // The numbers kept, into the same flash (the unknowns last, so that T and P, the split and
  // the K-values among them take the values they had as unknowns).
  void putBack(Flash& flash) const {
    flash.T_ = T_;
    flash.P_ = P_;
    if (auto* vl = dynamic_cast<FlashVl*>(&flash)) {
      vl->alfa_ = alfa_;
      vl->kVL_ = K_;
    }
    const unsigned n = flash.size();
    for (unsigned i = 0; i < n && i < unknowns_.size(); ++i) *flash.unknown(i) = unknowns_[i];
  }
  // The numbers put back and the residuals evaluated there, so that every model holds them.
  void restore(Flash& flash) const {
    putBack(flash);
    flash.residualsMissTolerance_();
  }

  const Value& T() const { return T_; }
  const Value& P() const { return P_; }
  const Value& alfa() const { return alfa_; }

private:
  Value T_, P_;
  std::vector<Value> unknowns_;
  Value alfa_;
  std::vector<Value> K_;
};

}  // namespace twofluid
