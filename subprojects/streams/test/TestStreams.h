#pragma once
// Concrete streams for the tests of the stream base, built by its construction contract:
//   OnePhaseStream - one model-bound phase that is at once "Tphase" and the phase list;
//   ListStream     - a "PhaseTotal" and any listed phases, whose flash answers each phase's
//                    own "fraction" and "x" (the phase split is set by the test);
// and two stand-in models that carry a density unknown like the equations of state and the
// IAPWS-95 model: their pressure is proportional to that unknown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/IapwsInterface.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/Total.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"

namespace teststreams {

// Tphase, phase_ and slot 0 of the phase list are one object, and phaseX_ points at its x, so a
// test that writes the phase's composition changes what the stream reads with no copying step.
class OnePhaseStream : public Stream, public Flash {
public:
  // Model is initialised here as well as Stream because it is a virtual base, which the most
  // derived class has to construct itself.
  OnePhaseStream(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root, const std::string& phaseType)
      : Model(defaults, id, store, parent, root), Stream(defaults, id, store, parent, root) {
    // The slot must exist before addPhase is given index 0.
    phases_.resize(1);
    Tphase = addPhase(phaseType, "Tphase", "Total phase", 0, store);
    phase_ = &Phase::Generic::require(Tphase, "OnePhaseStream");
    phaseX_ = &phase_->x;
    postconstruct_(static_cast<int>(id));
  }
  // The default id -1 becomes 4294967295 as uint32_t and is turned back to -1 for postconstruct_.
  // Store, parent and root are null, so the stream stands alone.
  OnePhaseStream(const std::string& tag, const std::string& phaseType, int id = -1)
      : OnePhaseStream(Orvan::Persistency::Defaults(tag, "test stream"), static_cast<uint32_t>(id),
                       nullptr, nullptr, nullptr, phaseType) {}

  const std::string& type() const override { return type_; }
  // These streams cannot be cloned: a caller gets null and has to cope with it.
  std::unique_ptr<Node> clone() const override { return nullptr; }
  Stream& operator=(const Stream& other) override {
    Object::operator=(other);
    return *this;
  }
  Stream& operator=(Stream&& other) override {
    // A named rvalue reference is an lvalue, so this selects no move assignment and acts as the
    // overload above.
    Object::operator=(other);
    return *this;
  }
  Orvan::Utility::MassBalanceMode representation() const override {
    return Orvan::Utility::MassBalanceMode::Nx;
  }
  ObjectiveNleAd* objectiveFunction() override { return this; }
  // Zero rows: the vector is left untouched, and no phase equilibrium enters the system.
  int calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) override { return 0; }
  void prepare_residuals() override {
    prepare_Flash_residuals();
    // The sum restarts at Zero because this runs before each evaluation of the residuals; without
    // the reset it would grow from call to call.
    sumx_ = Zero;
    for (const Quantity& x : phase_->x) sumx_ += x;
    phase_->prepare(T_);
  }

  Phase::Generic& phase() { return *phase_; }
  // Writable references to the flash's own unknowns, so a test can set a state directly without
  // running a flash.
  Value& flashT() { return T_; }
  Value& flashP() { return P_; }

  inline static const std::string type_ = "StreamTestOne";

private:
  Phase::Generic* phase_ = nullptr;
};

class ListStream : public Stream, public Flash {
public:
  ListStream(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root, const std::vector<std::string>& types)
      : Model(defaults, id, store, parent, root), Stream(defaults, id, store, parent, root) {
    phases_.resize(types.size());
    // The total phase takes an index outside the slots 0 to types.size() - 1, which belong to the
    // listed phases in the order of types: two types give "Phase0" in slot 0 and "Phase1" in slot
    // 1.
    Tphase = addPhase("PhaseTotal", "Tphase", "Total phase", 4294967295u, store);
    my_cast<Phase::Total*>(Tphase, "ListStream")->setStream(this);
    for (std::size_t k = 0; k < types.size(); ++k)
      addPhase(types[k], "Phase" + std::to_string(k), "test phase", static_cast<unsigned>(k),
               store);
    postconstruct_(static_cast<int>(id));
  }
  ListStream(const std::string& tag, const std::vector<std::string>& types, int id = -1)
      : ListStream(Orvan::Persistency::Defaults(tag, "test stream"), static_cast<uint32_t>(id),
                   nullptr, nullptr, nullptr, types) {}

