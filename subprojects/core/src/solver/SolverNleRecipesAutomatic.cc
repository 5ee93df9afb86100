/*
 * Joins the SolverNleRecipes and Automatic bases around one shared objective; construction sizes
 * the SolverNleRecipes part for n, and destruction only writes log lines.
 */
#include "orvan/core/SolverNleRecipesAutomatic.h"

#include "orvan/utility/Log.h"

SolverNleRecipesAutomatic::SolverNleRecipesAutomatic(int n, ObjectiveNleInterface& objective)
    : SolverNleInterface(objective), SolverNleRecipes(n, objective), Automatic(objective) {
  SolverNleRecipes::resize(n);
}

SolverNleRecipesAutomatic::~SolverNleRecipesAutomatic() {
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Entered");
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Done");
}
