#pragma once

#include <string>

#include "orvan/value/Value.h"

class Model;

// Clipping into [lo, hi]; a NaN becomes hi (clipup) or lo (clipdown).
void clipup(Value& x, const Value& lo, const Value& hi);
void clipdown(Value& x, const Value& lo, const Value& hi);
// Clipping into [-|limit|, |limit|]; a limit of 0 leaves x alone, a NaN becomes 0.
void clipabs(Value& x, const Value& limit);

// |a - b| < (|a + b| + eps) * eps
bool neareps(double a, double b, double eps);
// |a - b| < eps * (1 + |a + b|), on the SI numbers (equal units needed)
bool neareps(Value a, Value b, double eps);

double pos(double x);
double neg(double x);

// Smooth window: 1 on [0, 1], exp(-(x - 1)^5) above and exp(-(-x)^5) below; derivative,
// when asked for, in *derivative.
double flatten(double x, double* derivative);

// A smooth positive replacement of a pressure: at least 4/3 pmin, equal to P above 2 pmin.
GenericActive<double> Ppositive(const GenericActive<double>& P);
Value Ppositive(const Value& P);

// Darcy friction factor: 64/Re in laminar flow (Re up to laminarReynolds), one Newton step
// on Colebrook-White from a good first estimate in turbulent flow (from turbulentReynolds),
// and between them the two weighted linearly in Re, so that f is continuous everywhere.
// 0 for Re <= 0; the relative roughness e is limited to 1e-6 .. 0.05 in the copy.
inline constexpr double laminarReynolds = 2000.0;
inline constexpr double turbulentReynolds = 4000.0;
Value frictionFactor(const Value& Re, Value e);

// Mean of two end temperature differences by the named method: "linear",
// "linearClipped", "LMTD", "LmtdClipped" or "CSTR".
void calculateAverage(const std::string& option, const Value& dT1, const Value& dT2, Value& result);

// Pressure drop of a unit by the pressure option "D" (drop given), "P" (outlet pressure
// given) or "K" (flow coefficient given); a drop beyond beta * deltaPMax is clipped with the
// warning "DeltaP clipped" on the model.
void pressureDrop(Model* model, std::string option, Value& deltaP, const Value& deltaPMax,
                  const Value& beta, const Value& inP, Value& P, Value& K, const Value& flow,
                  std::string caller);
