#pragma once
// Water, methanol and ethanol with the NRTL pair parameters and UNIFAC groups the activity
// streams' tests take (the library ships no NRTL pairs for them).
#include "orvan/components/purecomps/ethanol.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/ActivityParameters.h"

namespace teststreams {

// Installs the three components (H2O, MeOH, EtOH, in that order) and the parameters of
// both NRTL models and of UNIFAC for them.
inline void installWaterAlcohols() {
  using namespace Phase::Activity;
  orvantesting::ScopedComponents::install(
      {new purecomps::water("H2O"), new purecomps::methanol("MeOH"), new purecomps::ethanol("EtOH")});
  ParametersNrtl1::resize();
  ParametersNrtl1::setA(0, 1, 0.3);
  ParametersNrtl1::setB(0, 1, -120.0, 350.0);
  ParametersNrtl1::setA(0, 2, 0.3);
  ParametersNrtl1::setB(0, 2, 650.0, -60.0);
  ParametersNrtl1::setA(1, 2, 0.3);
  ParametersNrtl1::setB(1, 2, 10.0, 10.0);
  ParametersNrtl2::resize();
  ParametersNrtl2::setAAB(0, 1, 0.3, 0.0);
  ParametersNrtl2::setTABCD(0, 1, 0.5, -0.2, -300.0, 400.0, 0.0, 0.0, 0.0, 0.0);
  ParametersNrtl2::setAAB(0, 2, 0.3, 0.0);
  ParametersNrtl2::setTABCD(0, 2, 1.0, 0.2, 300.0, -100.0, 0.0, 0.0, 0.0, 0.0);
  ParametersNrtl2::setAAB(1, 2, 0.3, 0.0);
  ParametersNrtl2::setTABCD(1, 2, 0.0, 0.0, 10.0, 10.0, 0.0, 0.0, 0.0, 0.0);
  ParametersUnifac::clearComponents();
  ParametersUnifac::addComponent(ComponentUnifac{{{16, 1}}});                  // water
  ParametersUnifac::addComponent(ComponentUnifac{{{15, 1}}});                  // methanol
  ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {2, 1}, {14, 1}}});  // ethanol
}

}  // namespace teststreams
