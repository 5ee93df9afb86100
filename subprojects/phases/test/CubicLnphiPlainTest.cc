// The cubic equations' ln phi on plain numbers, which the phase split asks for at every trial
// root: after a precompute on plain inputs, lnphiPlain (the phase held at its raw pressure),
// lnphiPlainAt (held at the caller's pressure, as a vapour or a liquid) and lnphiAt give the
// numbers of the Value evaluation (the pressure at beta, the density, preparefugacity_eos) to
// the bit, write no member, and throw where it throws; after a precompute in Values, or for a
// form without the plain attraction factor, they leave the work to the Value evaluation. A
// probe after them puts every member back to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using namespace Phase::EosCubic;

// A form with the fugacities' working members in view.
template <class E>
struct Open : E {
  using E::f_;
  using E::lnphiBase_;

  // The bits of every member the fugacities read or write.
  std::vector<std::uint64_t> members() const {
    std::vector<const Value*> all = {&this->A_,     &this->B_,   &this->beta_,
                                     &this->Pcalc_, &lnphiBase_, &f_,
                                     &this->dAdT_,  &this->Pcm_, &this->dpdbeta_};
    for (const Value& v : this->amixi_) all.push_back(&v);
    std::vector<std::uint64_t> bits;
    for (const Value* v : all) bits.push_back(std::bit_cast<std::uint64_t>(v->toDouble()));
    bits.push_back(std::bit_cast<std::uint64_t>(this->pcalcBeta_));
    return bits;
  }

  // Every member a probe's guard keeps.
  std::vector<const Value*> kept() const {
    std::vector<const Value*> all = {
        &this->A_,    &this->dAdT_,  &this->d2AdT2_, &this->B_,       &lnphiBase_,  &f_,
        &this->beta_, &this->Pcalc_, &this->Pcm_,    &this->dpdbeta_, &this->betac_};
    for (const auto* v : {&this->sqrtai_, &this->dsqrtai_, &this->d2sqrtai_, &this->daidT_,
                          &this->d2aidT2_, &this->amixi_, &this->damixidT_, &this->d2amixidT2_})
      for (const Value& e : *v) all.push_back(&e);
    return all;
  }
};

// The members of a and b that differ in a bit of their number or dense slots, in holding a
// pair store, or in their unit.
template <class E>
int differences(const Open<E>& a, const Open<E>& b) {
  const std::vector<const Value*> p = a.kept(), q = b.kept();
  int n = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const Active &u = p[k]->value(), &v = q[k]->value();
    bool same = p[k]->packedUnit() == q[k]->packedUnit() && u.hasPairs() == v.hasPairs() &&
                std::bit_cast<std::uint64_t>(u.val()) == std::bit_cast<std::uint64_t>(v.val());
    for (int s = 0; s < BaseActive::denseSlots; ++s)
      same = same && std::bit_cast<std::uint64_t>(u.denseDerivatives()[s]) ==
                         std::bit_cast<std::uint64_t>(v.denseDerivatives()[s]);
    if (!same) ++n;
  }
  return n;
}

std::vector<Value> values(const std::vector<double>& x) {
  return std::vector<Value>(x.begin(), x.end());
}

// lnphiAt's evaluation in Values at P for a phase of that type: its precompute, the pressure
// at beta, the density, then preparefugacity_eos; the density returned.
double onValues(Phase::EosInterface& eos, double P, double T, const Vector& X, double beta,
                PhaseType type, std::vector<double>& lnphi) {
  const Value t(T, "K"), p(P, "Pa");
  const Phase::EosInterface::Untouched untouched(eos);
  eos.precompute(t, X);
  eos.beta_ = Value(beta);
  eos.Pcalc_ = eos.eos(t, eos.beta_, One);
  eos.pcalcBeta_ = beta;
  std::vector<Value> out(lnphi.size());
  const double rho = eos.rho_(eos.beta_, One).toDouble();
  eos.preparefugacity_eos(p, t, X, One, type, out);
  for (std::size_t i = 0; i < lnphi.size(); ++i) lnphi[i] = out[i].toDouble();
  return rho;
}

