#include "orvan/phases/FactoryPhases.h"

#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseSimpleTotal.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/persistency/StringOption.h"

std::int32_t FactoryPhases::count_ = 0;

namespace {

using Orvan::Persistency::StringOption;

// The one option of the classes that take a phase type; "vapor" is only what the
// descriptor shows, no preset carries it.
std::vector<StringOption> typeOption(const char* enumerator) {
  return {StringOption("typeP", "phase type", "vapor", enumerator)};
}

template <class T>
void registerClass(const std::string& name, const std::string& description,
                   const std::vector<StringOption>& options) {
  NodeFactory::registerType<T>(name, description, "phase", false, {}, options, {}, "", 100, 100);
}

// base<phaseType>: creates base with "typeP" fixed unless the caller gives one.
void registerAlias(const std::string& base, const std::string& phaseType,
                   const std::string& description) {
  NodeFactory().registerAlias(base, base + "<" + phaseType + ">", description,
                              Orvan::Persistency::Defaults()("typeP", phaseType), "", 100, 100);
}

}  // namespace

// Each alias follows its class. The phases of the later models take their places after the
// ideal phases, in this order: IAPWS-95, NRTL (two forms), UNIFAC, PC-SAFT, GERG-2004,
// van der Waals, Peng-Robinson, Kwong-Redlich-Soave.
FactoryPhases::FactoryPhases() {
  if (count_++ != 0) return;
  registerClass<PhaseSimpleTotal>("PhaseSimpleTotal",
                                  "Total phase model for simple mass-balance only", {});
  registerClass<PhaseSimple>("PhaseSimple", "Simple, mass-balance only phase",
                             typeOption("phaseTypeEnum"));
  registerAlias("PhaseSimple", "vapor", "Simple, mass-balance only, vapor phase");
  registerAlias("PhaseSimple", "liquid", "Simple, mass-balance only, liquid phase");
  registerAlias("PhaseSimple", "solid", "Simple, mass-balance only, solid phase");
  registerClass<PhaseTotal>("PhaseTotal", "Total phase model for mass and molar-balance", {});
  registerClass<PhaseGeneric<Phase::Ideal>>("PhaseIdeal", "ideal phase",
                                            typeOption("phaseTypeEnum"));
  registerAlias("PhaseIdeal", "vapor", "Vapor ideal phase");
  registerAlias("PhaseIdeal", "liquid", "Liquid ideal phase");
  registerAlias("PhaseIdeal", "solid", "Solid ideal phase");
  registerClass<PhaseVanDerWaals>("PhaseVanDerWaals",
                                  "phase based on the Van der Waals equation of state",
                                  typeOption("phaseTypeEnum1"));
  registerAlias("PhaseVanDerWaals", "vapor",
                "Vapor phase based on the Van der Waals equation of state");
  registerAlias("PhaseVanDerWaals", "liquid",
                "Liquid phase based on the Van der Waals equation of state");
  registerClass<PhasePengRobinson>("PhasePengRobinson",
                                   "phase based on the Peng-Robinson equation of state",
                                   typeOption("phaseTypeEnum1"));
  registerAlias("PhasePengRobinson", "vapor",
                "Vapor phase based on the Peng-Robinson equation of state");
  registerAlias("PhasePengRobinson", "liquid",
                "Liquid phase based on the Peng-Robinson equation of state");
  registerClass<PhaseKwongRedlichSoave>("PhaseKwongRedlichSoave",
                                        "phase based on the Kwong-Redlich-Soave equation of state",
                                        typeOption("phaseTypeEnum1"));
  registerAlias("PhaseKwongRedlichSoave", "vapor",
                "Vapor phase based on the Kwong-Redlich-Soave equation of state");
  registerAlias("PhaseKwongRedlichSoave", "liquid",
                "Liquid phase based on the Kwong-Redlich-Soave equation of state");
}

FactoryPhases::~FactoryPhases() { --count_; }

namespace {
// The registry's own instance; the kernel's start-up builds another, which only counts.
FactoryPhases factoryPhases;
}  // namespace
