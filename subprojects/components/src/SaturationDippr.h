#pragma once
// The saturation formulas shared by the two DIPPR bundles (dippr, pdippr): the extended
// Antoine vapour pressure with its Clausius-Clapeyron extensions, and the Clapeyron
// enthalpy of vaporisation from the bundle's own vapour pressure and densities.
#include "orvan/value/ValueFwd.h"

class Diagnostic;
class ParameterAntoine;
class RouteSaturation;
class RouteVolumeLiquid;
class RouteVolumeVapor;

// Range ends must be positive (asserted: catalogue data) and T must be positive (an Error
// thrown under signature: a solver's trial point may get there).
void checkSaturationArguments(const ParameterAntoine& antoine_, const Value& T,
                              const char* signature);

// Vapour pressure in Pa. Below Tmin the enthalpy of vaporisation is taken linear in T from
// dhvl0 (J/kmol at 0 K) to its Clausius-Clapeyron value at Tmin; from Tmax on it is held
// constant. Value and slope are continuous at both ends. first/second: dpsat/dT, d2psat/dT2.
Value antoinePsat(const ParameterAntoine& antoine_, double dhvl0, const Value& T, double* first,
                  double* second);

// Clapeyron: T*(1/rhov - 1/rhol)*dpsat/dT in J/kmol, with the densities of the bundle at
// the saturation pressure, the liquid's held at the critical temperature Tc (and its
// vapour pressure) above it; first: its temperature derivative. Log lines go out under
// signature at the bundle's verbosity.
Value clapeyronDhvl(const char* signature, const Diagnostic& bundle, const RouteSaturation& sat,
                    const RouteVolumeVapor& vapour, const RouteVolumeLiquid& liquid, double dhvl0,
                    const Value& Tc, const Value& T, double* first);

// Below 1e-100 Pa the Clapeyron form is useless (both ends underflow); the enthalpy of
// vaporisation is then dhvl0 read as J/kmol, the same reading as the extension of psat
// below Tmin, which tends to this value as T goes to 0.
Value lowPressureDhvl(double dhvl0);