  const std::string& type() const override { return type_; }
  std::unique_ptr<Node> clone() const override { return nullptr; }
  Stream& operator=(const Stream& other) override {
    Object::operator=(other);
    return *this;
  }
  Stream& operator=(Stream&& other) override {
    Object::operator=(other);
    return *this;
  }
  Orvan::Utility::MassBalanceMode representation() const override {
    return Orvan::Utility::MassBalanceMode::Nx;
  }
  ObjectiveNleAd* objectiveFunction() override { return this; }
  int calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) override { return 0; }
  void prepare_residuals() override {
    prepare_Flash_residuals();
    // Listed phases that are not Generic are passed over, as they have no model to prepare.
    for (Phase::Mass* phase : phases())
      if (auto* generic = dynamic_cast<Phase::Generic*>(phase)) generic->prepare(T_);
  }

  // Each phase's own split, as the test sets it.
  const Value& Fraction(Orvan::Utility::PhaseIndex index, bool) const override {
    // An index that is not listed reads as the fraction Zero. X and Sumx have no such fallback:
    // they need a listed phase that is a MassMolar.
    Phase::Mass* phase = listed(index);
    return phase ? static_cast<const Value&>(phase->fraction) : Zero;
  }
  Vector X(Orvan::Utility::PhaseIndex index) const override {
    return Vector(my_cast<Phase::MassMolar*>(listed(index), "ListStream::X")->x);
  }
  const Value& Sumx(Orvan::Utility::PhaseIndex index) const override {
    // All phases share this one buffer. If Sumx of one phase gives 1 and a call for another then
    // gives 0.5, the first reference also reads 0.5, so copy a sum that is to be kept.
    listSumx_ = Zero;
    for (const Quantity& x : my_cast<Phase::MassMolar*>(listed(index), "ListStream::Sumx")->x)
      listSumx_ += x;
    return listSumx_;
  }

  // Goes from phase index to slot through phasesmap; null where the stream holds no such phase.
  Phase::Mass* listed(Orvan::Utility::PhaseIndex index) const {
    const auto found = phasesmap.find(index);
    return found == phasesmap.end() ? nullptr : phases_[static_cast<std::size_t>(found->second)];
  }
  Value& flashT() { return T_; }
  Value& flashP() { return P_; }

  inline static const std::string type_ = "StreamTestList";

private:
  mutable Value listSumx_;
};

// A mass-balance-only stream: a "PhaseSimpleTotal" and no listed phases.
class MassOnlyStream : public Stream, public Flash {
public:
  explicit MassOnlyStream(const std::string& tag)
      : Model(Orvan::Persistency::Defaults(tag, "test stream"), 0xffffffffu, nullptr, nullptr,
              nullptr),
        Stream(Orvan::Persistency::Defaults(tag, "test stream"), 0xffffffffu, nullptr, nullptr,
               nullptr) {
    // phases_ is never sized here, so the total phase is the only one and the inherited
    // prepare_residuals is enough.
    Tphase = addPhase("PhaseSimpleTotal", "Tphase", "Total phase", 4294967295u, nullptr);
    my_cast<Phase::Total*>(Tphase, "MassOnlyStream")->setStream(this);
    postconstruct_(-1);
  }
  const std::string& type() const override { return type_; }
  std::unique_ptr<Node> clone() const override { return nullptr; }
  Stream& operator=(const Stream& other) override {
    Object::operator=(other);
    return *this;
  }
  Stream& operator=(Stream&& other) override {
    Object::operator=(other);
    return *this;
  }
  Orvan::Utility::MassBalanceMode representation() const override {
    return Orvan::Utility::MassBalanceMode::Mw;
  }
  ObjectiveNleAd* objectiveFunction() override { return this; }
  int calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) override { return 0; }

  inline static const std::string type_ = "StreamTestMassOnly";
};

