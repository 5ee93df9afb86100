/*
 * Turns a requested rate (option "conv") or a requested fractional turnover of the key component
 * (option "z") into the flows leaving the bound phase. The work runs in a fixed order: precalc
 * validates the input and sets conv and actconv, bound cuts actconv back where a component would
 * run out, and postcalc applies it to the flows and derives the quantity that was not given. The
 * steps share ni, the active coefficients and precalcOk_. Separately, estimate places conv between
 * its feasible limits from an equilibrium constant.
 */
#include "orvan/units/ReactionYield.h"

#include <cmath>
#include <string>

#include "ReactionLog.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using reactionlog::full;
using reactionlog::printed;

const std::string ReactionYield::type_{ReactionYield::typeName};

namespace {
// Ten machine epsilons: rates of formation above -tiny are never clipped, and a clipped
// rate lies this fraction inside the feasible range.
constexpr double tiny = 2.220446049250313e-15;
}  // namespace

ReactionYield::ReactionYield(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : Reaction(defaults, id, store, parent, root),
      option("option", "Calculation option", "z", nullptr) {
  ORVAN_LOG(3, "Entered for " << id);
  addVariable(option);
}

ReactionYield::~ReactionYield() = default;

// A failed precalc has already recorded its error and cleared the rates, so bound and postcalc are
// skipped rather than run on them.
void ReactionYield::calculate(int) {
  precalc();
  if (!precalcOk_) return;
  bound();
  postcalc();
}

// Common exit for input that cannot be calculated: it records the error instead of throwing, and
// clears both rates so that none from an earlier calculation stays behind.
void ReactionYield::fail_(const std::string& message) {
  setError(message);
  conv.clear();
  actconv.clear();
  precalcOk_ = false;
}

void ReactionYield::precalc() {
  const char* function = "virtual void ReactionYield::precalc()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    resetErrors();
    // Reset before the first check, so that an exception further down cannot leave the success of
    // an earlier run standing.
    precalcOk_ = false;
    if (out_ == nullptr) return fail_("Nothing connected, nothing to do");
    if (!(out_->totalFlow().toDouble() > 0.0)) return fail_("Zero inlet streams, bypassing block");
    // Both range checks must come before the conversion to std::size_t below, which would turn a
    // negative index into a huge one.
    if (keycomp.value < 0) return fail_("keycomp uninitialized, bypassing block");
    if (keycomp.value >= NCOMPONENTS) return fail_("incorrect keycomp, bypassing block");
    init();
    const auto k = static_cast<std::size_t>(keycomp.value);
    // A rate or conversion that is not a number would pass into every flow; values too
    // large for the flows are cut back by bound.
    if (option.value == "conv" || option.value == "z") {
      InputCheck check(*this);
      if (!check(option.value == "z" ? z : conv, inputcheck::finite)) return fail_("");
    }
    if (option.value == "conv") {
      ORVAN_LOG(4, "conv = " << printed(conv));
      actconv = conv;
    } else if (option.value == "z") {
      ORVAN_LOG(4, "z = " << printed(z));
      const Value& nuk = (*active_)[k];
      // The rate is the key flow over the key coefficient: without a coefficient there is
      // no rate to give, and a division would leave an infinity in both rates.
      if (nuk.toDouble() == 0.0)
        return fail_("zero stoichiometric coefficient of key component " +
                     components[keycomp.value]->name() + ", bypassing block");
      if (ni[k].toDouble() == 0.0)
        setWarning("Zero flow of key component " + components[keycomp.value]->name());
      // The minus sign makes the rate positive when a reactant is consumed: 10 of the key at z =
      // 0.5 gives 5 for a coefficient of -1, and 10 for -0.5.
      conv = (-ni[k] * z) / nuk;
      actconv = conv;
    } else {
      throw ErrorBrowsing(function, tag(), option.description(), option.value);
    }
    // The flags for vanishing solids belong to one calculation; bound sets them again, so they
    // must be cleared before it runs.
    clearVanishing();
    precalcOk_ = true;
    ORVAN_LOG(4, "conv = " << full(conv) << " actconv = " << full(actconv) << " keycomp.I = "
                           << keycomp.value << " ni[keycomp.I] = " << printed(ni[k]));
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Walks through the components and tests each against actconv as the earlier ones left it, so the
// tightest limit stands at the end. conv itself is not changed here and still holds the requested
// rate.
void ReactionYield::bound() {
  const char* function = "virtual void ReactionYield::bound()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const Value& nu = (*active_)[k];
      const Value r = actualRate(i);
      ORVAN_LOG(
          4, "Bounding component " << i << " inlet = " << full(ni[k]) << " rate = " << printed(r));
      if (!(r.toDouble() < -tiny)) continue;
      // With an inlet of 10, a coefficient of -2 and a rate of 6, 12 would be consumed, so actconv
      // is cut to -10 / -2 = 5, less the tiny margin. For a negative rate the same test protects
      // the products.
      if (!(ni[k] < -nu * actconv)) continue;
      ComponentGeneric* component = components[i];
      if (!suppressBoundWarning)
        setWarning("Conversion too high for component " + component->name() + " in Reaction type " +
                   type());
      // The derivatives of conv ride along, so that a Newton solution over conv still
      // sees the clipped rate move with it.
      Value slope(conv.value().adval(), ni[0].unit());
      actconv = (-ni[k] / nu) * (One - tiny) + slope;
      if (component->isSolid()) {
        if (nu.toDouble() < 0.0) {
          setVanishingHeterogeneousComponentReactant();
          ORVAN_LOG(4, "the vanishing component " << component->name()
                                                  << " is a heterogeneous reactant of reaction "
                                                  << type());
        } else {
          setVanishingHeterogeneousComponentProduct();
          ORVAN_LOG(4, "the vanishing component " << component->name()
                                                  << " is a heterogeneous product of reaction "
                                                  << type());
        }
      }
    }
    ORVAN_LOG(4, "conv = " << full(conv) << " actconv = " << full(actconv));
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void ReactionYield::postcalc() {
  const char* function = "virtual void ReactionYield::postcalc()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const auto k = static_cast<std::size_t>(keycomp.value);
    const Value& nuk = (*active_)[k];
    // With "conv" given, z is derived from the bounded rate while conv keeps the request. With "z"
    // given, conv takes the bounded rate and z keeps the request.
    if (option.value == "conv") {
      // Has to be read before the loop below overwrites the flows, since z refers to the key flow
      // ahead of the reaction.
      const Value& fk = out_->flow(keycomp.value);
      if (fk.toDouble() != 0.0)
        z = (-actconv * nuk) / fk;
      else
        z = Zero;
      ORVAN_LOG(4, "z = " << full(z) << " coeff[keycomp.I] = " << full(nuk)
                          << " out->flow([keycomp.I) = " << full(fk));
    } else {
      conv = actconv;
    }
    // A reference into the phase, so clearing and summing act on its stored total. The fractions
    // need the finished sum and therefore a second loop.
    Value& total = out_->totalFlow();
    total.clear();
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const auto c = static_cast<std::size_t>(i);
      out_->flow(i) = remaining(ni[c], (*active_)[c] * actconv);
      total += out_->flow(i);
    }
    // A reaction that leaves nothing in the phase has no composition to give; the
    // fractions keep their values instead of turning into NaN.
    if (total.toDouble() != 0.0)
      for (int i = 0; i < NCOMPONENTS; ++i) out_->frac(i) = out_->flow(i) / total;
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Sets conv and z but neither actconv nor the flows. Unlike precalc, it throws on a missing phase
// or a bad key component.
void ReactionYield::estimate(const Value& K) {
  const char* function = "void ReactionYield::estimate(const Quantity&)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag() << " with K = " << printed(K));
    if (out_ == nullptr) throw ErrorRunTime(function, "no phase bound to " + fullTag());
    if (keycomp.value < 0 || keycomp.value >= NCOMPONENTS)
      throw ErrorRunTime(function,
                         "incorrect keycomp " + std::to_string(keycomp.value) + " of " + fullTag());
    const double k10 = K.toDouble();
    // log10 of a negative or NaN constant has no meaning as a position between the bounds.
    if (std::isnan(k10) || k10 < 0.0)
      throw ErrorRunTime(function, "equilibrium constant " + std::to_string(k10) + " of " +
                                       fullTag() + " is negative or not a number");
    init();
    // The largest inlet flow gives the starting interval from -nmax to nmax, which the components
    // then narrow.
    Value nmax(0.0, out_->totalFlow().unit());
    for (const Value& n : ni)
      if (n > nmax) nmax = n;
    Value lower = -nmax;
    Value upper = nmax;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const auto c = static_cast<std::size_t>(i);
      const double sign = coeff[c].toDouble();
      if (sign == 0.0) continue;
      // Rate at which this component's flow reaches zero. A product flow of 2 with coefficient 1
      // raises the lower bound to -2; a reactant flow of 10 with coefficient -1 lowers the upper
      // bound to 10.
      const Value limit = -out_->flow(i) / (*active_)[c];
      if (sign > 0.0) {
        if (limit > lower) lower = limit;
      } else if (limit < upper) {
        upper = limit;
      }
    }
    // Maps the constant to a position from 0 to 1: K = 1 gives 0.5, K = 10 gives 0.75, and K = 0
    // runs through minus infinity to practically 0. Between bounds of -2 and 10, K = 10 yields
    // conv = -2 + 0.75 * 12 = 7.
    const double x = std::atan(std::log10(k10)) / 3.141592653589793 + 0.5;
    ORVAN_LOG(3, "x = " << x << " minconv = " << printed(lower) << " maxconv = " << printed(upper));
    conv = lower + x * (upper - lower);
    const Value& fk = out_->flow(keycomp.value);
    if (fk.toDouble() != 0.0)
      z = (-conv * (*active_)[static_cast<std::size_t>(keycomp.value)]) / fk;
    else
      z = Zero;
    ORVAN_LOG(4, "z = " << printed(z) << " conv = " << printed(conv));
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
