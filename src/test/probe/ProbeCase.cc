/*
 * Builds a two-level model whose one result, ratio, is easy to work out by hand, and makes it
 * known to NodeFactory. A case built without a store adds its own part, and calculate then reads
 * that part's flow through the path "PART.flow". Going over the area limit and a negative area
 * take two different ways out, a recorded error and an exception. registerProbeTypes has to run
 * before the types can be created by name.
 */
#include "ProbeCase.h"

#include <algorithm>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

ProbePart::ProbePart(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(std::move(defaults), id, store, parent, root),
      flow("flow", "flow through the part", 3.0, "kmol/s", nullptr) {
  typeText_ = std::string(typeName);
  addVariable(flow);
}

ProbeCase::ProbeCase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      mode("mode", "how the probe runs", "", nullptr),
      A("A", "area", 1.0, "m2", nullptr),
      B("B", "other area", 1.0, "m2", nullptr),
      ratio("ratio", "flow per area, kmol per s and m2", 0.0, "", nullptr) {
  typeText_ = std::string(typeName);
  addVariable(mode);
  // Read after the base has taken its copy of defaults, which is not moved from here because this
  // line and the relay to the part still need it.
  mode = retrieveString(defaults, id, store, "mode", "plain");
  addVariable(A);
  addVariable(B);
  addVariable(ratio);
  if (!store) addChild(std::string(ProbePart::typeName), defaults.relay("PART", "probe part"));
}

void ProbeCase::setup() { B.set(5.0, "m2"); }

void ProbeCase::calculate(int) {
  // Noted before the area test, so a calculation that throws counts too. Runs at 0, 10 and 0 leave
  // 10.
  loudestCalculation = std::max(loudestCalculation, static_cast<int>(verbosityGlobal));
  if (A.toDouble() < 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "negative area");
  resetErrors();
  // Dimensionless: the flow in kmol/s over the area in m2.
  ratio = (Q("PART.flow") / Value(1.0, "kmol/s")) / (A / Value(1.0, "m2"));
  // With a flow of 3 kmol/s, an area of 150 m2 gives the ratio 0.02 plus this error, and the case
  // still counts as calculated. Exactly 100 passes.
  if (A.toDouble() > 100) setError("area above 100 m2");
  setCalculated();
}

void registerProbeTypes() {
  using Orvan::Persistency::Defaults;
  using Orvan::Persistency::StringOption;
  // This one name stands for the whole set, so a second call registers nothing again.
  if (NodeFactory::registered(std::string(ProbeCase::typeName))) return;
  NodeFactory::registerClass<ProbeCase>(
      {.description = "Stand-in case of the kernel tests",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {StringOption("mode", "how the probe runs", "plain", "")}});
  NodeFactory::registerPreset<ProbeCase>(
      "KernelProbeCase<loud>",
      {.description = "The stand-in case, loud", .fixed = Defaults()("mode", "loud")});
  NodeFactory::registerClass<ProbePart>(
      {.description = "Part of the stand-in case", .category = "unit"});
}
