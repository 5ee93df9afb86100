#pragma once
// What the streams use of the IAPWS-95 water model: its density unknown, the reduced
// density delta_ = rho/rhoc that the stream's flash solves, the bounds of that unknown and
// the start value. The IAPWS-95 model (Phase::Iapws, Iapws.h) implements it; a stream
// reaches it through densityUnknown().
#include "orvan/phases/DensityUnknown.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

namespace Phase {

class IapwsInterface : public DensityUnknown {
public:
  IapwsInterface();
  IapwsInterface(const IapwsInterface&) = delete;
  IapwsInterface& operator=(const IapwsInterface&) = delete;
  ~IapwsInterface() override;

  // Sets delta_ to a start value for a phase of that type at (P, T).
  virtual void estimate(const Value& P, const Value& T, Orvan::Utility::PhaseType type) = 0;
  // Both bounds are the constant one; the streams keep pointers to them.
  const double& deltavm() const { return one; }
  const double& deltalm() const { return one; }

  // The density unknown delta_. Below the critical temperature it is bounded by deltalm()
  // below for a liquid and deltavm() above for a vapour, which keeps each phase on its side
  // of the critical density; at and above it there is one fluid, and both ranges are
  // [0, deltaLiquidMaximum] so that neither cuts off its root. The last estimate sets which.
  Value& unknown() override { return delta_; }
  const double& lowerBound(Orvan::Utility::PhaseType type) const override;
  const double& upperBound(Orvan::Utility::PhaseType type) const override;
  void estimateUnknown(const Value& P, const Value& T, const Vector&,
                       Orvan::Utility::PhaseType type) override {
    estimate(P, T, type);
  }

  // Upper bound of the reduced density of a liquid.
  static constexpr double deltaLiquidMaximum = 4.0;

  Value delta_;

protected:
  // Widens both ranges to the one fluid's (true) or narrows them to the phases' sides.
  void rangeAsFluid(bool fluid);

private:
  double liquidLower_ = 1.0;
  double vaporUpper_ = 1.0;
};

}  // namespace Phase
