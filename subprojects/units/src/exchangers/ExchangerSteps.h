#pragma once
// The steps the two-stream and the multi-stream exchanger take alike. None of them appends
// to an error: the calling member does, in its own class's name.
#include <cmath>
#include <string>
#include <vector>

#include "../checks/DropDerivatives.h"
#include "orvan/core/Model.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace exchangersteps {

// Writes a residual whatever unit the position held before.
inline void put(std::vector<Value>& residuals, std::size_t k, const Value& value) {
  residuals[k].forceUnit(value.unit());
  residuals[k] = value;
}

using unitinputs::dropDerivatives;

// Solves the unit's system from the unknowns as they stand; returns the solver's code and
// records nothing.
template <class Unit, class Solver>
int solveQuietly(Unit& unit, Solver& solver) {
  unit.init(solver.x_);
  solver.setVerbosity(0);
  return solver.solve();
}

template <class Solver>
bool converged(Solver& solver, int code) {
  return code == 0 && !solver.nonConverged();
}

// Any code but converged, a doubtful end included, or a solve left unconverged is an error
// of the unit.
template <class Unit, class Solver>
void recordSolve(Unit& unit, Solver& solver, int code) {
  if (code != 0) unit.setError(solver.message(code));
  if (solver.nonConverged()) unit.setError("MTD convergence failure;");
}

// Solves the unit's system from the unknowns as they stand and records a failure. Returns
// the iterations.
template <class Unit, class Solver>
int solveFromEstimate(Unit& unit, Solver& solver) {
  recordSolve(unit, solver, solveQuietly(unit, solver));
  return solver.iterations_;
}

// An outlet after the unit's solve: its composition from its component flows and its
// properties at the solved state. Without flow the component flows hold no composition
// (they give equal shares): the outlet takes its inlet's, and its properties, H included,
// are those of that composition at the temperature its equations solved, evaluated here so
// that they carry this evaluation's derivatives. T, composition and H are then one state
// wherever a solve downstream reads them: the inlet's H kept beside a composition of equal
// shares is no state, and a flowsheet's Newton system through such an outlet is singular.
inline void settleOutlet(Stream& outlet, const Stream& inlet) {
  if (outlet.Tphase->totalFlow().toDouble() != 0.0) {
    outlet.calculateX(Orvan::Utility::MassBalanceMode::N);
    return;
  }
  outlet.updateFlash();
  auto* out = dynamic_cast<Phase::MassMolar*>(outlet.Tphase);
  const auto* in = dynamic_cast<const Phase::MassMolar*>(inlet.Tphase);
  if (out != nullptr && in != nullptr) {
    for (std::size_t j = 0; j < out->x.size() && j < in->x.size(); ++j) {
      out->x[j] = in->x[j];
      out->w[j] = in->w[j];
    }
    out->AMW = in->AMW;
  }
  outlet.Tphase->calculateProperties(outlet.P, outlet.T, true);
}

// The equilibrium at the temperature, pressure and vapour composition of the outlet it
// sits on.
inline void equilibrateAt(ReactionEquilibrium& eq, Stream& outlet) {
  eq.Tact = outlet.Temperature();
  eq.P = outlet.Pressure();
  eq.calculateEquilibrium(outlet.X(Orvan::Utility::PhaseIndex::vapor));
}

// Reactions must keep the mass flow (kg/s) that enters them: a gap beyond 1e-3 of the
// total flow (plus 0.1 kg/h) is an error of the unit, one beyond 1e-5 a warning.
inline void checkReactionBalance(Model& unit, double in, double out, const std::string& message) {
  const double difference = std::fabs(in - out);
  const double scale = std::fabs(in + out) + 0.1 / 3600.0;
  if (difference > scale / 1000.0)
    unit.setError(message);
  else if (difference > scale / 100000.0)
    unit.setWarning(message);
}

}  // namespace exchangersteps
