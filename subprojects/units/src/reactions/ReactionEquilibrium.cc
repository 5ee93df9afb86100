/*
 * Measures how far a reaction is from equilibrium and returns that distance as a residual for the
 * rate conv. calculateEquilibrium has to come first: it sets Teq, then K from the Gibbs energies
 * and Kist from the partial pressures, which calculateResidual compares as logarithms. Where conv
 * asks for more than the rate actconv that was really reached, the residual becomes a penalty that
 * draws conv back.
 */
#include "orvan/units/ReactionEquilibrium.h"

#include <cmath>
#include <string>

#include "ReactionLog.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"

using reactionlog::printed;

const std::string ReactionEquilibrium::type_{ReactionEquilibrium::typeName};

namespace {
constexpr double two52 = 4503599627370496.0;       // 2^52
constexpr double epsilon = 2.220446049250313e-16;  // 2^-52
constexpr double penaltyWeight = two52 / 10.0;     // dominates the reaction's row
constexpr double clippingTest = 1.0 + 10.0 * epsilon;
// Puts the penalty's target just inside actconv, so that a conv which reaches it no longer counts
// as clipped.
constexpr double rateFactor = 0.9999999999999778;  // 1 - 100 * 2^-52
}  // namespace

ReactionEquilibrium::ReactionEquilibrium(Orvan::Persistency::Defaults defaults, uint32_t id,
                                         Persistency* store, Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      Teq("Teq", "Equilibrium temperature", 298.15, "K", nullptr),
      Tact("Tact", "Actual temperature", 298.15, "K", nullptr),
      deltaT("deltaT", "Temperature approach to equilibrium", 0.0, "K", nullptr),
      P("P", "Equilibrium pressure", 101325.0, "Pa", nullptr),
      K("K", "Equilibrium constant Sollwert", 1.0, "", nullptr),
      Kist("Kist", "Equilibrium constant Ist Wert", 1.0, "", nullptr) {
  ORVAN_LOG(3, "Entered for " << id);
  addVariable(Teq);
  addVariable(Tact);
  addVariable(deltaT);
  addVariable(P);
  addVariable(K);
  addVariable(Kist);
  K.setOutput();
  Kist.setOutput();
}

ReactionEquilibrium::~ReactionEquilibrium() = default;

// The product of the exponentials is exp of minus the sum of nu * g over R * Teq. If that sum is
// -2 * R * Teq, K is e^2, about 7.39. The energies are taken at P0, so P has no influence here.
void ReactionEquilibrium::calculateKSollwert() {
  ORVAN_LOG(3, "Entered for " << type());
  K = One;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& nu = coeff[static_cast<std::size_t>(i)];
    if (nu.toDouble() == 0.0) continue;
    ComponentGeneric* component = components[i];
    const Value g = component->isSolid() ? component->gs(Teq, P0) : component->gv(Teq, P0);
    K = K * exp((-nu * g) / R / Teq);
  }
}

// Products stand in the numerator: p / P0 = 0.25 with nu = 2 contributes 0.0625. Solids are left
// out, which amounts to an activity of 1. The clipped pressure is used because p = 0 would drive
// Kist to 0 or infinity, and the residual takes its logarithm.
void ReactionEquilibrium::calculateKIstWert(const Vector& x) {
  ORVAN_LOG(3, "Entered for " << type());
  Kist = One;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& nu = coeff[static_cast<std::size_t>(i)];
    if (nu.toDouble() == 0.0 || components[i]->isSolid()) continue;
    ORVAN_LOG(4, "x[" << i << "] = " << printed(x[i]));
    const Value p = Ppositive(x[i] * P);
    Kist = Kist * pow(p / P0, nu);
    ORVAN_LOG(
        4, "p[" << i << "] = " << printed(x[i] * P) << " p_clipped[" << i << "] = " << printed(p));
  }
}

void ReactionEquilibrium::calculateEquilibrium(const Vector& x) {
  Teq = Tact + deltaT;
  calculateKSollwert();
  calculateKIstWert(x);
  ORVAN_LOG(4, "Teq = " << printed(Teq) << " Kist = " << printed(Kist) << " K = " << printed(K));
}

void ReactionEquilibrium::calculateResidual(Value& y) {
  const char* function = "void ReactionEquilibrium::calculateResidual(Value&)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // The constants of the residual, built once rather than from their unit texts.
    static const Value smallest(epsilon, "");
    static const Value largest(two52, "");
    static const Value u(1.0, "kmol/s");
    static const FixedUnit dimensionless("");
    // A copy is clipped, so the output K keeps its true value. The limits 2^-52 and 2^52 hold the
    // logarithm within about 36 of zero.
    Value kappa(K);
    clipup(kappa, smallest, largest);
    ORVAN_LOG(4, "kappa = " << printed(kappa) << " Kist = " << printed(Kist));
    const Value equilibrium = log(kappa) - log(Kist);
    y.forceUnit(equilibrium.unit());
    y = equilibrium;
    ORVAN_LOG(4, "residual for Reaction " << type() << " = " << printed(y));
    const double c = std::fabs(conv.toDouble());
    const double a = std::fabs(actconv.toDouble());
    // Equal magnitudes, including both 0, mean that the rate was not limited, and the plain
    // logarithmic residual stands. The tolerance of ten epsilon absorbs rounding.
    if (c <= clippingTest * a) return;
    ORVAN_LOG(4, "conv = " << printed(conv) << " actconv = " << printed(actconv));
    const double q = rateFactor * actconv.toDouble();
    // True where the equilibrium still pushes towards using up the species that vanishes: a
    // reactant at -1, a product at 1.
    const bool forward = vanishing() == -1 && kappa.toDouble() > Kist.toDouble();
    const bool backward = vanishing() == 1 && Kist.toDouble() > kappa.toDouble();
    if (forward || backward) {
      if (backward) {
        ORVAN_LOG(4, "K = " << printed(K));
        ORVAN_LOG(4, "Kist = " << printed(Kist));
        ORVAN_LOG(4, "y before = " << printed(y));
        ORVAN_LOG(4, "conv = " << printed(conv));
        ORVAN_LOG(4, "actconv = " << printed(actconv));
        ORVAN_LOG(4, "conv - actconv = " << printed(conv - actconv));
        ORVAN_LOG(4, "y.toDouble() = " << y.toDouble());
      }
      // The square root softens the weight to about 2.1e7, and the equilibrium distance stays in
      // as a plain number. With y = 2 the sum is zero at a conv only about 9.4e-8 kmol/s above q.
      const Value penalty = std::sqrt(penaltyWeight) * (dimensionless(q) - conv / u);
      y = dimensionless(y.toDouble()) + penalty;
      ORVAN_LOG(4, "clipping vanishing heterogeneous " << (backward ? "product" : "reactant")
                                                       << " for reaction " << type()
                                                       << " new residual = " << printed(y));
    } else {
      const Value slopes(y.value().adval(), y.unit());
      // The full weight decides here: a conv 1e-10 kmol/s above q already adds about 4.5e4. As q
      // is a plain number, the weighted term takes its slope from conv alone.
      y = slopes + penaltyWeight * (conv / u - dimensionless(q));
      ORVAN_LOG(4, "clipping reaction " << type() << " new residual = " << printed(y));
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
