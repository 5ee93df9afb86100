#pragma once
// The Nusselt numbers of turbulent flow in tubes that TubesSensible chooses from, on
// dimensionless Values (derivatives carried).
#include "orvan/value/Value.h"

namespace tubecorrelations {

// Petukhov-Kirilov (in Gnielinski's form with 1.07 + 900/Re - 0.63/(1 + 10 Pr)), with the
// Darcy friction factor f.
Value petukhovKirilov(const Value& Re, const Value& Pr, const Value& f);
// Dittus-Boelter: Pr^0.4 for a heated fluid, Pr^0.3 for a cooled one.
Value dittusBoelter(const Value& Re, const Value& Pr, bool heated);
// Sieder-Tate with the ratio of bulk to wall viscosity.
Value siederTate(const Value& Re, const Value& Pr, const Value& viscosityRatio);

}  // namespace tubecorrelations
