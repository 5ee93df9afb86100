#pragma once
// Two-feed membrane module with the fluxes at the linear averages of the inlet and outlet
// compositions of each compartment. The outlet compositions depend on the stage cut, taken
// at the estimate theta = "stageCutEst": with p_i = theta[i] lambda_i the permeate's share
// of the total feed, y_P,i = p_i/theta and y_R,i = (lambda_i - p_i)/(1 - theta), the balance
//   p_i = n_P x_P,i / N + phi_i (delta (x_R,i + y_R,i)/2 - (x_P,i + y_P,i)/2)
// is linear in p_i and solved in closed form:
//   a = 1 + ((1 - theta)/delta) (2/phi_i + 1/theta),
//   b = lambda_i + (1 - theta) x_R,i - (1 - theta) x_P,i/delta
//       + 2 n_P x_P,i (1 - theta)/(N phi_i delta),
//   theta[i] = b / (lambda_i a).
// A component without permeance (phi_i = 0) takes the no-flux limit
// theta[i] = n_P,i/(n_R,i + n_P,i). The estimate is never closed here: a flowsheet adds
// the equation stageCutEst = stageCut. A non-positive pressure ratio has no finite
// fraction and is refused with ErrorRunTime before anything changes; an estimate that is
// not a positive number starts again at initialStageCutEst (refused as well on a solve's
// trial step, which holds it read-only).
#include <string>
#include <string_view>

#include "membranes/Membrane22.h"

class Membrane22Linear final : public Membrane22 {
public:
  static constexpr std::string_view typeName = "Membrane22Linear";
  static const std::string type_;

  Membrane22Linear(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root);
  ~Membrane22Linear() override;

  const std::string& type() const override { return type_; }
  // The exchanger's residuals, with a log line.
  int calculateResidualsLocal() override;
  void setup_of() override;

  // The scale of the closure stageCutEst = stageCut. At the estimate 1 every fraction of
  // the law is 1 and the closure holds whatever the inputs (so it does at 0, which the law
  // refuses); scaled by 1/(1 - theta) (with its derivative) that root is divided out, and
  // a Newton solve started near it, after a huge area or feed, goes on to the root of the
  // inputs instead of a stage cut of 1. Exactly at 1, or where no component goes through
  // the law (no retentate feed, no area or permeance: the stage cut is then the no-flux
  // one, 1 included), 1.
  Value closureScale() const;
  // Whether the law, with the transfer's cap, keeps the stage cut above its estimate up to
  // 1: the closure's scaled residual (stageCut - theta)/(1 - theta) stays positive as theta
  // goes to 1 (its limit in closed form). Then the area permeates more than the retentate
  // feed holds (a tiny feed or very large permeances on a large module); the residual
  // starts positive above 0 as well, and the estimate 1, where the whole retentate feed
  // permeates, is taken as the law's answer: closureScale does not divide it out.
  bool wholeFeedPermeates() const;
  // What the closure equates the estimate with: the stage cut, 1 where the whole feed
  // permeates, or the estimate itself (held) where no component goes through the law.
  Value closureTarget() const;
  // An estimate at or beyond those roots (not inside (0, 1)) has nothing to go on from: it
  // is put back to start (one of the module's own starts); true when it was.
  bool restartEstimate(double start);

  Quantity stageCutEst;
  // The estimate of a new module.
  static constexpr double initialStageCutEst = 0.5;

protected:
  void startEstimate_(const std::string& function) override;
  void checkInputs_(const std::string& function, const Value& ratio) const override;
  Value theta_(const Feeds& feeds) const override;
  const Value* estimate_() const override { return &stageCutEst; }
};
