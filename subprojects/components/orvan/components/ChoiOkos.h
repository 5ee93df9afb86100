#pragma once
// Choi-Okos correlations of food and biochemical pseudo-components: heat capacity
// (J/(kg*K)) and density (kg/m3) as quadratics in the temperature in degrees Celsius,
// turned into molar condensed-phase routes through the host's molar mass. Enthalpy and
// entropy are 0 at 298.15 K (no formation enthalpy). The liquid answers as the solid:
// hl, sl, cpl, rhol call hs, ss, cps, rhos through their virtual slots.
#include "orvan/components/ComponentInterface.h"
#include "orvan/components/RouteHeatLiquid.h"
#include "orvan/components/RouteHeatSolid.h"
#include "orvan/components/RouteVolumeLiquid.h"
#include "orvan/components/RouteVolumeSolid.h"

// k0 + k1*t + k2*t^2, t in degrees Celsius.
class ParameterChoiOkos {
public:
  ParameterChoiOkos(double k0, double k1, double k2) : k_{k0, k1, k2} {}
  // Coefficient i, 0..2 (asserted).
  double operator[](int i) const;

private:
  double k_[3];
};

class ChoiOkos : public virtual RouteHeatSolid,
                 public virtual RouteHeatLiquid,
                 public virtual RouteVolumeSolid,
                 public virtual RouteVolumeLiquid {
public:
  // cp in J/(kg*K), rho in kg/m3. The component calls sethost once it is built (and must
  // not be copied: the copy would keep the original as its host).
  ChoiOkos(ParameterChoiOkos cp, ParameterChoiOkos rho) : cp_(cp), rho_(rho) {}
  ~ChoiOkos() override;

  Value hs(const Value& T, const Value& P) const override;
  // Needs 20*(T/K - 273.15) + 5463 > 0, that is T > 0 K (ErrorRunTime otherwise: a
  // solver's trial point can get there).
  Value ss(const Value& T, const Value& P) const override;
  Value cps(const Value& T, const Value& P) const override;
  // kmol/m3; the derivative pointer is not written.
  Value rhos(const Value& T, const Value& P, double* drhodT) const override;
  Value hl(const Value& T, const Value& P) const override;
  Value sl(const Value& T, const Value& P) const override;
  Value cpl(const Value& T, const Value& P) const override;
  Value rhol(const Value& T, const Value& P, double* drhodT) const override;

  void sethost(const ComponentInterface* host) { host_ = host; }

private:
  const Value& mw() const;

  ParameterChoiOkos cp_;
  ParameterChoiOkos rho_;
  const ComponentInterface* host_ = nullptr;
};
