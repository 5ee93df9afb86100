#include "orvan/phases/FactoryPhases.h"

#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseIapws.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseNrtl.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseSimpleTotal.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/phases/PhaseUnifac.h"

std::int32_t FactoryPhases::count_ = 0;

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::StringOption;

// The one option of the classes that take a phase type; "vapor" is only what the
// descriptor shows, no preset carries it.
// "phaseTypeEnum" offers vapor, liquid and solid; "phaseTypeEnum1" vapor and liquid.
std::vector<StringOption> typeOption(const char* enumerator = "phaseTypeEnum") {
  return {StringOption("typeP", "phase type", "vapor", enumerator)};
}

// T<phaseType>: creates T with "typeP" fixed unless the caller gives one.
template <class T>
void registerPhaseType(const std::string& phaseType, const std::string& description) {
  NodeFactory::registerPreset<T>(std::string(T::typeName) + "<" + phaseType + ">",
                                 {.description = description,
                                  .fixed = Defaults()("typeP", phaseType)});
}

}  // namespace

// Each alias follows its class. The phases of the later models take their places after the
// ideal phases, in this order: IAPWS-95, NRTL (two forms), UNIFAC, PC-SAFT, GERG-2004,
// van der Waals, Peng-Robinson, Kwong-Redlich-Soave.
FactoryPhases::FactoryPhases() {
  if (count_++ != 0) return;
  NodeFactory::registerClass<PhaseSimpleTotal>(
      {.description = "Total phase model for simple mass-balance only", .category = "phase"});
  NodeFactory::registerClass<PhaseSimple>({.description = "Simple, mass-balance only phase",
                                           .category = "phase",
                                           .stringOptions = typeOption()});
  registerPhaseType<PhaseSimple>("vapor", "Simple, mass-balance only, vapor phase");
  registerPhaseType<PhaseSimple>("liquid", "Simple, mass-balance only, liquid phase");
  registerPhaseType<PhaseSimple>("solid", "Simple, mass-balance only, solid phase");
  NodeFactory::registerClass<PhaseTotal>(
      {.description = "Total phase model for mass and molar-balance", .category = "phase"});
  NodeFactory::registerClass<PhaseIdeal>(
      {.description = "ideal phase", .category = "phase", .stringOptions = typeOption()});
  registerPhaseType<PhaseIdeal>("vapor", "Vapor ideal phase");
  registerPhaseType<PhaseIdeal>("liquid", "Liquid ideal phase");
  registerPhaseType<PhaseIdeal>("solid", "Solid ideal phase");
  NodeFactory::registerClass<PhaseIapws>(
      {.description = "phase based on the IAPWS-95 equation of state for pure water",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhaseIapws>("vapor",
                                "Vapor phase based on the IAPWS-95 equation of state for pure water");
  registerPhaseType<PhaseIapws>(
      "liquid", "Liquid phase based on the IAPWS-95 equation of state for pure water");
  NodeFactory::registerClass<PhaseNrtl1>(
      {.description = "Liquid phase based on the Non Random Two Liquids activity coefficient "
                      "model in the original formulation with temperature-independent bij",
       .category = "phase"});
  NodeFactory::registerClass<PhaseNrtl2>(
      {.description = "Liquid phase based on the Non Random Two Liquids activity coefficient "
                      "model with temperature-dependent bij and alfaij",
       .category = "phase"});
  NodeFactory::registerClass<PhaseUnifac>(
      {.description = "Liquid phase based on the UNIFAC activity coefficient model",
       .category = "phase"});
  NodeFactory::registerClass<PhaseVanDerWaals>(
      {.description = "phase based on the Van der Waals equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhaseVanDerWaals>("vapor",
                                      "Vapor phase based on the Van der Waals equation of state");
  registerPhaseType<PhaseVanDerWaals>("liquid",
                                      "Liquid phase based on the Van der Waals equation of state");
  NodeFactory::registerClass<PhasePengRobinson>(
      {.description = "phase based on the Peng-Robinson equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhasePengRobinson>("vapor",
                                       "Vapor phase based on the Peng-Robinson equation of state");
  registerPhaseType<PhasePengRobinson>(
      "liquid", "Liquid phase based on the Peng-Robinson equation of state");
  NodeFactory::registerClass<PhaseKwongRedlichSoave>(
      {.description = "phase based on the Kwong-Redlich-Soave equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhaseKwongRedlichSoave>(
      "vapor", "Vapor phase based on the Kwong-Redlich-Soave equation of state");
  registerPhaseType<PhaseKwongRedlichSoave>(
      "liquid", "Liquid phase based on the Kwong-Redlich-Soave equation of state");
}

FactoryPhases::~FactoryPhases() { --count_; }

namespace {
// The registry's own instance; the kernel's start-up builds another, which only counts.
FactoryPhases factoryPhases;
}  // namespace