struct Case {
  const char* what;
  double P, T;  // Pa, K
  std::vector<double> x;
};

// Counts of the numbers compared and of those whose bits differ, of the calls that wrote a
// member, and of the calls that fell back.
struct Tally {
  int numbers = 0, differ = 0, wrote = 0, fellBack = 0;

  void compare(double rho, const std::vector<double>& lnphi, double rhoRef,
               const std::vector<double>& ref) {
    ++numbers;
    if (std::bit_cast<std::uint64_t>(rho) != std::bit_cast<std::uint64_t>(rhoRef)) ++differ;
    for (std::size_t i = 0; i < lnphi.size(); ++i) {
      ++numbers;
      if (std::bit_cast<std::uint64_t>(lnphi[i]) != std::bit_cast<std::uint64_t>(ref[i])) ++differ;
    }
  }
};

// Every stable root of each case at its P and T, and a reduced density a millionth short of
// v = b: the phase held at its raw pressure, at P as a vapour and as a liquid, and lnphiAt
// at P, each against the Value evaluation.
template <class E>
void compareAtRoots(const std::vector<Case>& cases, Tally& tally, int& roots) {
  Open<E> eos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Value> xv = values(c.x);
    const Vector X(xv);
    std::vector<double> betas = eos.stableRoots(c.P, c.T, X);
    roots += static_cast<int>(betas.size());
    betas.push_back(1.0 - 1e-6);
    const std::size_t n = c.x.size();
    for (const double beta : betas) {
      SCOPED_TRACE("beta " + std::to_string(beta));
      std::vector<double> lnphi(n, 0.0), ref(n, 0.0);
      const Value t(c.T, "K");
      eos.precompute(t, X);
      const double raw = eos.rawPressure(t, beta);
      double rho = 0.0;
      std::vector<std::uint64_t> before = eos.members();
      if (!eos.lnphiPlain(beta, lnphi, rho)) ++tally.fellBack;
      if (eos.members() != before) ++tally.wrote;
      tally.compare(rho, lnphi, onValues(eos, raw, c.T, X, beta, PhaseType::vapor, ref), ref);
      for (const PhaseType type : {PhaseType::vapor, PhaseType::liquid}) {
        eos.precompute(t, X);
        before = eos.members();
        if (!eos.lnphiPlainAt(c.P, type, beta, lnphi, rho)) ++tally.fellBack;
        if (eos.members() != before) ++tally.wrote;
        const double rhoRef = onValues(eos, c.P, c.T, X, beta, type, ref);
        tally.compare(rho, lnphi, rhoRef, ref);
        tally.compare(eos.lnphiAt(c.P, c.T, X, beta, lnphi, type), lnphi, rhoRef, ref);
      }
    }
  }
}

// The text of an Error from its start to the unit of B, without the trail of functions it
// passed; empty where it holds no such text.
std::string text(const std::string& message, const std::string& start) {
  const std::size_t from = message.find(start), to = message.find("m3/kmol", from);
  return from == std::string::npos || to == std::string::npos ? ""
                                                              : message.substr(from, to - from);
}

class CubicLnphiPlain : public testing::Test {
protected:
  void install() {
    orvantesting::ScopedComponents::install(
        {new purecomps::methane("methane"), new purecomps::ethane("ethane"),
         new purecomps::propane("propane"), new purecomps::CO2("CO2", true),
         new purecomps::N2("N2", true)});
  }
  orvantesting::ScopedComponents scoped_;
};

