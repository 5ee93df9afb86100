/*
 * Holds the steps the two membrane testbeds have in common, working on the caller's flowsheet
 * through tag paths and keeping no state of their own. addVariables serves the constructors,
 * setStream and setModule the setups, checkPurity the evaluation after a pass, and closeStageCut
 * the building of equations. The paths assume a unit tagged "GM" that is already in the sheet.
 */
#include "testbeds/TestbedParts.h"

#include <limits>

#include "membranes/Membrane12.h"

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

namespace Orvan::Kernel::testbed {

void addVariables(FlowSheet& sheet, String& typeT, std::vector<Quantity>& recovery,
                  std::vector<Quantity>& purity, const Orvan::Persistency::Defaults& defaults,
                  uint32_t id, ::Persistency* store, const std::string& fallback) {
  sheet.addVariable(typeT);
  typeT.value = sheet.retrieveString(defaults, id, store, "typeT", fallback);
  sheet.addComponentVectorVariable(recovery, "recovery", "recovery", One);
  sheet.addComponentVectorVariable(purity, "purity", "purity", One);
  // The marking must follow addComponentVectorVariable: the vectors are empty until it fills them,
  // and these loops would then mark nothing.
  for (Quantity& q : recovery) q.setOutput();
  for (Quantity& q : purity) q.setOutput();
}

void setStream(FlowSheet& sheet, const std::string& tag, const StreamState& state,
               const char* function) {
  sheet.Q(tag + ".P").set(state.P, "bar");
  sheet.Q(tag + ".T").set(state.T, "K");
  sheet.S(tag + ".flowoption") = "Nx";
  sheet.Q(tag + ":Tphase.ndot").set(state.ndot, "kmol/s");
  // Clearing has to come before the loop, or fractions from an earlier state would remain for
  // components that state.x does not name. The reference feed's five fractions add up to 1.
  my_cast<Stream*>(&sheet.at(tag), function)->clearComposition();
  for (const auto& [component, fraction] : state.x)
    sheet.Q(tag + ":Tphase.x", component).set(fraction, "");
}

void setModule(FlowSheet& sheet) {
  // Matched to components by position, unlike the fractions in setStream, which go by name, so the
  // order must follow the component list. O2, though in the feed gas, gets no permeance here.
  const double permeances[] = {100, 3.3333333333333335, 150, 2};  // CO2, CH4, H2O, N2
  for (int i = 0; i < 4; ++i) sheet.Q("GM.permeance", i).set(permeances[i], "GPU");
  sheet.Q("GM.A").set(20, "m2");
  sheet.Q("GM.deltaPretentate").set(0.5, "bar");
}

void checkPurity(Model& sheet, int i, double purity) {
  // Leaves room for rounding: a purity of -1e-17 passes, while -1e-15 is recorded as negative.
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const std::string& name = components[i]->name();
  if (purity < -eps) sheet.setError("negative purity for component " + name);
  if (purity > 1 + eps) sheet.setError("purity larger than one for component " + name);
}

void closeStageCut(FlowSheet& sheet, std::list<Assignment*>::iterator& it, const Value& target,
                   const Value& scale, bool relative) {
  using Orvan::Utility::ScalingMode;
  // The flag switches two arguments together: a logarithm has no value at 0, so the log mode goes
  // with stageCutFloor, and the unscaled mode with 0.0.
  sheet.makeAssignment(it, sheet.Q("GM.stageCutEst"), target,
                       "Equate calculated stage cut with its estimate", "Q(\"GM.stageCut\")", 0,
                       relative ? ScalingMode::log : ScalingMode::noscaling,
                       relative ? Membrane12::stageCutFloor : 0.0, 1.0, scale);
}

}  // namespace Orvan::Kernel::testbed
