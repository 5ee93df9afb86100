#pragma once

#include "SolverNleNumeric.h"
#include "SolverNleRecipes.h"

// Newton with line search on a finite-difference Jacobian.
class SolverNleRecipesNumeric : public virtual SolverNleRecipes, public virtual Numeric {
public:
    SolverNleRecipesNumeric(int n, ObjectiveNleInterface& objective);
    ~SolverNleRecipesNumeric() override;

    void resize(int n) override;
};
