/*
 * Registers one GERG2004 class with the node factory and then under both the vapor and liquid
 * phase types, so the two share a single implementation.
 */
#include "RegisterPhases.h"
#include "orvan/phases/PhaseGerg2004.h"

void Phase::registry::registerGerg2004() {
  NodeFactory::registerClass<PhaseGerg2004>(
      {.description = "phase based on the GERG2004 equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhaseGerg2004>("vapor", "Vapor phase based on the GERG2004 equation of state");
  registerPhaseType<PhaseGerg2004>("liquid",
                                   "Liquid phase based on the GERG2004 equation of state");
}
