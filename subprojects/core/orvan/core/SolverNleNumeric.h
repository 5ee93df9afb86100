/*
 * Builds a Jacobian from residuals alone, for a Newton method sharing its virtual base.
 */
#pragma once

#include <vector>

#include "orvan/core/SolverNleInterface.h"

// Jacobian strategy: forward finite differences of the residuals.
class Numeric : public virtual SolverNleInterface {
public:
  explicit Numeric(ObjectiveNleInterface& objective);
  ~Numeric() override;

  // SolverNleRecipes overrides this too, so a class deriving from both must override it again.
  void resize(int n) override;
  double calculateF() override;
  double calculateFJ() override;
  void verifySolution() override;

protected:
  std::vector<double> perturbed_;
};
