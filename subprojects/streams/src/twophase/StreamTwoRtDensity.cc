// The ideal two-fluid stream's RT check of a liquid whose density does not follow P.
#include "orvan/streams/StreamTwo.h"

#include <cmath>
#include <sstream>
#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/SmartEnumerator.h"

using Orvan::Utility::FlashMode;

// The ideal liquid's density of one component can be a function of T alone: where it is the
// specified density, an RT flash meets it at every pressure at which the liquid is the phase,
// and past the critical temperature the vapour meets it too, at RT/v (CH4 at 284.2 K: the
// density of its liquid at 50 MPa is met by a vapour at 23.8 MPa too). The density then fixes no
// pressure.
template <class F>
std::string StreamTwo<F>::liquidFixesNoPressure_() {
  if (this->flashMode_ != FlashMode::RT) return {};
  const int only = onlyComponent_();
  if (only < 0) return {};
  const double P = this->P_.toDouble(), spec = this->rhoset_.toDouble();
  if (!(P > 0.0) || !(spec > 0.0)) return {};
  double rho = 0.0, higher = 0.0;
  try {
    rho = components[only]->rhol(this->T_, this->P_, nullptr).toDouble();
    higher = components[only]->rhol(this->T_, Value(2.0 * P, "Pa"), nullptr).toDouble();
  } catch (Error&) {
    return {};
  }
  if (!(std::fabs(higher - rho) <= 1e-12 * std::fabs(rho))) return {};
  if (!(std::fabs(rho - spec) <= 1e-9 * spec)) return {};
  std::ostringstream text;
  text.precision(8);
  text << "RT flash: the liquid of " << components[only]->name() << " at " << this->T_.toDouble()
       << " K has the specified density at every pressure, so the density fixes no pressure";
  return text.str();
}

template std::string StreamTwo<FlashVl>::liquidFixesNoPressure_();
template std::string StreamTwo<FlashVlT>::liquidFixesNoPressure_();
template std::string StreamTwo<FlashVlTx>::liquidFixesNoPressure_();
template std::string StreamTwo<FlashLlTx>::liquidFixesNoPressure_();
