#include "membranes/Membrane22Linear.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "membranes/Membrane12.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Membrane22Linear::type_{Membrane22Linear::typeName};

Membrane22Linear::Membrane22Linear(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root) try
    : Model(withOptions(defaults), id, store, parent, root),
      VertexBase(withOptions(defaults), id, store, parent, root),
      Membrane22(typeName, defaults, id, store, parent, root),
      stageCutEst("stageCutEst", "Estimated stage cut", initialStageCutEst, "", nullptr) {
  complete_(&stageCutEst);
} catch (Error& e) {
  e.append(constructorSignature(typeName).c_str());
}

Membrane22Linear::~Membrane22Linear() = default;

void Membrane22Linear::startEstimate_(const std::string& function) {
  // The estimate is the module's own unknown: one that the law does not take (left by a
  // stored case, a plant's pass or a failed solve) starts again where a new module does.
  // A solve's trial step, whose unknowns are read-only, is refused instead: the solve
  // shortens it.
  const double estimate = stageCutEst.toDouble();
  if (estimate > 0.0 && std::isfinite(estimate)) return;
  if (stageCutEst.value().isGenericActive())
    throw ErrorRunTime(function.c_str(), fullTag() + ": the estimated stage cut stageCutEst = " +
                                             shown(stageCutEst) + " must be positive");
  stageCutEst = Value(initialStageCutEst);
}

void Membrane22Linear::checkInputs_(const std::string& function, const Value& ratio) const {
  if (!(ratio.toDouble() > 0.0))
    throw ErrorRunTime(function.c_str(), fullTag() + ": the pressure ratio delta = " +
                                             shown(ratio) + " must be positive");
}

Value Membrane22Linear::theta_(const Feeds& f) const {
  if (f.phi.toDouble() == 0.0) return f.nPi / (f.nRi + f.nPi);
  // At the estimate 1 every fraction is 1, the whole retentate feed permeating; beyond it
  // the law has no meaning (the retentate's outlet would hold a negative flow) and a step
  // there takes the limit, so that a solve whose answer is 1 lands on it.
  if (stageCutEst.toDouble() >= 1.0) return One;
  const Value& th = stageCutEst;
  const Value rest = One - th;
  const Value a = One + (rest / delta) * (2.0 / f.phi + One / th);
  const Value b = f.lambda + rest * f.xRi - rest * f.xPi / delta +
                  2.0 * f.nP * f.xPi * rest / (N * f.phi * delta);
  return b / (f.lambda * a);
}

bool Membrane22Linear::wholeFeedPermeates() const {
  if (!lawActs_ || !isInletConnected(0) || !isInletConnected(1)) return false;
  const char* function = "bool Membrane22Linear::wholeFeedPermeates() const";
  const Stream* feed = my_cast<Stream*>(inlets[0], function);
  const Stream* sweep = my_cast<Stream*>(inlets[1], function);
  const double n = N.toDouble();
  const double d = delta.toDouble();
  const double nP = sweep->Tphase->totalFlow().toDouble();
  if (!(n > 0.0) || !(d > 0.0)) return false;
  // theta[i] = 1 + c_i (1 - theta) near the estimate 1; the stage cut's slope there is
  // S = sum lambda_i c_i. A fraction above 1 takes more of the retentate side than it
  // holds, and the transfer scales every move by n_R,i / (N lambda_i theta[i] - n_P,i),
  // 1 - k (1 - theta) with k the largest c_i lambda_i N / n_R,i.
  double S = 0.0, k = 0.0;
  for (std::size_t i = 0; i < components(); ++i) {
    const int c = static_cast<int>(i);
    const double l = lambda[i].toDouble();
    if (!(l > 0.0)) continue;  // in neither feed: a placeholder fraction
    const double phi = permeationFactor[i].toDouble();
    const double nRi = feed->Tphase->flow(c).toDouble();
    // Without permeance a component keeps its no-flux fraction, below 1 where the
    // retentate feed carries it: the estimate 1 is no root then.
    if (!(phi > 0.0)) {
      if (nRi > 0.0) return false;
      continue;
    }
    const double xR = feed->Tphase->frac(c).toDouble();
    const double xP = sweep->Tphase->frac(c).toDouble();
    const double ci = (xR - xP / d + 2.0 * nP * xP / (n * phi * d)) / l - (2.0 / phi + 1.0) / d;
    S += l * ci;
    if (ci > 0.0) {
      if (!(nRi > 0.0)) return false;  // the cap stops every move at once
      k = std::max(k, ci * l * n / nRi);
    }
  }
  const double slope = 1.0 + S - k * (1.0 - nP / n);
  return std::isfinite(slope) && slope > 0.0;
}

Value Membrane22Linear::closureScale() const {
  // Without the law the stage cut is the no-flux one, 0 or 1 included, and no estimate's
  // root is to be divided out.
  if (!lawActs_) return One;
  const Value rest = One - stageCutEst;
  if (rest.toDouble() == 0.0 || !std::isfinite(rest.toDouble())) return One;
  // Where the whole feed permeates, 1 is the only root and the law's answer.
  if (wholeFeedPermeates()) return One;
  return One / rest;
}

Value Membrane22Linear::closureTarget() const {
  // Where no component goes through the law the estimate means nothing: it is held where it
  // stands (a positive start where it does not), so that the next calculation with gas to
  // permeate starts from it, instead of following a no-flux stage cut of 0 to where the law
  // takes no estimate.
  if (!lawActs_) {
    const double held = stageCutEst.toDouble();
    return Value(std::isfinite(held) && held > 0.0 ? held : initialStageCutEst);
  }
  // The law's answer there is the estimate 1: approached on the stage cut, the retentate's
  // last traces leave its outlet at a temperature of their own, and the outlet without
  // flow takes its inlet's, a step the Newton solve's line search refuses.
  if (wholeFeedPermeates()) return One;
  // A stage cut the transfer's cap brought to nothing (or rounding below it) would put the
  // estimate where the law takes none: the estimate stops at the floor of the one-feed
  // modules' estimates, where the law's fractions are as good as none.
  if (!(stageCut.toDouble() >= Membrane12::stageCutFloor)) return Value(Membrane12::stageCutFloor);
  return Value(stageCut);
}

bool Membrane22Linear::restartEstimate(double start) {
  const double estimate = stageCutEst.toDouble();
  if (estimate > 0.0 && estimate < 1.0) return false;
  stageCutEst = Value(start);
  return true;
}

int Membrane22Linear::calculateResidualsLocal() {
  const char* function = "virtual int Membrane22Linear::calculateResidualsLocal()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    return Membrane22::calculateResidualsLocal();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Membrane22Linear::setup_of() {
  if (setupDone_) return;
  MultiExchanger::setup_of();
  setupDone_ = true;
}
