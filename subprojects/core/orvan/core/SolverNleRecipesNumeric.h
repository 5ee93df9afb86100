#pragma once

#include "orvan/core/SolverNleNumeric.h"
#include "orvan/core/SolverNleRecipes.h"

// Newton with line search on a finite-difference Jacobian.
class SolverNleRecipesNumeric : public virtual SolverNleRecipes, public virtual Numeric {
public:
  SolverNleRecipesNumeric(int n, ObjectiveNleInterface& objective);
  ~SolverNleRecipesNumeric() override;

  void resize(int n) override;
};
