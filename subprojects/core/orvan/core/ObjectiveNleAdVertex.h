#pragma once

#include "orvan/core/ObjectiveNleAd.h"

// The equation system of a unit or flowsheet (a vertex of the flowsheet
// graph): it computes its own residuals in calculateResidualsLocal and builds
// its unknowns once in setup_of; calculateResiduals only copies them into the
// residual vector of an enclosing system.
class ObjectiveNleAdVertex : public ObjectiveNleAd {
public:
  explicit ObjectiveNleAdVertex(std::string tag);
  ~ObjectiveNleAdVertex() override;

  void operator()(double* X, double* y, Jacobian* J) override;
  void unscalex(double* X) override;
  int calculateResiduals(std::vector<Value>& residuals, uint32_t offset) override;
  virtual int calculateResidualsLocal() = 0;
  // Adds the unknowns; returns at once when setupDone_ is set, sets it when done.
  virtual void setup_of() = 0;

protected:
  bool setupDone_ = false;
};
