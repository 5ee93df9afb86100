/*
 * Supplies do-nothing defaults for the hooks of models that take density as an unknown, and finds
 * that optional interface on a given model.
 */
#include "orvan/phases/DensityUnknown.h"

#include "orvan/phases/GenericInterface.h"

namespace Phase {

DensityUnknown::~DensityUnknown() = default;

void DensityUnknown::updateAtUnknown(const Value&, const Value&, const Value&) const {}

void DensityUnknown::settleAt(const Value&, const Value&, Orvan::Utility::PhaseType) {}

std::string DensityUnknown::offBranch(const Value&, const Vector&, const Value&,
                                      Orvan::Utility::PhaseType) const {
  return {};
}

// Null when the model lacks the interface; the pointer does not own the model.
DensityUnknown* densityUnknown(GenericInterface& model) {
  return dynamic_cast<DensityUnknown*>(&model);
}

}  // namespace Phase
