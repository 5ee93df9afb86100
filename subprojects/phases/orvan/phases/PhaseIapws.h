#pragma once
// What the streams use of the IAPWS-95 water model: its density unknown, the reduced
// density delta_ = rho/rhoc that the stream's flash solves, the bounds of that unknown and
// the start value. The IAPWS-95 model implements it; a stream reaches it by casting a
// phase's model to this class.
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

namespace Phase {

class Iapws {
public:
  Iapws();
  Iapws(const Iapws&) = delete;
  Iapws& operator=(const Iapws&) = delete;
  virtual ~Iapws();

  // Sets delta_ to a start value for a phase of that type at (P, T).
  virtual void estimate(const Value& P, const Value& T, Orvan::Utility::PhaseType type) = 0;
  // Both bounds are the constant one; the streams keep pointers to them.
  const double& deltavm() const { return one; }
  const double& deltalm() const { return one; }

  Value delta_;
};

}  // namespace Phase
