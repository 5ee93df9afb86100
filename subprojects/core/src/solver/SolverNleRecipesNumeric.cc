#include "orvan/core/SolverNleRecipesNumeric.h"

#include "orvan/utility/Log.h"

#define SOLVER_LOG(level, expression) ORVAN_LOG_ADJ(level, verbosityOffset_ - 2, expression)

SolverNleRecipesNumeric::SolverNleRecipesNumeric(int n, ObjectiveNleInterface& objective)
    : SolverNleInterface(objective), SolverNleRecipes(n, objective), Numeric(objective)
{
    SolverNleRecipesNumeric::resize(n);
}

SolverNleRecipesNumeric::~SolverNleRecipesNumeric()
{
    SOLVER_LOG(3, "Entered");
    SOLVER_LOG(4, "Done");
}

void SolverNleRecipesNumeric::resize(int n)
{
    SOLVER_LOG(4, "Set size = " << n);
    SolverNleRecipes::resize(n);
    Numeric::resize(n);
}
