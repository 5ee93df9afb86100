#pragma once
// The model behind "PhaseGerg2004": a Soave-Redlich-Kwong phase that also sets the GERG-2004
// state at every prepare.
//
// Every query of the model interface and of the equation-of-state interface (pressure,
// density, caloric properties, fugacity coefficients, the density unknown and its estimate)
// is answered by Phase::Eos<KwongRedlichSoave>, so the phase flashes and reaches phase
// equilibrium exactly like a Soave-Redlich-Kwong phase. prepare then sets the GERG-2004 state
// at the Soave-Redlich-Kwong density, temperature and composition; its results reach library
// users through this class's own fugacity and calculatePressureEos_ and through the
// operations of EosGerg2004. The state is evaluated when one of them first reads it
// (EosGerg2004::QinitOnRead): the flash reads none, and would pay for two derivative
// evaluations over 20 directions at every step. No density is solved from GERG-2004.
//
// prepare forms the Soave-Redlich-Kwong density through calculate_rho_ at the reference
// pressure P0, which also recomputes the residual enthalpy, entropy and heat capacity for
// P0: the stream asks for the density again at its own pressure before reading them.
//
// Composition entries 0 ... 17 are read by position as the GERG-2004 components (methane,
// nitrogen, carbon dioxide, ethane, ..., argon, Gerg2004Tables.h); no names are compared.
// A component list of fewer than 18 components is refused at construction.
#include <string_view>

#include "orvan/phases/Eos.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/EosGerg2004.h"

namespace Phase {

class Gerg2004 : public Eos<EosCubic::KwongRedlichSoave>, public EosGerg2004 {
public:
  static constexpr std::string_view phaseTypeName = "PhaseGerg2004";

  Gerg2004();
  ~Gerg2004() override;

  // The Soave-Redlich-Kwong preparation, then the GERG-2004 state at its density.
  void prepare(const Value& T, const Vector& x) override;

  // The model interface's ln(phi_i), from the Soave-Redlich-Kwong preparefugacity.
  using Eos<EosCubic::KwongRedlichSoave>::fugacity;
  // The GERG-2004 fugacity coefficient phi_i itself (not its logarithm) of the last
  // evaluated state, i from 0 to 17; the other arguments are not read.
  const Value& fugacity(int i, const Value& P, const Value& T, const Vector& x,
                        const Value& sumx) const;
  // The GERG-2004 pressure at the density of the last prepare (not the phase's pressure);
  // the arguments are not read, and no state but the last prepare's is evaluated.
  const Value& calculatePressureEos_(const Value& T, const Vector& x, const Value& beta);

private:
  mutable Value pressureGerg_;
  mutable Value fugacityGerg_[18];
};

}  // namespace Phase
