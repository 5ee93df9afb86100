/*
 * Binds a phase to the one thermodynamic model it owns. Each property call checks the component
 * list, wraps the phase's fractions x in a Vector and hands them to the model with the state. The
 * model returns many results by reference, so they depend on its lifetime. The static require
 * functions turn a plain node into this phase type or throw.
 */
#include "orvan/phases/Generic.h"

#include <utility>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/Node.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace {
// The phase's own model, or an Error when there is none to own.
std::unique_ptr<Phase::GenericInterface> owned(std::unique_ptr<Phase::GenericInterface> model) {
  // Checked once at construction, which lets the other methods use the model without a null test.
  if (!model)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "a model-bound phase needs its thermodynamic model");
  return model;
}

// Null is handled first because the second message reads the node's type and tag.
[[noreturn]] void refuse(const Node* phase, const char* function) {
  if (phase == nullptr) throw ErrorDynamicCast(function, "null", "Phase::Generic", "");
  throw ErrorDynamicCast(function, phase->type(), "Phase::Generic", phase->tag());
}
}  // namespace

Phase::Generic::Generic(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root, std::unique_ptr<Interface> model)
    : MassMolarProperties(std::move(defaults), id, store, parent, root),
      model_(owned(std::move(model))) {}

// The model goes first, then the phase's variables.
Phase::Generic::~Generic() { model_.reset(); }

// Phase and model each hold the type and must agree: a model such as Phase::Ideal picks its
// property routes from its own copy.
void Phase::Generic::setPhaseType(Orvan::Utility::PhaseType type) {
  Mass::setPhaseType(type);
  model_->setPhaseType(type);
}

const Value& Phase::Generic::calculate_P(const Value& rho, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  // The fractions are summed as they stand, without normalising. Phase::Ideal multiplies its
  // pressure by this sum, so fractions adding up to 0.5 give half the pressure.
  Value sumx(Zero);
  for (int i = 0; i < NCOMPONENTS; ++i) sumx += x[static_cast<std::size_t>(i)];
  return model_->calculate_P_(rho, T, Vector(x), sumx);
}

// The reference may point at a result the model overwrites on its next call, as in Phase::Ideal;
// copy it to keep it.
const Value& Phase::Generic::calculate_rho(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered");
    return model_->calculate_rho_(P, T, Vector(x));
  } catch (Error& e) {
    // Adds this function to the error's trace; the bare throw then passes on the same exception
    // with its own type.
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

const Value& Phase::Generic::calculate_H(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  try {
    ORVAN_LOG(3, "Entered with Pres = " << printed(P) << " Temp = " << printed(T));
    return model_->calculate_H_(P, T, Vector(x));
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

const Value& Phase::Generic::calculate_Cp(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  return model_->calculate_Cp_(P, T, Vector(x));
}

const Value& Phase::Generic::calculate_S(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  return model_->calculate_S_(P, T, Vector(x));
}

// The model's transport operations take temperature first.
Value Phase::Generic::mu(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  return model_->mu_(T, P, Vector(x));
}

Value Phase::Generic::kappa(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  return model_->kappa_(T, P, Vector(x));
}

Value Phase::Generic::sigma(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  return model_->sigma_(T, P, Vector(x));
}

// Reads what preparefugacity stored, so that call must come first for the same P, T and
// composition. Phase::Ideal keeps the logarithm of the coefficient here, zero for a vapor.
const Value& Phase::Generic::fugacity(int i) const {
  requireComponents(__PRETTY_FUNCTION__);
  return model_->fugacity(i);
}

void Phase::Generic::prepare(const Value& T) {
  requireComponents(__PRETTY_FUNCTION__);
  model_->prepare(T, Vector(x));
}

// Const although it changes the model's stored results: the phase's own variables stay untouched.
void Phase::Generic::preparefugacity(const Value& P, const Value& T) const {
  requireComponents(__PRETTY_FUNCTION__);
  Value sumx(Zero);
  for (int i = 0; i < NCOMPONENTS; ++i) sumx += x[static_cast<std::size_t>(i)];
  model_->preparefugacity(P, T, Vector(x), sumx);
}

Phase::Generic& Phase::Generic::require(Node* phase, const char* function) {
  // The cast gives null both for a null node and for one of another type, so a single test covers
  // both.
  Generic* generic = dynamic_cast<Generic*>(phase);
  if (generic == nullptr) refuse(phase, function);
  return *generic;
}

const Phase::Generic& Phase::Generic::require(const Node* phase, const char* function) {
  const Generic* generic = dynamic_cast<const Generic*>(phase);
  if (generic == nullptr) refuse(phase, function);
  return *generic;
}
