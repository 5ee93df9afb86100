// The ideal two-fluid stream's RT check of a liquid whose density does not follow P.
#include <cmath>
#include <string>

#include "FluidSteps.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/SmartEnumerator.h"

using Orvan::Utility::FlashMode;

// The ideal liquid's density of one component can be a function of T alone: where it is the
// specified density, an RT flash meets it at every pressure at which the liquid is the phase,
// and past the critical temperature the vapour meets it too, at RT/v (CH4 at 284.2 K: the
// density of its liquid at 50 MPa is met by a vapour at 23.8 MPa too). The density then fixes no
// pressure.
template <class S, class F>
std::string twofluid::FluidSteps<S, F>::liquidFixesNoPressure(S& s, int only) {
  if (s.flashMode_ != FlashMode::RT) return {};
  if (only < 0) return {};
  const double P = s.P_.toDouble(), spec = s.rhoset_.toDouble();
  if (!(P > 0.0) || !(spec > 0.0)) return {};
  double rho = 0.0, higher = 0.0;
  try {
    rho = components[only]->rhol(s.T_, s.P_, nullptr).toDouble();
    higher = components[only]->rhol(s.T_, Value(2.0 * P, "Pa"), nullptr).toDouble();
  } catch (Error&) {
    return {};
  }
  if (!(std::fabs(higher - rho) <= 1e-12 * std::fabs(rho))) return {};
  if (!(std::fabs(rho - spec) <= 1e-9 * spec)) return {};
  return twofluid::said(
      8, "RT flash: the liquid of ", components[only]->name(), " at ", s.T_.toDouble(),
      " K has the specified density at every pressure, so the density fixes no pressure");
}

template std::string twofluid::FluidSteps<StreamTwo<FlashVlT>, FlashVlT>::liquidFixesNoPressure(
    StreamTwo<FlashVlT>&, int);
template std::string twofluid::FluidSteps<
    StreamTwoSolid<FlashVlT>, FlashVlT>::liquidFixesNoPressure(StreamTwoSolid<FlashVlT>&, int);
template std::string twofluid::FluidSteps<StreamTwo<FlashVlTx>, FlashVlTx>::liquidFixesNoPressure(
    StreamTwo<FlashVlTx>&, int);
template std::string twofluid::FluidSteps<
    StreamTwoSolid<FlashVlTx>, FlashVlTx>::liquidFixesNoPressure(StreamTwoSolid<FlashVlTx>&, int);
