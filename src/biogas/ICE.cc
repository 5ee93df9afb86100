#include "biogas/ICE.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string ICE::type_{ICE::typeName};

namespace {

// The engine's own reaction, added where the creator's options name none.
Orvan::Persistency::Defaults withCombustion(Orvan::Persistency::Defaults defaults) {
  defaults("nReactions", 1)("embeddedTypeReactions[0]", "ReactionOxidationCH4");
  return defaults;
}

}  // namespace

ICE::ICE(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
         Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlashDrum(withCombustion(defaults), id, store, parent, root),
      eta("eta", "Electric yield", 0.35, "", nullptr),
      We("We", "Net electric power generated", 0.0, "W", nullptr),
      Wt("Wt", "Actual thermal power input", 0.0, "W", nullptr) {
  addVariable(eta);
  addVariable(We);
  addVariable(Wt);
  Wt.setOutput();
  We.setOutput();
}

ICE::~ICE() = default;

void ICE::setup() {
  option.value = "PT";
  P.set(1, "atm");
  T.set(353.15, "K");
  // The whole key component, methane, burns.
  at("reactions", 0).Q("z").set(1, "");
  FlashDrum::setup();
}

void ICE::go(Calculatable::SolutionMode mode, int level) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  FlashDrum::go(mode, level);
  Wt = duty;
  We = eta * Wt;
  ORVAN_LOG(4, "Done");
  setCalculated();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
