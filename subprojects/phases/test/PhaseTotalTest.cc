// The total phase: properties combined from the stream's phases by their phase fractions,
// the fixed answers, copies, and the refusal to combine without a stream.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "ModelFluids.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/phases/StreamInterface.h"
#include "orvan/utility/Error.h"

namespace {

using Orvan::Utility::PhaseType;
using IdealPhase = PhaseGeneric<Phase::Ideal>;

// A stream of given phases and fractions.
class FakeStream : public StreamInterface {
public:
  const std::vector<Phase::Mass*>& phases() const override { return phases_; }
  // Throws std::out_of_range for a phase that was not added. The returned reference points into
  // the map, whose elements do not move when further phases are added.
  const Value& phase_fraction(Phase::Mass* phase) const override { return fractions_.at(phase); }
  // Keeps the bare pointer, so the caller must keep the phase alive. Adding the same phase twice
  // would list it twice but keep its first fraction, since emplace does not overwrite.
  void add(Phase::Mass* phase, double fraction) {
    phases_.push_back(phase);
    fractions_.emplace(phase, Value(fraction));
  }

private:
  std::vector<Phase::Mass*> phases_;
  std::map<Phase::Mass*, Value> fractions_;
};

// Holds a vapour, a liquid and a total phase plus an empty stream. Each test adds the phases it
// needs and links the stream itself, so the total phase starts unlinked.
class TotalPhase : public testmodels::WithFluids {
protected:
  void SetUp() override {
    // The base fixture runs first so that its fluids are in place when the phases are built.
    WithFluids::SetUp();
    vapour = std::make_unique<IdealPhase>(Orvan::Persistency::Defaults("Vphase")("typeP", "vapor"),
                                          0, nullptr, nullptr, nullptr);
    liquid = std::make_unique<IdealPhase>(Orvan::Persistency::Defaults("Lphase")("typeP", "liquid"),
                                          0, nullptr, nullptr, nullptr);
    total = std::make_unique<PhaseTotal>(Orvan::Persistency::Defaults("Tphase"), 0, nullptr,
                                         nullptr, nullptr);
    // H, S and Cp are set by hand, with the liquid at three times the vapour, so that weighted
    // results are round numbers and reveal a swapped or missing phase.
    vapour->H = Value(1000, "J/kmol");
    liquid->H = Value(3000, "J/kmol");
    vapour->S = Value(10, "J/kmol/K");
    liquid->S = Value(30, "J/kmol/K");
    vapour->Cp = Value(100, "J/kmol/K");
    liquid->Cp = Value(300, "J/kmol/K");
  }