const std::vector<Case> fiveCases = {
    {"a methane-rich gas", 2e6, 250.0, {0.9, 0.05, 0.05, 0.0, 0.0}},
    {"a propane-rich liquid", 2e6, 200.0, {0.2, 0.1, 0.7, 0.0, 0.0}},
    {"the five at 200 K", 2e6, 200.0, {0.5, 0.1, 0.3, 0.05, 0.05}},
    {"a trace of N2 in CO2", 5e6, 260.0, {0.0, 0.0, 0.0, 1.0 - 1e-10, 1e-10}},
    {"a trace of propane in methane", 1e5, 120.0, {1.0 - 1e-12, 0.0, 1e-12, 0.0, 0.0}},
    {"cold propane at 1 bar", 1e5, 150.0, {0.0, 0.0, 1.0, 0.0, 0.0}},
};

TEST_F(CubicLnphiPlain, EqualsTheValueEvaluationBitForBit) {
  install();
  Tally tally;
  int roots = 0;
  compareAtRoots<PengRobinson>(fiveCases, tally, roots);
  compareAtRoots<KwongRedlichSoave>(fiveCases, tally, roots);
  // One root in each of the first four cases (the propane-rich and the CO2 ones liquids), a gas
  // and a liquid root in the cold methane and propane, in either form; one more density each;
  // five comparisons of six numbers at each.
  EXPECT_EQ(roots, 2 * 8);
  EXPECT_EQ(tally.numbers, (roots + 2 * 6) * 5 * 6);
  EXPECT_EQ(tally.differ, 0);
  EXPECT_EQ(tally.wrote, 0);
  EXPECT_EQ(tally.fellBack, 0);
}

// The 18-component Soave-Redlich-Kwong equation behind the GERG-2004 phase, on a natural gas
// with traces of water and helium and on its condensate.
TEST_F(CubicLnphiPlain, EqualsTheValueEvaluationForTheEighteenComponents) {
  orvantesting::ScopedComponents::install(testmodels::gergComponents());
  std::vector<double> gas(18, 0.0), condensate(18, 0.0);
  for (const auto& [i, v] :
       {std::pair{0, 0.85}, {1, 0.05}, {2, 0.05}, {3, 0.05 - 2e-6}, {15, 1e-6}, {16, 1e-6}})
    gas[static_cast<std::size_t>(i)] = v;
  for (const auto& [i, v] : {std::pair{0, 0.3}, {4, 0.3}, {5, 0.2}, {9, 0.2}})
    condensate[static_cast<std::size_t>(i)] = v;
  const std::vector<Case> cases = {{"natural gas", 5e6, 250.0, gas},
                                   {"condensate", 5e6, 300.0, condensate}};
  Tally tally;
  int roots = 0;
  compareAtRoots<KwongRedlichSoave>(cases, tally, roots);
  EXPECT_EQ(roots, 2);
  EXPECT_EQ(tally.numbers, (roots + 2) * 5 * 19);
  EXPECT_EQ(tally.differ, 0);
  EXPECT_EQ(tally.wrote, 0);
  EXPECT_EQ(tally.fellBack, 0);
}

// After a precompute and fugacities on plain numbers, the probes at another state and a
// caller's own scan there with T a direction of its own, under the guard: every member put
// back to the bit, derivative slots, pair stores and units included, as a twin's that saw none.
template <class E>
void probeAndCompare(int& members, int& differ) {
  const std::vector<Value> xv = values({0.5, 0.1, 0.3, 0.05, 0.05}),
                           pv = values({0.9, 0.05, 0.05, 0.0, 0.0});
  const Vector X(xv), PX(pv);
  Open<E> probed, twin;
  for (Open<E>* e : {&probed, &twin}) {
    const Value T(200.0, "K");
    e->precompute(T, X);
    e->beta_ = Value(0.3);
    std::vector<Value> lnphi(5);
    e->preparefugacity_eos(Value(2e6, "Pa"), T, X, One, PhaseType::liquid, lnphi);
  }
  std::vector<double> lnphi(5);
  probed.lnphiAt(5e6, 300.0, PX, 0.05, lnphi, PhaseType::vapor);
  probed.stableRoots(5e6, 300.0, PX);
  BaseActive::rollContext(1);
  Value t(300.0, "K");
  t.value_rw().setActive(0);
  {
    const Phase::EosInterface::Untouched untouched(probed);
    probed.precompute(t, PX);
    probed.beta_ = Value(0.05);
    std::vector<Value> out(5);
    probed.preparefugacity_eos(Value(5e6, "Pa"), t, PX, One, PhaseType::vapor, out);
    EXPECT_NE(probed.A_.value().der(0), 0.0);
  }
  t.value_rw().setInactive(0);
  BaseActive::unRollContext();
  members += static_cast<int>(probed.kept().size());
  differ += differences(probed, twin);
}

