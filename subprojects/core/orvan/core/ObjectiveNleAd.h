#pragma once

#include "orvan/core/ObjectiveNleAuto.h"
#include "orvan/core/Scaler.h"

// The equation system the models use: one Scaler per unknown, so the solver
// iterates on scaled unknowns X while the model sees x = Scaler::x(X), and the
// Jacobian handed back is taken with respect to X. One system can absorb the
// unknowns of another (a unit those of its streams, a flowsheet its units').
class ObjectiveNleAd : public ObjectiveNleAuto {
public:
  explicit ObjectiveNleAd(std::string tag);
  ~ObjectiveNleAd() override;

  void operator()(double* X, double* y, Jacobian* J) override;
  void scalex(double* x) override;
  void unscalex(double* X) override;
  // x = Scaler::x(X) in place, the model left where it is: unscalex also evaluates it at x.
  void unscaleOnly(double* X);
  void prepare_(double* X, Jacobian* J) override;
  unsigned size() const override;

  void addUnknown(Value* value, Scaler scaler, const std::string& tag);
  void changeUnknown(unsigned i, Value* value, Scaler scaler, const std::string& tag);
  // Appends every unknown of other (a different system), tagged with other's tag path.
  void addObjectiveFunction(ObjectiveNleAd& other);

  double xmin(unsigned i) const { return scaler_[i].xmin(); }
  double xmax(unsigned i) const { return scaler_[i].xmax(); }
  const Scaler& scaler(unsigned i) const { return scaler_[i]; }
  // Re-ranging before a solution (heat exchangers do so) goes through here,
  // and so does every change of a scaler after it was added: the evaluations
  // keep which unknowns are scaled at all, and learn of changes here.
  Scaler& scaler(unsigned i) {
    scalingKnown_ = false;
    return scaler_[i];
  }

  void packResults_(double* X, double* y, Jacobian* J);

protected:
  std::vector<Scaler> scaler_;

private:
  // Which unknowns have a scaler other than noscaling (1) and whether any
  // has; read at every evaluation instead of the scalers themselves (a pass
  // over all of them costs as much as the rest of the evaluation's own work).
  // Known while scalingKnown_ holds and the counts agree; anyScaled_ makes
  // it known.
  bool anyScaled_();
  std::vector<unsigned char> scaled_;
  bool scalingKnown_ = false;
  bool someScaled_ = true;
  // The column scales dx/dX of one Jacobian fill when some unknown is scaled,
  // kept between evaluations so a Newton step allocates nothing for them.
  std::vector<double> scales_;
};
