// FlashDrumBase: the embedded reactions (conversions in series or in parallel, the
// equilibrium constants, the start values of a first calculation).
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../reactions/ReactionLog.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/FlashDrumBase.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::PhaseIndex;
using reactionlog::printed;

namespace {

// Below this a net rate or a rate of formation counts as consumption (kmol/s).
constexpr double consumption = -2.220446049250313e-15;

// Working storage of the parallel mode, resized per call rather than allocated: one thread.
std::vector<Value> deltan;
// One factor per reaction for its actconv, starting at 1 and only ever lowered while the
// components are balanced.
std::vector<double> reductions;

}  // namespace

// Refills the outlet phase from pin on entry, so repeated calls do not pile conversion on
// conversion. Series runs the reactions one by one. Parallel adds up the rates of all reactions
// per component, scales back those that would use more than is there, and only then writes the
// flows. Both modes end with the composition and a mass check.
void FlashDrumBase::computeReactionConversions_() {
  const char* function = "void FlashDrumBase::computeReactionConversions_()";
  try {
    *myout_->Tphase = pin;
    Phase::Mass& out = *myout_->Tphase;
    if (reactionMode.value == "series") {
      ORVAN_LOG(4, "Series reactions");
      // The reactions run in list order, and unlike the parallel branch nothing here scales a
      // conversion back.
      for (std::size_t i = 0; i < reactions_.size(); ++i) {
        ORVAN_LOG(4, "z[" << i << "] = " << printed(reactions_[i]->z));
        reactions_[i]->calculate(0);
      }
    } else if (reactionMode.value == "parallel") {
      ORVAN_LOG(4, "Parallel reactions");
      // Every reaction needs its precalc before the balancing starts, because the sum for the
      // first component already asks all of them for a rate.
      for (Reaction* r : reactions_) r->precalc();
      if (logs(5)) {
        std::ostringstream line;
        for (Reaction* r : reactions_) line << printed(r->conv) << " ";
        ORVAN_LOG(5, "conversions before =[ " << line.str() << "]");
      }
      // A negative count would become a huge size in the unsigned cast, so it is taken as zero.
      const auto n = static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0);
      static const Value noRate(0.0, "kmol/s");  // built once
      // The storage is shared by all drums, so both vectors are resized and refilled here; nothing
      // from the last call may survive.
      deltan.assign(n, noRate);
      reductions.assign(reactions_.size(), 1.0);
      bool reduced = false;
      // No flow and no actconv changes during this pass: each component is judged on the full feed
      // and the uncut rates, so the cuts do not depend on the order of the components.
      for (std::size_t i = 0; i < n; ++i) {
        const int c = static_cast<int>(i);
        ORVAN_LOG(4, "Balancing component " << i << " inlet = " << printed(out.flow(c)));
        Value sum(noRate);
        for (Reaction* r : reactions_) sum += r->actualRate(c);
        deltan[i] = sum;
        const double available = out.flow(c).toDouble();
        const double net = sum.toDouble();
        // Only a net consumption larger than the available flow goes on. The negated form also
        // skips a component whose rate or flow is NaN.
        if (!(net < consumption && available < -net)) continue;
        setWarning("Conversion too high for component " + components[c]->name() + " in " + type());
        ORVAN_LOG(4, "myout_->Tphase->flow(i) = " << printed(out.flow(c))
                                                  << "deltan[i] = " << printed(deltan[i]));
        for (std::size_t j = 0; j < reactions_.size(); ++j) {
          Reaction& r = *reactions_[j];
          // Reactions that form the component, or leave it alone, are not cut on its account.
          if (!(r.actualRate(c).toDouble() < consumption)) continue;
          // With 2 kmol/s available and a net rate of -5 the ratio is 0.4. If the reactions
          // consume 6 and form 1, the consumption drops to 2.4 and 0.6 is left.
          const double ratio = -available / net;
          ORVAN_LOG(4, "reductions[" << j << "] = min(" << reductions[j] << ", " << ratio << ")");
          // A reaction short of several components keeps the smallest ratio, so the scarcest one
          // decides: 0.4 and then 0.7 leaves 0.4.
          reductions[j] = std::min(reductions[j], ratio);
          if (components[c]->isSolid()) {
            // The sign of the coefficient tells the two cases apart: negative for a reactant,
            // otherwise a product that the reaction is consuming, as when it runs backwards.
            if (r.coeff[i].toDouble() < 0.0) {
              ORVAN_LOG(4, "the vanishing component " << components[c]->name()
                                                      << " is a heterogeneous reactant of reaction "
                                                      << r.type());
              r.setVanishingHeterogeneousComponentReactant();
            } else {
              ORVAN_LOG(4, "the vanishing component " << components[c]->name()
                                                      << " is a heterogeneous product of reaction "
                                                      << r.type());
              r.setVanishingHeterogeneousComponentProduct();
            }
          }
          reduced = true;
        }
      }
      if (reduced)
        for (std::size_t j = 0; j < reactions_.size(); ++j)
          reactions_[j]->actconv = reactions_[j]->actconv * Value(reductions[j]);
      // The sums are formed again because the cuts above changed actconv; the earlier deltan
      // values belong to the uncut rates.
      for (std::size_t u = 0; u < n; ++u) {
        const int c = static_cast<int>(u);
        Value sum(noRate);
        for (Reaction* r : reactions_) sum += r->actualRate(c);
        deltan[u] = sum;
        out.flow(c) = Reaction::remaining(out.flow(c), deltan[u]);
      }
      if (reduced && logs(5)) {
        std::ostringstream line;
        for (const Value& d : deltan) line << printed(d) << " ";
        ORVAN_LOG(5, "deltan after = [" << line.str() << "]");
      }
    } else {
      throw ErrorBrowsing(function, tag(), reactionMode.description(), reactionMode.value);
    }
    // A reaction that bypassed itself says why on itself; the user reads the drum. Once
    // each, as the equations evaluate this on every iteration.
    for (Reaction* r : reactions_)
      for (const std::string& message : r->errors.value) {
        const std::string text = r->tag() + ": " + message;
        // The comparison is on the whole text, tag included, so the same message from two
        // reactions is kept twice.
        if (std::find(errors.value.begin(), errors.value.end(), text) == errors.value.end())
          setError(text);
      }
    out.calculateX(Phase::flowonly(myout_->representation()));
    const double mIn = pin.mdot.toDouble();
    const double mOut = out.mdot.toDouble();
    // The constant keeps the limits above zero when nothing flows. With about 1 kg/s in and out
    // the allowance is about 2, so a difference above 0.002 is an error and one above 0.00002 a
    // warning.
    const double allowance = std::fabs(mIn + mOut) + 0.1 / 3600.0;
    const double difference = std::fabs(mIn - mOut);
    if (difference > allowance / 1000.0)
      setError("unbalanced reactions");
    else if (difference > allowance / 100000.0)
      setWarning("unbalanced reactions");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Hands each equilibrium reaction the outlet's present temperature and pressure, then the vapor
// composition. Null entries stand for ordinary reactions and are skipped.
void FlashDrumBase::computeReactionEquilibria_() {
  const char* function = "void FlashDrumBase::computeReactionEquilibria_()";
  try {
    for (ReactionEquilibrium* eq : reactionEquilibria_) {
      if (eq == nullptr) continue;
      eq->Tact = myout_->Temperature();
      eq->P = myout_->Pressure();
      eq->calculateEquilibrium(myout_->X(PhaseIndex::vapor));
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Gives the first calculation its start values: the outlet's own estimate, then one for each
// equilibrium reaction. reactions_ and reactionEquilibria_ are read with the same index, so they
// must stay aligned.
void FlashDrumBase::estimate_() {
  const char* function = "void FlashDrumBase::estimate_()";
  try {
    ORVAN_LOG(3, "Entered");
    myout_->estimate(myout_->P, myout_->T);
    if (nreactionEquilibriums.value == 0) return;
    *myout_->Tphase = pin;
    for (std::size_t i = 0; i < reactions_.size(); ++i) {
      Reaction& r = *reactions_[i];
      if (ReactionEquilibrium* eq = reactionEquilibria_[i]) {
        const int k = r.keycomp.value;
        // A nonzero z is converted into a rate through the key component; a zero z leaves the
        // start to the equilibrium constant.
        if (r.z.toDouble() != 0.0) {
          // outflow reads the flows that precalc copies from the phase just filled.
          r.precalc();
          // With an outflow of 10, z = 0.2 and a coefficient of -2, conv becomes 1. A key out of
          // range or with a zero coefficient leaves conv as it was, which avoids a division by
          // zero.
          if (k >= 0 && k < NCOMPONENTS && r.coeff[static_cast<std::size_t>(k)].toDouble() != 0.0)
            r.conv = -r.outflow(k) * r.z / r.coeff[static_cast<std::size_t>(k)];
        } else {
          eq->Teq = myout_->T;
          eq->P = myout_->P;
          ORVAN_LOG(4, "P = " << printed(myout_->P) << " T = " << printed(myout_->T));
          // K must be computed before the next line passes it on, and Teq and P must be set before
          // that.
          eq->calculateKSollwert();
          eq->estimate(eq->K);
        }
      }
      // In series each reaction runs before the next one gets its start value.
      if (reactionMode.value == "series") {
        ORVAN_LOG(4, "Now computing Reaction " << i);
        r.calculate(0);
      }
    }
    // In parallel the reactions share the feed, so this waits until all start values are set; the
    // call fills the phase from pin again.
    if (reactionMode.value == "parallel") computeReactionConversions_();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
