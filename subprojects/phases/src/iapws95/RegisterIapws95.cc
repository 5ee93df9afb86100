/*
 * Registers the IAPWS-95 phase class with the node factory, then offers it under two phase types,
 * vapor and liquid, which share the one class.
 */
#include "RegisterPhases.h"
#include "orvan/phases/PhaseIapws.h"

void Phase::registry::registerIapws95() {
  NodeFactory::registerClass<PhaseIapws>(
      {.description = "phase based on the IAPWS-95 equation of state for pure water",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhaseIapws>(
      "vapor", "Vapor phase based on the IAPWS-95 equation of state for pure water");
  registerPhaseType<PhaseIapws>(
      "liquid", "Liquid phase based on the IAPWS-95 equation of state for pure water");
}
