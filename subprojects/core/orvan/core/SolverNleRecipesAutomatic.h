#pragma once

#include "orvan/core/SolverNleAutomatic.h"
#include "orvan/core/SolverNleRecipes.h"

// Newton with line search on the Jacobian of the automatic derivatives: the
// solver of every stream, flash, unit, reaction and flowsheet.
class SolverNleRecipesAutomatic : public virtual SolverNleRecipes, public virtual Automatic {
public:
  SolverNleRecipesAutomatic(int n, ObjectiveNleInterface& objective);
  ~SolverNleRecipesAutomatic() override;
};
