/*
 * Joins the SolverNleRecipes and Numeric bases around one shared objective, and resizes both
 * together so that their sizes cannot drift apart.
 */
#include "orvan/core/SolverNleRecipesNumeric.h"

#include "orvan/utility/Log.h"

SolverNleRecipesNumeric::SolverNleRecipesNumeric(int n, ObjectiveNleInterface& objective)
    : SolverNleInterface(objective), SolverNleRecipes(n, objective), Numeric(objective) {
  // Both bases must exist before this runs, which the initialiser list ensures.
  SolverNleRecipesNumeric::resize(n);
}

SolverNleRecipesNumeric::~SolverNleRecipesNumeric() {
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Entered");
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Done");
}

void SolverNleRecipesNumeric::resize(int n) {
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Set size = " << n);
  SolverNleRecipes::resize(n);
  Numeric::resize(n);
}