  const Value T{330, "K"};
  const Value P{1e5, "Pa"};
  std::unique_ptr<IdealPhase> vapour, liquid;
  std::unique_ptr<PhaseTotal> total;
  FakeStream stream;
};

TEST_F(TotalPhase, SinglePhaseStreamTakesThePhasesValues) {
  stream.add(vapour.get(), 1.0);
  total->setStream(&stream);
  EXPECT_EQ(total->my_stream(), &stream);
  // Density is asked from the phase's model, whereas H, S and Cp below are the hand-set members,
  // which no model calculation has touched.
  EXPECT_NEAR(total->calculate_rho(P, T).toDouble(), vapour->calculate_rho(P, T).toDouble(), 1e-15);
  EXPECT_DOUBLE_EQ(total->calculate_H(P, T).toDouble(), 1000);
  EXPECT_DOUBLE_EQ(total->calculate_S(P, T).toDouble(), 10);
  EXPECT_DOUBLE_EQ(total->calculate_Cp(P, T).toDouble(), 100);
}

// Molar volumes add; stored enthalpies, entropies and heat capacities are weighted; a
// phase with zero or negative fraction is skipped.
TEST_F(TotalPhase, PhasesCombineByTheirFractions) {
  auto absent = std::make_unique<IdealPhase>(Orvan::Persistency::Defaults("L2"), 0, nullptr,
                                             nullptr, nullptr);
  absent->H = Value(1e9, "J/kmol");
  absent->x[0] = Value(0);
  absent->x[1] = Value(0);  // would make its density an error, were it asked
  stream.add(vapour.get(), 0.5);
  stream.add(liquid.get(), 0.5);
  stream.add(absent.get(), 0.0);
  total->setStream(&stream);
  const double rhoV = vapour->calculate_rho(P, T).toDouble();
  const double rhoL = liquid->calculate_rho(P, T).toDouble();
  const Value& rho = total->calculate_rho(P, T);
  // Volumes are averaged, not densities. With densities of 0.04 and 20, the sum 12.5 + 0.025 gives
  // about 0.0798, close to twice the vapour density and far from the mean of 10.02.
  EXPECT_NEAR(rho.toDouble(), 1 / (0.5 / rhoV + 0.5 / rhoL), 1e-12);
  EXPECT_EQ(rho.unit(), Value(1, "kmol/m3").unit());
  // 0.5 * 1000 + 0.5 * 3000 = 2000; S and Cp follow the same weighting.
  EXPECT_DOUBLE_EQ(total->calculate_H(P, T).toDouble(), 2000);
  EXPECT_DOUBLE_EQ(total->calculate_S(P, T).toDouble(), 20);
  EXPECT_DOUBLE_EQ(total->calculate_Cp(P, T).toDouble(), 200);
}

TEST_F(TotalPhase, FixedAnswers) {
  EXPECT_DOUBLE_EQ(total->mu(P, T).toDouble(), 1e10);
  EXPECT_DOUBLE_EQ(total->kappa(P, T).toDouble(), 1e10);
  EXPECT_DOUBLE_EQ(total->sigma(P, T).toDouble(), 0);
  EXPECT_DOUBLE_EQ(total->calculate_P(Value(1, "kmol/m3"), T).toDouble(), 1e10);
  // Compares addresses: different arguments yield the same object, so the answer is a shared
  // constant and not a result computed per call.
  EXPECT_EQ(&total->calculate_P(Value(1, "kmol/m3"), T),
            &total->calculate_P(Value(2, "kmol/m3"), P));
  // The entry is the global One itself, returned by reference, and needs no preparefugacity call
  // beforehand.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(&total->fugacity(i), &One);
  EXPECT_EQ(total->type(), "PhaseTotal");
}

// Without a stream there are no phases to combine: an Error, not a null dereference.
TEST_F(TotalPhase, WithoutAStreamTheCombiningOperationsRefuse) {
  EXPECT_EQ(total->my_stream(), nullptr);
  EXPECT_THROW(total->calculate_rho(P, T), Error);
  EXPECT_THROW(total->calculate_H(P, T), Error);
  EXPECT_THROW(total->calculate_Cp(P, T), Error);
  // Caught by hand rather than with EXPECT_THROW because the text matters too: it must give the
  // cause and name the operation that refused.
  try {
    total->calculate_S(P, T);
    FAIL() << "no error";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("not linked to a stream"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("PhaseTotal::calculate_S"), std::string::npos) << e.message();
  }
}

TEST_F(TotalPhase, NothingPresentHasNoDensity) {
  stream.add(vapour.get(), 0.0);
  total->setStream(&stream);
  // The only phase has fraction zero and is skipped, so there is no volume to invert. This must
  // end in an Error instead of a division by zero.
  EXPECT_THROW(total->calculate_rho(P, T), Error);
}

// A phase of the stream without properties cannot be combined.
TEST_F(TotalPhase, PhaseWithoutPropertiesIsRefused) {
  // PhaseSimple is a Phase::Mass and therefore fits into a stream's list, but it offers no density
  // or enthalpy to combine.
  PhaseSimple simple(Orvan::Persistency::Defaults("S"), 0, nullptr, nullptr, nullptr);
  stream.add(&simple, 1.0);
  total->setStream(&stream);
  EXPECT_THROW(total->calculate_rho(P, T), Error);
  EXPECT_THROW(total->calculate_H(P, T), Error);
}

TEST_F(TotalPhase, CopiesHaveNoStream) {
  // The stream has no phases here; linking it is enough, since only the pointer is tested.
  total->setStream(&stream);
  total->ndot = Value(7, "kmol/s");
  std::unique_ptr<Node> node = total->clone();
  auto& copy = dynamic_cast<PhaseTotal&>(*node);
  EXPECT_EQ(copy.tag(), "Tphase");
  EXPECT_EQ(copy.id(), 0u);
  EXPECT_EQ(copy.my_stream(), nullptr);
  EXPECT_DOUBLE_EQ(copy.ndot.toDouble(), 7);
  // Units keep growable lists of total phases.
  std::vector<PhaseTotal> list;
  // push_back goes through the copy constructor, so this covers a second way of copying besides
  // clone. Here too the flow is kept and the stream link is not.
  list.push_back(*total);
  list.push_back(*total);
  EXPECT_DOUBLE_EQ(list[1].ndot.toDouble(), 7);
  EXPECT_EQ(list[1].my_stream(), nullptr);
}

TEST_F(TotalPhase, InitializeNonPersistentsNeedsComponents) {
  EXPECT_NO_THROW(total->initializeNonPersistents());
  // The same object succeeded just before, so the component list is examined on the call and not
  // remembered from construction.
  components.clear();
  EXPECT_THROW(total->initializeNonPersistents(), Error);
}

}  // namespace
