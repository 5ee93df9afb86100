/*
 * Announces the stream classes and their presets to NodeFactory. The constructor does the work
 * when the static instance at the end is built, and a shared counter keeps further live instances
 * from registering again. Classes go in through registerStream with the options they publish;
 * presets go in through registerPreset and registerTwoPreset, which tie a new name to a class
 * whose phase types are then fixed. A class is registered ahead of its presets, and the order of
 * the calls is the order of the published list, so moving a call changes what users see.
 */
#include "orvan/streams/FactoryStreams.h"

#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/streams/StreamOneSolid.h"
#include "orvan/streams/StreamSimple.h"
#include "orvan/streams/StreamTabular.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/streams/StreamTwoSolid.h"

// Number of live instances. Its constant initialiser is in place before any static object's
// constructor runs, so the instance at the end of this file can count on the zero, as can one
// built from another source file.
std::int32_t FactoryStreams::count_ = 0;

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::StringOption;

// The caller passes no type name: T alone tells the registry which class is meant, whereas a
// preset states its name. The options default to none, for classes that leave the user no phase
// type to choose.
template <class T>
void registerStream(const std::string& description, std::vector<StringOption> options = {}) {
  // The category is the same for each class registered here, and the options were taken by value,
  // so they can be moved on.
  NodeFactory::registerClass<T>(
      {.description = description, .category = "stream", .stringOptions = std::move(options)});
}

// The declared default is shown in the type description only (see the header).
std::vector<StringOption> embeddedPhase(const char* description) {
  // "phaseEnum" is the name that phaseEnumerator() gives its enumerator; the two spellings have to
  // stay the same for the option to refer to that list.
  return {StringOption("embeddedTypePhase", description, "PhaseIdeal<vapor>", "phaseEnum")};
}

// A preset of a class with the single option "embeddedTypePhase".
template <class T>
void registerPreset(const std::string& name, const std::string& phase,
                    const std::string& description) {
  // The key has to be spelled as embeddedPhase() declares it, because the preset works by fixing
  // that very option of T.
  NodeFactory::registerPreset<T>(
      name, {.description = description, .fixed = Defaults("", "")("embeddedTypePhase", phase)});
}

// The two options of the two-fluid classes, with their published defaults.
std::vector<StringOption> twoPhases(const char* first) {
  // Only the first default varies between the callers: "PhaseIdeal<vapor>" for the vapour-liquid
  // classes, "PhaseIdeal<liquid>" for the liquid-liquid one. The second is a liquid in both cases.
  return {StringOption("embeddedTypePhase[0]", "phase type for phase 1", first, "phaseEnum"),
          StringOption("embeddedTypePhase[1]", "phase type for phase 2", "PhaseIdeal<liquid>",
                       "phaseEnum")};
}

// A preset of a two-fluid class: the types of its first and second phase.
template <class T>
void registerTwoPreset(const std::string& name, const std::string& first, const std::string& second,
                       const std::string& description) {
  // Each further call on the Defaults adds one more pair, so both phase types are fixed together.
  // The keys are those declared in twoPhases(), index included.
  NodeFactory::registerPreset<T>(name, {.description = description,
                                        .fixed = Defaults("", "")("embeddedTypePhase[0]", first)(
                                            "embeddedTypePhase[1]", second)});
}

}  // namespace

