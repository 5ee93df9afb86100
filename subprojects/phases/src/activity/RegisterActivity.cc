/*
 * Registers the two NRTL phases and the UNIFAC phase with NodeFactory, each by its class, a
 * description and the category "phase".
 */
#include "RegisterPhases.h"
#include "orvan/phases/PhaseNrtl.h"
#include "orvan/phases/PhaseUnifac.h"

// The activity-coefficient phases are liquid only: no phase-type option, no presets.
void Phase::registry::registerActivity() {
  // Designated initialisers must follow the order in which the members are declared, so
  // description stays ahead of category.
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
}
