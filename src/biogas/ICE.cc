#include "biogas/ICE.h"

#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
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

bool ICE::inputsAccepted_(std::string& shortage) {
  InputCheck check(*this);
  check(eta, inputcheck::efficiency);
  check.inlets(inlets);
  if (!check.ok()) return false;
  // The engine burns the methane its feeds bring with their oxygen: with feeds but without
  // methane it makes no power (its duty would be the heat of bringing the feeds to its
  // temperature); with less than the oxygen the methane burns with, the reaction leaves a
  // negative oxygen flow, an error once calculated. Both name the feeds.
  ComponentListInterface& list = componentList(__PRETTY_FUNCTION__);
  const int ch4 = list.lookup("CH4");
  const int o2 = list.lookup("O2");
  double methane = 0.0, oxygen = 0.0, total = 0.0;
  std::string feeds;
  for (EdgeBase* edge : inlets) {
    if (edge == nullptr) continue;
    const Stream* s = my_cast<Stream*>(edge, __PRETTY_FUNCTION__);
    methane += s->Tphase->flow(ch4).toDouble();
    oxygen += s->Tphase->flow(o2).toDouble();
    total += s->Tphase->totalFlow().toDouble();
    feeds += (feeds.empty() ? "" : ", ") + s->tag();
  }
  // Without any material the drum keeps its duty.
  if (total == 0.0) return true;
  if (!check("the methane flow of the feeds (" + feeds + ")", Value(methane, "kmol/s"),
             inputcheck::positive))
    return false;
  shortage.clear();
  if (!(oxygen >= 2.0 * methane))
    shortage = "the feeds (" + feeds + ") bring " + inputcheck::number(oxygen) +
               " kmol/s of O2, less than the " + inputcheck::number(2.0 * methane) +
               " kmol/s their " + inputcheck::number(methane) + " kmol/s of CH4 burn with";
  return true;
}

void ICE::go(Calculatable::SolutionMode mode, int level) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Refused inputs leave everything as it was: the messages of this calculation only.
  resetErrors();
  std::string shortage;
  if (!inputsAccepted_(shortage)) return;
  FlashDrum::go(mode, level);
  Wt = duty;
  We = eta * Wt;
  // Calculated all the same, so that a plant's equation on the air flow sees the oxygen it
  // lacks as a negative excess and moves the air on; the outcome is an error.
  if (!shortage.empty()) setError(shortage);
  ORVAN_LOG(4, "Done");
  setCalculated();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