// The published list keeps the registration order. The streams built later take their
// places among these, each preset after its class:
//   after "StreamPengRobinsonLiquid": the other equation-of-state and activity presets of
//     "StreamOne" (NRTL 1 and 2, UNIFAC, PC-SAFT, GERG-2004, IAPWS-95), then the two-fluid
//     classes "StreamVl", "StreamVlT", "StreamVlTx", "StreamLlTx", the tabular classes and
//     the two-fluid presets;
//   after "StreamKwongRedlichSoaveSolidVapor": the remaining "StreamOneSolid" presets, the
//     solid-bearing two-fluid classes with their presets and "StreamIapwsLiquidVapor".
FactoryStreams::FactoryStreams() {
  // The old value is tested and the count raised in one step, so an instance that returns here is
  // still counted and the destructor's decrement stays balanced. The first instance sees 0, leaves
  // 1 and registers; a second sees 1, leaves 2 and returns.
  if (count_++ != 0) return;
  // The simple classes publish no options: each combination of phases is a type of its own.
  registerStream<StreamSimpleLiquid>("Simple, mass-balance only stream with one liquid phase");
  registerStream<StreamSimpleSolid>("Simple, mass-balance only stream with one solid phase");
  registerStream<StreamSimpleVapor>("Simple, mass-balance only stream with one vapor phase");
  registerStream<StreamSimpleLiquidSolid>(
      "Simple, mass-balance only stream with one liquid and one solid phase");
  registerStream<StreamSimpleLiquidSolidVapor>(
      "Simple, mass-balance only stream with one liquid, one solid and one vapor phase");
  // Registered ahead of the presets below, which are this same class with "embeddedTypePhase"
  // fixed.
  registerStream<StreamOne>("Parameterized single-phase stream",
                            embeddedPhase("type of the embedded phase"));
  // This preset fixes the same phase type that the class shows as its default; the difference is
  // that here it is not left open.
  registerPreset<StreamOne>("StreamVapor", "PhaseIdeal<vapor>",
                            "Ideal stream with one vapor phase");
  registerPreset<StreamOne>("StreamLiquid", "PhaseIdeal<liquid>",
                            "Ideal stream with one liquid phase");
  registerPreset<StreamOne>("StreamSolid", "PhaseIdeal<solid>",
                            "Ideal stream with one solid phase");
  // A stream of this class embeds a single phase, so an equation of state needs two presets, one
  // with the <vapor> type and one with the <liquid> type.
  registerPreset<StreamOne>(
      "StreamKwongRedlichSoaveVapor", "PhaseKwongRedlichSoave<vapor>",
      "Stream based on the Kwong-Redlich-Soave equation of state with one vapor phase");
  registerPreset<StreamOne>(
      "StreamKwongRedlichSoaveLiquid", "PhaseKwongRedlichSoave<liquid>",
      "Stream based on the Kwong-Redlich-Soave equation of state with one liquid phase");
  registerPreset<StreamOne>(
      "StreamPengRobinsonVapor", "PhasePengRobinson<vapor>",
      "Stream based on the Peng-Robinson equation of state with one vapor phase");
  registerPreset<StreamOne>(
      "StreamPengRobinsonLiquid", "PhasePengRobinson<liquid>",
      "Stream based on the Peng-Robinson equation of state with one liquid phase");
  // The activity coefficient models describe liquids only, so their phase types carry no <vapor>
  // or <liquid> argument and there is one preset for each model.
  registerPreset<StreamOne>(
      "StreamNrtl1Liquid", "PhaseNrtl1",
      "Stream based on the Non Random Two Liquids activity coefficient model in the original "
      "formulation with temperature-independent bij, with one liquid phase");
  registerPreset<StreamOne>(
      "StreamNrtl2Liquid", "PhaseNrtl2",
      "Stream based on the Non Random Two Liquids activity coefficient model with "
      "temperature-dependent bij and alfaij, with one liquid phase");
  registerPreset<StreamOne>(
      "StreamUnifacLiquid", "PhaseUnifac",
      "Stream based on the UNIFAC activity coefficient model, with one liquid phase");
  registerPreset<StreamOne>("StreamPcsaftVapor", "PhasePcsaft<vapor>",
                            "Stream based on the PC-SAFT equation of state with one vapor phase");
  registerPreset<StreamOne>("StreamPcsaftLiquid", "PhasePcsaft<liquid>",
                            "Stream based on the PC-SAFT equation of state with one liquid phase");
  registerPreset<StreamOne>("StreamGerg2004Vapor", "PhaseGerg2004<vapor>",
                            "Stream based on the GERG-2004 equation of state with one vapor phase "
                            "see PhaseGerg2004 for limitations");
  registerPreset<StreamOne>("StreamGerg2004Liquid", "PhaseGerg2004<liquid>",
                            "Stream based on the GERG-2004 equation of state with one liquid phase "
                            "see PhaseGerg2004 for limitations");
  registerPreset<StreamOne>("StreamIapwsVapor", "PhaseIapws<vapor>",
                            "Stream based on the IAPWS-95 equation of state with one vapor phase");
  registerPreset<StreamOne>("StreamIapwsLiquid", "PhaseIapws<liquid>",
                            "Stream based on the IAPWS-95 equation of state with one liquid phase");
  // The three vapour-liquid classes that start here share their options and differ in what the
  // K-values kvli depend on: nothing of temperature or composition, then temperature, then both. A
  // preset has to be built on the class that suits its phase models.
  registerStream<StreamVl>(
      "Parameterized two-phase stream with kvli independent from temperature and composition",
      twoPhases("PhaseIdeal<vapor>"));
  registerStream<StreamVlT>(
      "Parameterized two-phase stream with kvli dependent from temperature but not from "
      "composition",
      twoPhases("PhaseIdeal<vapor>"));
  registerStream<StreamVlTx>(
      "Parameterized vapor-liquid stream with with kvli dependent from temperature and "
      "composition",
      twoPhases("PhaseIdeal<vapor>"));
  // Both phases default to an ideal liquid here, the one call that passes a liquid as the first
  // type.
  registerStream<StreamLlTx>(
      "Parametrized liquid-liquid stream with with kvli dependent from temperature and "
      "composition",
      twoPhases("PhaseIdeal<liquid>"));
  // The tabular classes publish no options: their constructors add their own phase types.
  registerStream<StreamTabularLiquidLiquid>("aaaaaaaaaaaaaaa");
  registerStream<StreamTabularLiquidVapor>("aaaaaaaaaaaaaaa");
  // Both phases use the same liquid model, so what tells them apart in the split is their
  // composition.
  registerTwoPreset<StreamLlTx>(
      "StreamNrtl1LiquidLiquid", "PhaseNrtl1", "PhaseNrtl1",
      "Stream based on the Non Random Two Liquids activity coefficient model in the original "
      "formulation with temperature-independent bij, with two liquids");
  registerTwoPreset<StreamLlTx>(
      "StreamNrtl2LiquidLiquid", "PhaseNrtl2", "PhaseNrtl2",
      "Stream based on the Non Random Two Liquids activity coefficient model in the original "
      "formulation with temperature-dependent bij and alfaij, with two liquids");
  // Ideal phases have K-values that do not depend on composition, so the class without that
  // dependence is enough.
  registerTwoPreset<StreamVlT>("StreamIdealLiquidVapor", "PhaseIdeal<vapor>", "PhaseIdeal<liquid>",
                               "Ideal stream with one liquid and one vapor phase");
  // The activity model serves the liquid alone and the vapour stays ideal. Activity coefficients
  // change with composition, hence StreamVlTx and not StreamVlT.
  registerTwoPreset<StreamVlTx>(
      "StreamNrtl1LiquidVapor", "PhaseIdeal<vapor>", "PhaseNrtl1",
      "Stream based on the Non Random Two Liquids activity coefficient model in the original "
      "formulation with temperature-independent bij, with one liquid and one vapor phase");
  registerTwoPreset<StreamVlTx>(
      "StreamNrtl2LiquidVapor", "PhaseIdeal<vapor>", "PhaseNrtl2",
      "Stream based on the Non Random Two Liquids activity coefficient model with "
      "temperature-dependent bij and alfaij, with one liquid and one vapor phase");
  registerTwoPreset<StreamVlTx>(
      "StreamUnifacLiquidVapor", "PhaseIdeal<vapor>", "PhaseUnifac",
      "Stream based on the UNIFAC activity coefficient model, with one liquid and one vapor "
      "phase");
  // The vapour type comes first although the name says "LiquidVapor": the arguments follow the
  // option indices, not the words of the name. Both phases use the same equation of state.
  registerTwoPreset<StreamVlTx>(
      "StreamKwongRedlichSoaveLiquidVapor", "PhaseKwongRedlichSoave<vapor>",
      "PhaseKwongRedlichSoave<liquid>",
      "Stream based on the Kwong-Redlich-Soave equation of state with one liquid and one vapor "
      "phase");
  registerTwoPreset<StreamVlTx>(
      "StreamPengRobinsonLiquidVapor", "PhasePengRobinson<vapor>", "PhasePengRobinson<liquid>",
      "Stream based on the Peng-Robinson equation of state with one liquid and one vapor phase");
  registerTwoPreset<StreamVlTx>(
      "StreamPcsaftLiquidVapor", "PhasePcsaft<vapor>", "PhasePcsaft<liquid>",
      "Stream based on the PC-SAFT equation of state with one liquid and one vapor phase");
  registerTwoPreset<StreamVlTx>(
      "StreamGerg2004LiquidVapor", "PhaseGerg2004<vapor>", "PhaseGerg2004<liquid>",
      "Stream based on the GERG-2004 equation of state with one liquid and one vapor phase");
  // Only the fluid phase is an option, so the presets below name one phase type although their
  // streams have two phases.
  registerStream<StreamOneSolid>(
      "Parameterized stream with a single fluid phase and one solid phase",
      embeddedPhase("type of the embedded fluid phase"));
  registerPreset<StreamOneSolid>("StreamIdealSolidVapor", "PhaseIdeal<vapor>",
                                 "Ideal stream with one solid and one vapor phase");
  registerPreset<StreamOneSolid>("StreamIdealLiquidSolid", "PhaseIdeal<liquid>",
                                 "Ideal stream with one liquid and one solid phase");
  registerPreset<StreamOneSolid>(
      "StreamKwongRedlichSoaveSolidVapor", "PhaseKwongRedlichSoave<vapor>",
      "Stream based on the Kwong-Redlich-Soave equation of state with one solid and one vapor "
      "phase");
  registerPreset<StreamOneSolid>(
      "StreamNrtl1LiquidSolid", "PhaseNrtl1",
      "Stream based on the Non Random Two Liquids activity coefficient model in the original "
      "formulation with temperature-independent bij, with one liquid and one solid phase");
  registerPreset<StreamOneSolid>(
      "StreamNrtl2LiquidSolid", "PhaseNrtl2",
      "Stream based on the Non Random Two Liquids activity coefficient model with "
      "temperature-dependent bij and alfaij, with one liquid and one solid phase");
  // The two options cover the fluid phases only; the solid is "PhaseIdeal<solid>" in either class
  // and cannot be chosen.
  registerStream<StreamSolidVlT>(
      "Parameterized three-phase stream with two fluid phases and one solid phase and with kvli "
      "dependent from temperature but not from composition",
      twoPhases("PhaseIdeal<vapor>"));
  registerStream<StreamSolidVlTx>(
      "Parameterized three-phase stream with two fluid phases and one solid phase and with kvli "
      "dependent from temperature and from composition",
      twoPhases("PhaseIdeal<vapor>"));
  // The ideal preset again takes the class whose K-values ignore composition; the presets after it
  // need StreamSolidVlTx.
  registerTwoPreset<StreamSolidVlT>("StreamIdealLiquidSolidVapor", "PhaseIdeal<vapor>",
                                    "PhaseIdeal<liquid>",
                                    "Ideal stream with one liquid, one solid and one vapor phase");
  registerTwoPreset<StreamSolidVlTx>(
      "StreamKwongRedlichSoaveLiquidSolidVapor", "PhaseKwongRedlichSoave<vapor>",
      "PhaseKwongRedlichSoave<liquid>",
      "Stream based on the Kwong-Redlich-Soave equation of state with one liquid, one solid and "
      "one vapor phase");
  registerTwoPreset<StreamSolidVlTx>(
      "StreamNrtl1LiquidSolidVapor", "PhaseIdeal<vapor>", "PhaseNrtl1",
      "Stream based on the Non Random Two Liquids activity coefficient model in the original "
      "formulation with temperature-independent bij, with one liquid, one solid and one vapor "
      "phase");
  registerTwoPreset<StreamSolidVlTx>(
      "StreamNrtl2LiquidSolidVapor", "PhaseIdeal<vapor>", "PhaseNrtl2",
      "Stream based on the Non Random Two Liquids activity coefficient model with "
      "temperature-dependent bij and alfaij, with one liquid, one solid and one vapor phase");
  // A class of its own with no options, not a preset of a two-fluid class.
  registerStream<StreamIapwsLiquidVapor>(
      "Stream based on the IAPWS-95 equation of state with one liquid and one vapor phase");
}

// Gives back the place taken in the constructor. From 2 the count falls to 1 and a later instance
// still registers nothing; once it is back at 0, a new instance would register the whole list
// again.
FactoryStreams::~FactoryStreams() { --count_; }

namespace {
// The registry's own instance; the kernel's start-up builds another, which only counts.
FactoryStreams factoryStreams;
}  // namespace
