#pragma once

#include "orvan/core/SolverNleInterface.h"

// Jacobian strategy: the objective fills the Jacobian itself, from the
// automatic derivatives of its residuals.
class Automatic : public virtual SolverNleInterface {
public:
  explicit Automatic(ObjectiveNleInterface& objective);
  ~Automatic() override;

  double calculateF() override;
  double calculateFJ() override;
  void verifySolution() override;
  bool jacobianCompressed() const override;
  bool compressedJacobianReady() const override;
  // Compares the Jacobian with finite differences, one unknown at a time,
  // and reports the elements that disagree.
  void verifyDerivatives();
};
