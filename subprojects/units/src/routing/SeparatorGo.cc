// The calculation of a Separator: go and the steps it runs.
#include <cmath>
#include <string>

#include "RoutingLog.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/Separator.h"

#include <cmath>
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;
using routinglog::printed;

namespace {

// A negative split fraction sends nothing: it counts as zero wherever flows are formed.
Value positive(const Value& s) { return s < Zero ? Value(Zero) : s; }

std::size_t components() { return static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0); }

}  // namespace

void Separator::go(Calculatable::SolutionMode mode, int level) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    resetErrors();
    setup_of();
    if (!setupDone_) return;  // the connection error is recorded on the unit
    // Everything that can refuse the outlets is checked before the first one is written.
    checkOutlets_();
    // Negative and large split fractions have their rule in normalize_; one that is not a
    // number would reach every outlet.
    InputCheck check(*this);
    for (const std::vector<Quantity>& row : outSplit)
      for (const Quantity& q : row) check(q, inputcheck::finite);
    if (!check.ok()) return;
    normalize_();

    Stream* first = outletstreams_[0];
    gather(verbosity(), first, inlets, deltaPMax, Tavg);
    // Without a flowing inlet the mixing only clears the total flow: the first outlet's
    // component flows, mass flow and volume flow are still those of its last state, and
    // must not be taken for a feed.
    const bool flowing = first->Tphase->totalFlow().toDouble() != 0.0;
    auto* feed = dynamic_cast<Phase::MassMolarProperties*>(first->Tphase);
    if (feed && flowing)
      duty = feed->mdot * feed->h;
    else
      duty.clear();
    ORVAN_LOG(4, *first);
    for (std::size_t i = 0; i < components(); ++i) {
      feedFlows_[i] = first->Tphase->flow(static_cast<int>(i));
      if (!flowing) feedFlows_[i].clear();
      feedFractions_[i] = first->Tphase->frac(static_cast<int>(i));
    }
    static const Value noFlow(0.0, "m3/s");  // built once
    static const Value water(1000.0, "kg/m3");
    Value vdot(noFlow);
    if (flowing) vdot = feed ? Value(feed->vdot) : first->Tphase->mdot / water;
    setPressures_(vdot);
    calculateFlows_();

    ORVAN_LOG(4, "Flash outlet streams and compute duty");
    for (Stream* outlet : outletstreams_) {
      outlet->T = T;
      outlet->setFlash(FlashMode::PT);
    }
    if (mode == Calculatable::automatic || mode == Calculatable::sequential) {
      for (Stream* outlet : outletstreams_) {
        ORVAN_LOG(4, "Calculate stream " << outlet->fullTag());
        outlet->flowoption = Orvan::Utility::to_string(outlet->representation());
        outlet->estimate(outlet->P, outlet->T);
        outlet->prepare_residuals();
        outlet->estimateFlash();
        outlet->go(mode, level);
      }
    } else {
      // Whether an outlet's flash writes zero residuals follows its flow of now: a flag
      // left from an empty outlet in an earlier calculation kept the flash of a flowing one
      // out of the solve, its phases at their empty estimate.
      for (Stream* outlet : outletstreams_)
        outlet->solveFlash(true,
                           std::fabs(outlet->Tphase->totalFlow().toDouble()) <= Stream::minFlow_);
      ORVAN_LOG(4, "Calculate local residuals");
      calculateResidualsLocal();
      for (Stream* outlet : outletstreams_) {
        ORVAN_LOG(4, "Calculate stream " << outlet->fullTag());
        outlet->calculateX(outlet->representation());
      }
    }
    for (Stream* outlet : outletstreams_) {
      auto* out = dynamic_cast<Phase::MassMolarProperties*>(outlet->Tphase);
      if (out == nullptr || !(out->mdot.toDouble() > 0.0)) continue;
      const Value contribution = out->h * out->mdot;
      ORVAN_LOG(4, outlet->fullTag() << "duty contribution = " << printed(contribution));
      duty -= contribution;
    }
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Separator::checkOutlets_() const {
  const char* function = "void Separator::checkOutlets_() const";
  const MassBalanceMode first = outletstreams_[0]->representation();
  for (std::size_t j = 1; j < outletstreams_.size(); ++j)
    if (outletstreams_[j]->representation() != first)
      throw ErrorRunTime(function,
                         "check failed: outletstreams_[j]->representation() == "
                         "outletstreams_[0]->representation() (outlet " +
                             outletstreams_[j]->tag() + ")");
  if (first == MassBalanceMode::N || first == MassBalanceMode::M)
    throw ErrorRunTime(function,
                       "check failed: outletstreams_[0] carries a composition "
                       "(representation Nx, Mx, Nw or Mw, not " +
                           Orvan::Utility::to_string(first) + ")");
}

