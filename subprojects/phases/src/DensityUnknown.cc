#include "orvan/phases/DensityUnknown.h"

#include "orvan/phases/GenericInterface.h"

namespace Phase {

DensityUnknown::~DensityUnknown() = default;

void DensityUnknown::updateAtUnknown(const Value&, const Value&, const Value&) const {}

DensityUnknown* densityUnknown(GenericInterface& model) {
  return dynamic_cast<DensityUnknown*>(&model);
}

}  // namespace Phase