// P = beta * 1e6 Pa; the start value is 0.9 P / 1e6. Vapour bound 0.7, liquid bound 0.3.
class FakeEos : public Phase::Ideal, public Phase::EosInterface {
public:
  static constexpr std::string_view phaseTypeName = "PhaseTestEos";
  FakeEos() {
    betavm_ = 0.7;
    betalm_ = 0.3;
    // A start below both bounds, which stays until estimate or a solver replaces it.
    beta_ = Value(0.25);
  }
  const Value& calculate_P_(const Value&, const Value&, const Vector&,
                            const Value&) const override {
    pressure_ = beta_ * Value(1e6, "Pa");
    return pressure_;
  }
  const Value& betac(const Value&) const override { return betac_; }
  void estimate(const Value& P, const Value&, const Vector&, Orvan::Utility::PhaseType) override {
    // Deliberately 10 % short of the root: at P = 5e5 Pa beta starts at 0.45, which calculate_P_
    // turns into 4.5e5 Pa, while the solution is 0.5.
    beta_ = 0.9 * P / Value(1e6, "Pa");
    ++estimates;
  }
  void precompute(const Value&, const Vector&) const override {}
  Value rho_(const Value&, const Value&) const override { return Value(0.0, "kmol/m3"); }
  // Returns the pressure stored by the last calculate_P_ whatever the arguments are, so that call
  // has to come first.
  Value eos(const Value&, const Value&, const Value&) const override { return pressure_; }
  Value deosdbeta(const Value&, const Value&, const Value&) const override { return pressure_; }
  Value deosdV(const Value&, const Value&, const Value&) const override { return Zero; }
  Value deosdT(const Value&, const Value&, const Value&) const override { return Zero; }
  Value Tcriticalmechanical(const Value&) const override { return T0; }
  void calculateResiduals(const Value&, const Value&, const Value&) const override {
    // Writes no residual; the count shows a test how often the model was asked.
    ++residualCalls;
  }
  void preparefugacity_eos(const Value&, const Value&, const Vector&, const Value&,
                           Orvan::Utility::PhaseType, std::vector<Value>&) const override {}
  Value helmholtz(const Value&, const Value&, const Value&) const override { return Zero; }
  Value helmholtzi(const Value&, const Value&, const Value&, int) const override { return Zero; }
  Value helmholtzT(const Value&, const Value&, const Value&) const override { return Zero; }
  Value helmholtzT2(const Value&, const Value&, const Value&) const override { return Zero; }

  int estimates = 0;
  // Mutable because calculateResiduals is const; estimate is not, so its counter needs no such
  // mark.
  mutable int residualCalls = 0;

private:
  mutable Value pressure_;
};

// P = delta * 1e5 Pa; the start value is 1.5.
class FakeIapws : public Phase::Ideal, public Phase::IapwsInterface {
public:
  static constexpr std::string_view phaseTypeName = "PhaseTestIapws";
  const Value& calculate_P_(const Value&, const Value&, const Vector&,
                            const Value&) const override {
    pressure_ = delta_ * Value(1e5, "Pa");
    return pressure_;
  }
  // The start ignores pressure and phase type: at 1e5 Pa the root is 1, so 1.5 begins at 1.5e5 Pa
  // and leaves the solver a step to make.
  void estimate(const Value&, const Value&, Orvan::Utility::PhaseType) override { delta_ = 1.5; }

private:
  mutable Value pressure_;
};

// Registers "PhaseTestEos<vapor|liquid>" and "PhaseTestIapws<vapor|liquid>" once.
void registerTestPhases();

}  // namespace teststreams
