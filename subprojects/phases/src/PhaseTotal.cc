/*
 * Computes the molar properties of a whole stream by weighting those of its phases with their
 * phase fractions. Each mixing method fetches the linked stream, clears its own result member,
 * adds the phases with a positive fraction and returns a reference to that member. Density is
 * mixed through molar volume, whereas enthalpy, entropy and heat capacity are summed directly.
 * Pressure, transport properties and fugacity are constants that ignore their arguments.
 */
#include "orvan/phases/PhaseTotal.h"

#include <utility>

#include "orvan/persistency/MyCast.h"
#include "orvan/phases/StreamInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

const std::string PhaseTotal::type_{PhaseTotal::typeName};

PhaseTotal::PhaseTotal(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root)
    : MassMolarProperties(std::move(defaults), id, store, parent, root),
      H_(0.0, "J/kmol"),
      Cp_(0.0, "J/(kmol*K)"),
      S_(0.0, "J/(kmol*K)"),
      vmol_(0.0, "m3/kmol"),
      rhomol_(0.0, "kmol/m3") {
  ORVAN_LOG(3, "Entered for " << id);
}

// Delegates to the main constructor with id 0 and no store, parent or root, so a copy is a
// detached phase; clone() relies on this.
PhaseTotal::PhaseTotal(const PhaseTotal& other)
    : PhaseTotal(other.defaults(), 0, nullptr, nullptr, nullptr) {
  Object::operator=(other);
  addVariables();
}

// Moving goes through the copy constructor.
PhaseTotal::PhaseTotal(PhaseTotal&& other) : PhaseTotal(static_cast<const PhaseTotal&>(other)) {}

PhaseTotal& PhaseTotal::operator=(const PhaseTotal& other) {
  Object::operator=(other);
  return *this;
}

PhaseTotal::~PhaseTotal() = default;

std::unique_ptr<Node> PhaseTotal::clone() const { return std::make_unique<PhaseTotal>(*this); }

void PhaseTotal::initializeNonPersistents() { requireComponents(__PRETTY_FUNCTION__); }

Phase::Mass& PhaseTotal::operator=(const Phase::Mass& other) {
  Object::operator=(other);
  return *this;
}

Phase::Mass& PhaseTotal::operator=(Phase::Mass&& other) {
  Object::operator=(static_cast<const Object&>(other));
  return *this;
}

const Value& PhaseTotal::calculate_rho(const Value& P, const Value& T) const {
  ORVAN_LOG(3, "Entered");
  const StreamInterface& s = stream(__PRETTY_FUNCTION__);
  vmol_.clear();
  for (Phase::Mass* phase : s.phases()) {
    const auto* p = my_cast<const Phase::MassMolarProperties*>(phase, __PRETTY_FUNCTION__);
    const Value& beta = s.phase_fraction(phase);
    // An absent phase is skipped before its density is asked for, so it cannot spoil the sum with
    // a meaningless division.
    if (beta.toDouble() > 0.0) vmol_ += beta / p->calculate_rho(P, T);
  }
  // No phase present: there is no volume to invert, and an infinite density is no answer.
  if (!(vmol_.toDouble() > 0.0))
    throw ErrorRunTime(__PRETTY_FUNCTION__, "no phase with a positive fraction and volume");
  rhomol_ = One / vmol_;
  return rhomol_;
}

// Sums beta*H using the H member each phase already holds; nothing is recalculated at the given T,
// which is only logged. The phases must therefore be up to date before this call. With no positive
// fraction the result stays zero, unlike calculate_rho, which throws.
const Value& PhaseTotal::calculate_H(const Value&, const Value& T) const {
  ORVAN_LOG(3, "Entered for " << tag() << " with T = " << printed(T));
  const StreamInterface& s = stream(__PRETTY_FUNCTION__);
  H_.clear();
  for (Phase::Mass* phase : s.phases()) {
    const auto* p = my_cast<const Phase::MassMolarProperties*>(phase, __PRETTY_FUNCTION__);
    const std::string& name = Orvan::Utility::to_string(p->phaseType());
    ORVAN_LOG(4, "h[" << name << "] = " << p->H.value().printFull());
    const Value& beta = s.phase_fraction(phase);
    if (beta.toDouble() > 0.0) {
      H_ += beta * p->H;
      ORVAN_LOG(4, name << " fraction = " << printed(beta) << " H = " << printed(p->H));
    }
  }
  ORVAN_LOG(4, "H = " << H_.value().printFull());
  // The reference is to a member that the next call clears and refills, so a caller needing the
  // old number must copy it first.
  return H_;
}

// Weights the stored Cp of the phases at fixed fractions: heat taken up by a shift of material
// between phases is not included.
const Value& PhaseTotal::calculate_Cp(const Value&, const Value&) const {
  ORVAN_LOG(3, "Entered");
  const StreamInterface& s = stream(__PRETTY_FUNCTION__);
  Cp_.clear();
  for (Phase::Mass* phase : s.phases()) {
    const auto* p = my_cast<const Phase::MassMolarProperties*>(phase, __PRETTY_FUNCTION__);
    const Value& beta = s.phase_fraction(phase);
    if (beta.toDouble() > 0.0) Cp_ += beta * p->Cp;
  }
  return Cp_;
}

const Value& PhaseTotal::calculate_S(const Value&, const Value&) const {
  ORVAN_LOG(3, "Entered");
  const StreamInterface& s = stream(__PRETTY_FUNCTION__);
  S_.clear();
  for (Phase::Mass* phase : s.phases()) {
    const auto* p = my_cast<const Phase::MassMolarProperties*>(phase, __PRETTY_FUNCTION__);
    const Value& beta = s.phase_fraction(phase);
    if (beta.toDouble() > 0.0) {
      ORVAN_LOG(4, "Now adding entropy for phase "
                       << my_cast<const Model*>(phase, __PRETTY_FUNCTION__)->fullTag());
      // Only the entropies the phases hold are added; this sum contributes no mixing term of its
      // own.
      S_ += beta * p->S;
    }
  }
  ORVAN_LOG(3, "Done with S_ = " << printed(S_));
  return S_;
}

// The static is built on the first call and returned by reference, so all total phases share the
// one object.
const Value& PhaseTotal::calculate_P(const Value&, const Value&) const {
  static const Value pressure(1e10, "Pa");
  return pressure;
}

Value PhaseTotal::mu(const Value&, const Value&) const {
  static const Value viscosity(1e10, "Pa*s");
  return viscosity;
}

Value PhaseTotal::kappa(const Value&, const Value&) const {
  static const Value conductivity(1e10, "W/(m*K)");
  return conductivity;
}

Value PhaseTotal::sigma(const Value&, const Value&) const {
  static const Value tension(0.0, "N/m");
  return tension;
}

// One for every index, so its logarithm is zero.
const Value& PhaseTotal::fugacity(int) const { return One; }