// Pin is "deltaPMax" as the mixing left it: the lowest flowing inlet pressure.
void Separator::setPressures_(const Value& vdot) {
  const Value& Pin = deltaPMax;
  if (option.value == "S") {
    const Value limit = beta * Pin;
    for (std::size_t j = 0; j < outletstreams_.size(); ++j) {
      if (deltaPstream[j] > limit)
        outletstreams_[j]->P = Pin * (One - beta);
      else
        outletstreams_[j]->P = Pin - deltaPstream[j];
    }
    deltaP = Pin - outletstreams_[0]->P;
    for (std::size_t j = 1; j < outletstreams_.size(); ++j) {
      const Value drop = Pin - outletstreams_[j]->P;
      if (!(drop < deltaP)) deltaP = drop;
    }
    P = Pin - deltaP;
    // Without flow the coefficient is undefined; it keeps its value rather than turning
    // into an infinity, as the shared pressure-drop rule does.
    if (vdot.toDouble() != 0.0) flowcoefficient = deltaP / vdot / vdot;
    return;
  }
  pressureDrop(this, option.value, deltaP, Pin, beta, Pin, P, flowcoefficient, vdot,
               "virtual void Separator::go(Calculatable::SolutionMode, int)");
  for (std::size_t j = 0; j < outletstreams_.size(); ++j) {
    outletstreams_[j]->P = P;
    deltaPstream[j] = deltaP;
  }
}

void Separator::testconnect_() {
  const char* function = "void Separator::testconnect_()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag() << " with nOutlets = " << nOutlets.value);
    if (nOutlets.value != nOut.value)
      throw ErrorRunTime(function, "check failed: nOutlets.value() == nOut.value() (nOutlets = " +
                                       std::to_string(nOutlets.value) +
                                       ", connected outlets = " + std::to_string(nOut.value) + ")");
    if (nIn.value <= 0) {
      setError("no inlet connected, nothing to do");
      return;
    }
    for (EdgeBase* edge : outlets)
      if (edge == nullptr) {
        setError("not all outlets are properly connected, nothing to do");
        return;
      }
    // Cast all first: an edge that is no stream leaves both lists as they were.
    std::vector<Stream*> ins;
    std::vector<Stream*> outs;
    for (EdgeBase* edge : inlets) ins.push_back(my_cast<Stream*>(edge, function));
    for (EdgeBase* edge : outlets) outs.push_back(my_cast<Stream*>(edge, function));
    inletstreams_ = std::move(ins);
    outletstreams_ = std::move(outs);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Separator::normalize_() {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const std::size_t last = outSplit.size() - 1;
    for (std::size_t i = 0; i < components(); ++i) {
      Value sum(Zero);
      for (std::size_t j = 0; j < last; ++j) sum += positive(outSplit[j][i]);
      if (sum > One) {
        const Value divisor = sum + positive(outSplit[last][i]);
        for (std::size_t j = 0; j <= last; ++j) outSplit[j][i] = outSplit[j][i] / divisor;
      } else {
        outSplit[last][i] = One - sum;
      }
    }
  } catch (Error& e) {
    e.append("void Separator::normalize_()");
    throw;
  }
}

void Separator::calculateFlows_() {
  const char* function = "void Separator::calculateFlows_()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    ORVAN_LOG(4, "calculate outlet flows from splits");
    for (std::size_t j = 0; j < outletstreams_.size(); ++j) {
      Stream* outlet = outletstreams_[j];
      if (j > 0 && outlet->representation() != outletstreams_[0]->representation())
        throw ErrorRunTime(function,
                           "check failed: outletstreams_[j]->representation() == "
                           "outletstreams_[0]->representation() (outlet " +
                               outlet->tag() + ")");
      Value& N = outlet->Tphase->totalFlow();
      N.clear();
      outSplitTotal[j].clear();
      for (std::size_t i = 0; i < components(); ++i) {
        const Value s = positive(outSplit[j][i]);
        ORVAN_LOG(4, "outSplit[" << j << "][" << i << "] = " << printed(s));
        N += feedFlows_[i] * s;
        outSplitTotal[j] += s;
      }
      ORVAN_LOG(4, "outletstreams_[" << j << "] = " << printed(N));
      ORVAN_LOG(4, "outSplitTotal[" << j << "] = " << printed(outSplitTotal[j]));
      for (std::size_t i = 0; i < components(); ++i) {
        Value& x = outlet->Tphase->frac(static_cast<int>(i));
        // An empty outlet keeps the feed's composition, so that it still flashes.
        if (N.toDouble() == 0.0)
          x = feedFractions_[i];
        else
          x = feedFlows_[i] * positive(outSplit[j][i]) / N;
        ORVAN_LOG(4, "outletstreams_[" << j << "]:Tphase.x[" << i << "] = " << printed(x));
      }
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Separator::calculateSplits_() {
  const char* function = "void Separator::calculateSplits_()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    ORVAN_LOG(4, "calculate splits from outlet flows");
    for (std::size_t j = 0; j < outletstreams_.size(); ++j)
      for (std::size_t i = 0; i < components(); ++i) {
        // A component the feed does not carry has no split to recover: it keeps its own.
        if (feedFlows_[i].toDouble() == 0.0) continue;
        outSplit[j][i] = outletstreams_[j]->Tphase->flow(static_cast<int>(i)) / feedFlows_[i];
      }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