TEST_F(CubicLnphiPlain, ProbesPutEveryPlainMemberBackToTheBit) {
  install();
  int members = 0, differ = 0;
  probeAndCompare<PengRobinson>(members, differ);
  probeAndCompare<KwongRedlichSoave>(members, differ);
  EXPECT_EQ(members, 2 * (11 + 8 * 5));
  EXPECT_EQ(differ, 0);
}

// At v = b the pressure has no value, at beta = 0 no ln phi: the same Error as the Value
// evaluation's, and the caller's vector as it was.
TEST_F(CubicLnphiPlain, ThrowsWhereTheValueEvaluationThrows) {
  install();
  const std::vector<double> x = {0.5, 0.1, 0.3, 0.05, 0.05};
  const std::vector<Value> xv = values(x);
  const Vector X(xv);
  PengRobinson eos;
  struct Expected {
    double beta;
    const char* message;
  };
  for (const Expected& e : {Expected{1.0, "the pressure is not finite at beta = 1"},
                            Expected{0.0, "ln(fugacity coefficient) of methane is not finite"}}) {
    SCOPED_TRACE(e.message);
    std::vector<double> lnphi(5, 7.0), ref(5, 7.0);
    double rho = 0.0;
    const std::string plain = errorOf([&] {
      eos.precompute(Value(200.0, "K"), X);
      eos.lnphiPlainAt(2e6, PhaseType::liquid, e.beta, lnphi, rho);
    });
    const std::string generic =
        errorOf([&] { onValues(eos, 2e6, 200.0, X, e.beta, PhaseType::liquid, ref); });
    EXPECT_NE(text(plain, e.message), "") << plain;
    EXPECT_EQ(text(plain, e.message), text(generic, e.message)) << generic;
    EXPECT_EQ(lnphi, std::vector<double>(5, 7.0));
  }
}

// A precompute with T a direction of its own, and Van der Waals (no plain attraction factor):
// false, with the vector untouched, and lnphiAt's numbers still the Value evaluation's.
TEST_F(CubicLnphiPlain, LeavesTheWorkToTheValueEvaluationWhereItHasNoPlainForm) {
  install();
  const std::vector<double> x = {0.9, 0.05, 0.05, 0.0, 0.0};
  const std::vector<Value> xv = values(x);
  const Vector X(xv);
  std::vector<double> lnphi(5, 7.0), ref(5, 0.0);
  double rho = 0.0;
  PengRobinson pr;
  BaseActive::rollContext(1);
  Value t(250.0, "K");
  t.value_rw().setActive(0);
  pr.precompute(t, X);
  EXPECT_FALSE(pr.lnphiPlain(0.05, lnphi, rho));
  EXPECT_FALSE(pr.lnphiPlainAt(2e6, PhaseType::vapor, 0.05, lnphi, rho));
  t.value_rw().setInactive(0);
  BaseActive::unRollContext();
  VanDerWaals vdw;
  vdw.precompute(Value(250.0, "K"), X);
  EXPECT_FALSE(vdw.lnphiPlain(0.05, lnphi, rho));
  EXPECT_EQ(lnphi, std::vector<double>(5, 7.0));
  const double rhoRef = onValues(vdw, 2e6, 250.0, X, 0.05, PhaseType::vapor, ref);
  EXPECT_EQ(vdw.lnphiAt(2e6, 250.0, X, 0.05, lnphi), rhoRef);
  EXPECT_EQ(lnphi, ref);
}

}  // namespace
