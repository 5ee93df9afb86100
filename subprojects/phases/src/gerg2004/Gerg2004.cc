#include "orvan/phases/Gerg2004.h"

#include <string>

#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace Phase {

Gerg2004::Gerg2004() try {
  // Entries 0 ... 17 are read by position: a shorter list would be read past its end.
  if (NCOMPONENTS < 18)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "a GERG-2004 phase needs the 18 GERG-2004 components in table order, not " +
                           std::to_string(NCOMPONENTS) + " components");
  // prepare forms a density from the reduced density: a model prepared before the stream
  // has given it a start value would otherwise fail on a number without a unit.
  beta_ = Value(1e-6);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Gerg2004::~Gerg2004() = default;

void Gerg2004::prepare(const Value& T, const Vector& x) try {
  ORVAN_LOG(3, "Entered");
  Eos<EosCubic::KwongRedlichSoave>::prepare(T, x);
  GenericInterface& model = *this;
  const Value rho = model.calculate_rho_(P0, T, x);
  // Nothing in a flash reads the GERG-2004 state: it is evaluated when a result is read.
  QinitOnRead(rho.value(), T.value(), x);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Gerg2004::fugacity(int i, const Value&, const Value&, const Vector&,
                                const Value&) const {
  const Value phi = EosGerg2004::phi(i);
  fugacityGerg_[i] = phi;
  return fugacityGerg_[i];
}

const Value& Gerg2004::calculatePressureEos_(const Value&, const Vector&, const Value&) {
  pressureGerg_ = EosGerg2004::pressure();
  return pressureGerg_;
}

}  // namespace Phase
