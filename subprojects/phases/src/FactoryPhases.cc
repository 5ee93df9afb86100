#include "orvan/phases/FactoryPhases.h"

#include "RegisterPhases.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseSimpleTotal.h"
#include "orvan/phases/PhaseTotal.h"

std::int32_t FactoryPhases::count_ = 0;

using Phase::registry::registerPhaseType;
using Phase::registry::typeOption;

// The published order: the mass-balance, total and ideal phases, then the models folder by
// folder, each alias after its class: IAPWS-95, NRTL (two forms), UNIFAC, PC-SAFT,
// GERG-2004, van der Waals, Peng-Robinson, Kwong-Redlich-Soave.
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
  Phase::registry::registerIapws95();
  // UNIFAC ends the activity folder's list.
  Phase::registry::registerActivity();
  Phase::registry::registerPcsaft();
  Phase::registry::registerGerg2004();
  Phase::registry::registerCubic();
}

FactoryPhases::~FactoryPhases() { --count_; }

namespace {
// The registry's own instance; the kernel's start-up builds another, which only counts.
FactoryPhases factoryPhases;
}  // namespace
