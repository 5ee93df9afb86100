/*
 * Registers the three cubic phases, Van der Waals, Peng-Robinson and Kwong-Redlich-Soave, with the
 * node factory. Each class is registered once in the phase category with a type option, then twice
 * through registerPhaseType, as vapor and as liquid. The three blocks have the same shape and
 * differ in class and description.
 */
#include "RegisterPhases.h"
#include "orvan/phases/PhaseCubic.h"

void Phase::registry::registerCubic() {
  NodeFactory::registerClass<PhaseVanDerWaals>(
      {.description = "phase based on the Van der Waals equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  // Vapor and liquid use the same class; apart from the description, the string passed first is
  // what tells the two registrations apart.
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
  registerPhaseType<PhasePengRobinson>("liquid",
                                       "Liquid phase based on the Peng-Robinson equation of state");
  NodeFactory::registerClass<PhaseKwongRedlichSoave>(
      {.description = "phase based on the Kwong-Redlich-Soave equation of state",
       .category = "phase",
       .stringOptions = typeOption("phaseTypeEnum1")});
  registerPhaseType<PhaseKwongRedlichSoave>(
      "vapor", "Vapor phase based on the Kwong-Redlich-Soave equation of state");
  registerPhaseType<PhaseKwongRedlichSoave>(
      "liquid", "Liquid phase based on the Kwong-Redlich-Soave equation of state");
}
