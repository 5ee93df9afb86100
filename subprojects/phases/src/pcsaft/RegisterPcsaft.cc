/*
 * Registers one PC-SAFT class with the node factory and under two phase types.
 */
#include "RegisterPhases.h"
#include "orvan/phases/PhasePcsaft.h"

void Phase::registry::registerPcsaft() {
  NodeFactory::registerClass<PhasePcsaft>(
      {.description = "phase based on the PC-SAFT equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  // One class serves both names: Pcsaft branches on phaseType(), starting beta_ at 1e-5 for vapor,
  // otherwise 0.5.
  registerPhaseType<PhasePcsaft>("vapor", "Vapor phase based on the PC-SAFT equation of state");
  registerPhaseType<PhasePcsaft>("liquid", "Liquid phase based on the PC-SAFT equation of state");
}
