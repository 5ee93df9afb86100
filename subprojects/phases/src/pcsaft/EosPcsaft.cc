/*
 * Evaluates the PC-SAFT equation of state of a mixture: pressure, its slope in the packing
 * fraction, and fugacity coefficients. precompute turns temperature and composition into
 * density-free sums; pressure then evaluates them at a packing fraction, and preparefugacity_eos
 * builds the fugacities on that pressure. The results pass between these steps in members that
 * even const methods write, so an object holds one state at a time and the order of calls matters.
 * The same formulas exist twice, on active numbers with derivatives and on plain doubles for root
 * scans and trial phases, and the two sets have to change together.
 */
#include "orvan/phases/EosPcsaft.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::PhaseType;

namespace Phase {

double pow_dd(const double* base, const double* exponent) { return std::pow(*base, *exponent); }

// Only the base carries derivatives here; the exponent is a plain constant.
GenericActive<double> pow_dd(const GenericActive<double>* base, const double* exponent) {
  return pow(*base, *exponent);
}

namespace {

using Active = GenericActive<double>;

// The universal constants of the dispersion term, n = 0..6, columns 0, 1, 2.
constexpr double tableA[7][3] = {{0.91056314451539, -0.3084016918272, -0.09061483509767},
                                 {0.63612814494991, 0.18605311591713, 0.4527842806392},
                                 {2.68613478913903, -2.50300472586548, 0.59627007280101},
                                 {-26.5473624914884, 21.4197936296668, -1.72418291311787},
                                 {97.7592087835073, -65.2558853303492, -4.13021125311661},
                                 {-159.5915408656, 83.3186804808856, 13.7766318697211},
                                 {91.2977740839123, -33.7469229297323, -8.67284703679646}};
// Laid out as tableA: row k goes with eta^k, and Qpertpar_ combines the columns as col0 + f1 col1
// + f2 col2, with f1 = 1 - 1/mbar and f2 = f1 (1 - 2/mbar). At mbar = 1 both factors vanish and
// column 0 remains; at mbar = 2 they are 0.5 and 0.
constexpr double tableB[7][3] = {{0.72409469413165, -0.5755498075345, 0.09768831158356},
                                 {2.2382791860938, 0.69950955214436, -0.255757498161},
                                 {-4.0025849484634195, 3.8925673389530697, -9.155856152973211},
                                 {-21.00357681484648, -17.21547164777212, 20.64207597439724},
                                 {26.8556413626615, 192.6722644652495, -38.80443005206285},
                                 {206.5513384066188, -161.8264616487648, 93.6267740770146},
                                 {-355.60235612207947, -165.2076934555607, -29.66690558514725}};

// Named objects, because pow_dd takes its exponent by address.
constexpr double three = 3.0, half = 0.5;

// A result that is not finite is no result: the solver that tried the point rejects it.
void requireFinite(const Active& v, const char* function, const char* what, double eta) {
  // The test looks at the value alone, not at the derivatives it carries.
  if (std::isfinite(v.val())) [[likely]]
    return;
  std::ostringstream text;
  text << what << " is not finite at packing fraction " << eta;
  throw ErrorRunTime(function, text.str());
}

}  // namespace

// Zeroes the scalar state. The sums that pressure() divides by and multiplies with come from
// precompute, which has to run first.
EosPcsaft::EosPcsaft() {
  temperature = 0.0;
  packing = 0.0;
  dispersionSum1 = 0.0;
  dispersionSum2 = 0.0;
  pressureResult = 0.0;
  pressureDerivative = 0.0;
  residualHelmholtz = 0.0;
}

EosPcsaft::~EosPcsaft() = default;

// Critical packing fraction as a fit in the segment number m, which has to be positive for the
// logarithm. For m = 1 the power gives 0.1972, the second term takes off 0.0427 and the constant
// 0.0123, leaving about 0.142.
double EosPcsaft::etaCritical(double m) {
  return std::pow(10.0, -0.240371 * std::log10(m) - 0.705191) -
         0.08333636 * std::pow(0.5119087, m) - 0.0123;
}

// Mean of the components' critical packing fractions weighted by mole fraction: fractions 0.25 and
// 0.75 with 0.14 and 0.10 give 0.035 + 0.075 = 0.11. It reads the fractions and etaCritical_ that
// precompute fills. The result is a reference to the member betac_, so the next call overwrites
// what an earlier caller still refers to.
const Value& EosPcsaft::betac(const Value& sumx) const {
  ORVAN_LOG(3, "Entered");
  betac_ = Zero;
  for (int i = 0; i < ncomp; ++i) {
    const double etac = etaCritical_[i];
    betac_ += Value(fractions[i], dimensionlessUnit) * etac;
  }
  betac_ /= sumx;
  ORVAN_LOG(3, "betac = " << printed(betac_));
  return betac_;
}

// Returns an empty string when the density in beta_ fits the phase label, otherwise a sentence
// with the reason. It forms the state and the pressure at beta_ anew, so it replaces the members
// left by an earlier evaluation, and an error from either step passes through. Mechanical
// stability is judged before the label.
std::string EosPcsaft::offBranch(const Value& T, const Vector& x, const Value& sumx,
                                 PhaseType type) const {
  precompute(T, x);
  pressure(beta_);
  const double beta = beta_.toDouble();
  std::ostringstream text;
  text << "PC-SAFT: the density of the " << Orvan::Utility::to_string(type)
       << " phase, packing fraction " << beta << " at " << T.toDouble() << " K, ";
  // A slope of exactly 0 is refused too. The slope is taken in packing fraction, which is
  // proportional to density at fixed temperature and composition, so its sign is that of dP/drho.
  if (!(pressureDerivative.val() > 0.0))
    return text.str() + "is mechanically unstable (dP/drho <= 0)";
  // Pseudo-critical temperature as the mole-fraction mean of the critical temperatures. It uses
  // the raw x, hence the division by sumx: x = 0.2 and 0.6 with Tc = 200 and 400 K give 280 / 0.8
  // = 350 K.
  double Tpc = 0.0;
  for (int i = 0; i < ncomp; ++i) Tpc += x[i].toDouble() * components[i]->Tc().toDouble();
  Tpc /= sumx.toDouble();
  // The fractions of precompute sum to 1.
  const double betac = this->betac(One).toDouble();
  // Below the pseudo-critical temperature the critical packing fraction separates the labels; a
  // density exactly on it passes for both.
  if (T.toDouble() < Tpc) {
    if (type == PhaseType::vapor && beta > betac)
      return text.str() + "is above the critical packing fraction: no vapour";
    if (type == PhaseType::liquid && beta < betac)
      return text.str() + "is below the critical packing fraction: no liquid";
  } else if (type == PhaseType::liquid && beta < 0.5 * betac) {
    // Above it either label may hold a lone root, but the label picks the caloric part (the
    // ideal liquid's or the ideal gas's): a root at a gas's density (below half the critical
    // packing fraction, well away from the near-critical liquids of a split) is no liquid.
    return text.str() + "is a gas's density above the pseudo-critical temperature: no liquid";
  }
  return {};
}

// Starting density for a search, chosen by the label alone: nearly empty for vapour, densely
// packed for any other type. Temperature, pressure and composition are not read.
void EosPcsaft::estimate(const Value&, const Value&, const Vector&, PhaseType type) try {
  ORVAN_LOG(3, "Entered");
  beta_ = type == PhaseType::vapor ? Value(1e-5) : Value(0.5);
} catch (Error& e) {
  // The handlers of this form hand the function's signature to the error and rethrow the same
  // object, so its dynamic type survives.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Forms what depends on temperature, composition and parameters but not on density. pressure,
// density, setbeta and the plain-number functions read these members without checking that they
// belong to the caller's state, so this has to run first. A repeated state with unchanged
// parameters returns early and keeps the sums.
void EosPcsaft::precompute(const Value& T, const Vector& x) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered with T = " << printed(T) << " ncomp = " << ncomp);
  if (ncomp != NCOMPONENTS)
    throw ErrorRunTime(function, "the PC-SAFT parameter store does not hold " +
                                     std::to_string(NCOMPONENTS) + " components");
  // parame holds three columns of length NC: m, sigma and epsilon/k. The first two have to be
  // positive, since later steps divide by mbar and by sums of diameters and take the logarithm of
  // m. An epsilon of 0 is accepted: the component then adds nothing to the dispersion sums.
  for (int i = 0; i < ncomp; ++i) {
    // NaN fails every comparison, so unset parameters are refused as well.
    if (!(parame[i] > 0.0) || !(parame[i + NC] > 0.0) || !(parame[i + 2 * NC] >= 0.0)) {
      std::ostringstream text;
      text << "component " << i << " has no valid PC-SAFT parameters (m = " << parame[i]
           << ", sigma = " << parame[i + NC] << ", epsilon/k = " << parame[i + 2 * NC] << ")";
      throw ErrorRunTime(function, text.str());
    }
  }
  // Cleared even when the sums are reused below, because beta_ may have moved since the last
  // pressure; preparefugacity_eos then evaluates the pressure again.
  pressureAtState_ = false;
  // Both tests are needed: a changed kij at the same temperature and composition still forces a
  // new pass.
  if (formedFrom_.matches(T, x, ncomp) && pairsCurrent_()) {
    for (int i = 0; i < ncomp; ++i) ORVAN_LOG(4, "x[" << i << "] = " << fractions[i].val());
    return;
  }
  // A state formed in part is formed from nothing the record could name.
  formedFrom_.forget();
  temperature = T.value();
  // The fractions of the mixture: a two-phase flash hands its phases compositions that sum
  // to 1 only at its solution (and a phase absent from the split never does), and the
  // density, pressure and ln phi of a mixture do not change with the amount passed.
  Active total = x[0].value() * 0.0;
  for (int i = 0; i < ncomp; ++i) total += x[i].value();
  // Amounts 0.3 and 0.1 become fractions 0.75 and 0.25. With a total of 0 there is nothing to
  // divide by, and the entries go through as they are.
  const bool normalise = total.val() > 0.0;
  for (int i = 0; i < ncomp; ++i) {
    fractions[i] = normalise ? x[i].value() / total : x[i].value();
    ORVAN_LOG(4, "x[" << i << "] = " << fractions[i].val());
  }
  Qpertpar_();
  // Noted last: had Qpertpar_ thrown, the record would stay forgotten and the next call would form
  // the state afresh.
  formedFrom_.note(T, x, ncomp);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Compares the parameters in use with the copy formPairs_ left, entry by entry and exactly, so the
// smallest edit makes the pair tables stale. A different component count fails at once. pairsFrom_
// holds the three columns of parame, then kij from offset 3 NC.
bool EosPcsaft::pairsCurrent_() const {
  const int n = ncomp;
  bool same = pairsCount_ == n;
  for (int i = 0; i < n && same; ++i)
    for (int c = 0; c < 3; ++c) same = same && pairsFrom_[i + NC * c] == parame[i + NC * c];
  // One counter walks the n by n block column by column: with n = 3, k = 5 gives i = 2, j = 1. The
  // stride in memory stays NC, not n.
  for (int k = 0; k < n * n && same; ++k) {
    const int i = k % n, j = k / n;
    same = pairsFrom_[3 * NC + i + NC * j] == kij[i + NC * j];
  }
  return same;
}

// There is one kept_ slot, so a second call replaces the state saved by the first.
void EosPcsaft::keepState_() {
  EosInterface::keepState_();
  carryState_(true);
}

// The pair tables and segment numbers are not put back, so the parameters and the component count
// have to be those of the matching keepState_ call.
void EosPcsaft::putBackState_() {
  EosInterface::putBackState_();
  carryState_(false);
}

// One list serves saving and restoring, so the two directions cover the same members. A new member
// that depends on the state and is read by the pressure or fugacity steps has to be added here and
// to Kept, or a restored object would mix two states.
void EosPcsaft::carryState_(bool keep) {
  const auto carry = [keep](Active& member, Active& kept) {
    if (keep)
      kept = member;
    else
      member = kept;
  };
  Kept& k = kept_;
  const int n = ncomp;
  carry(temperature, k.temperature);
  carry(packing, k.packing);
  carry(dispersionSum1, k.dispersionSum1);
  carry(dispersionSum2, k.dispersionSum2);
  carry(pressureResult, k.pressureResult);
  carry(pressureDerivative, k.pressureDerivative);
  carry(residualHelmholtz, k.residualHelmholtz);
  // Of the two pair arrays the diagonals are enough, as Qpertpar_ and Qp_eos__ form no other
  // entries.
  for (int i = 0; i < n; ++i) {
    carry(fractions[i], k.fractions[i]);
    carry(diameters[i], k.diameters[i]);
    carry(fugacityCoefficients[i], k.fugacityCoefficients[i]);
    carry(diameterRatio[i + NC * i], k.diameterRatio[i + NC * i]);
    carry(contactRdf[i + NC * i], k.contactRdf[i + NC * i]);
  }
  for (int c = 0; c < 7; ++c) {
    carry(coefA[c], k.coefA[c]);
    carry(coefB[c], k.coefB[c]);
    for (int i = 0; i < n; ++i) {
      carry(coefADx[i + NC * c], k.coefADx[i + NC * c]);
      carry(coefBDx[i + NC * c], k.coefBDx[i + NC * c]);
    }
  }
  for (int c = 0; c < 4; ++c) carry(zetaPerRho[c], k.zetaPerRho[c]);
  // The flag travels with the numbers: after a restore preparefugacity_eos can reuse the restored
  // pressure if it was valid when saved.
  if (keep)
    k.pressureAtState = pressureAtState_;
  else
    pressureAtState_ = k.pressureAtState;
}

// Packing fraction to molar density. Dividing by zetaPerRho[3] gives molecules per cubic angstrom,
// 1e-30 turns that into per cubic metre, and the last two divisors into kmol: 0.01 per cubic
// angstrom is 1e28 per m3, or about 16.6 kmol/m3.
Value EosPcsaft::rho_(const Value& beta, const Value&) const {
  static const FixedUnit density("kmol/m3");  // looked up once
  return density(beta.value() / zetaPerRho[3] / 1e-30 / avogadro / 1000.0);
}

// Temperature and composition are those of the last precompute; the first and third arguments are
// not read.
Value EosPcsaft::eos(const Value&, const Value& beta, const Value&) const { return pressure(beta); }

// Returns the slope left by the last pressure evaluation and ignores its arguments, so eos or
// pressure has to run at the same density first. It is the slope of the raw pressure, before
// Ppositive.
Value EosPcsaft::deosdbeta(const Value&, const Value&, const Value&) const {
  static const FixedUnit pascal("Pa");  // looked up once
  return pascal(pressureDerivative);
}

namespace {
// Takes the caller's signature so that the error names the method that was asked for. Being
// noreturn, it lets those methods end without a return statement.
[[noreturn]] void notPrepared(const char* function) {
  throw ErrorRunTime(function, "not available for the PC-SAFT equation of state");
}
}  // namespace

Value EosPcsaft::deosdV(const Value&, const Value&, const Value&) const {
  notPrepared(__PRETTY_FUNCTION__);
}
Value EosPcsaft::deosdT(const Value&, const Value&, const Value&) const {
  notPrepared(__PRETTY_FUNCTION__);
}
Value EosPcsaft::Tcriticalmechanical(const Value&) const { notPrepared(__PRETTY_FUNCTION__); }
Value EosPcsaft::helmholtz(const Value&, const Value&, const Value&) const {
  notPrepared(__PRETTY_FUNCTION__);
}
Value EosPcsaft::helmholtzi(const Value&, const Value&, const Value&, int) const {
  notPrepared(__PRETTY_FUNCTION__);
}
Value EosPcsaft::helmholtzT(const Value&, const Value&, const Value&) const {
  notPrepared(__PRETTY_FUNCTION__);
}
Value EosPcsaft::helmholtzT2(const Value&, const Value&, const Value&) const {
  notPrepared(__PRETTY_FUNCTION__);
}

// Fills the first ncomp entries of lnphi from the state in the members; the temperature, pressure
// and composition arguments are not read. The order is fixed: Qp_eos__, run by pressure, leaves
// the contact values and the pressure, Qf_eos__ turns the contact values into the residual
// Helmholtz energy, and Qphieos_ needs all three.
void EosPcsaft::preparefugacity_eos(const Value&, const Value&, const Vector&, const Value&,
                                    PhaseType, std::vector<Value>& lnphi) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  if (NCOMPONENTS != ncomp || lnphi.size() < static_cast<std::size_t>(ncomp))
    throw ErrorRunTime(function, "the component list changed after the PC-SAFT phase was built");
  // A pressure formed since the last precompute is reused, and the fugacities then belong to the
  // density it was given, which packing holds.
  if (!pressureAtState_) pressure(beta_);
  Qf_eos__();
  Qphieos_();
  for (int i = 0; i < ncomp; ++i) {
    Active l = log(fugacityCoefficients[i]);
    requireFinite(l, function, "ln(fugacity coefficient)", packing.val());
    lnphi[static_cast<std::size_t>(i)] = Value(std::move(l), dimensionlessUnit);
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Evaluates the pressure and its slope at eta for the state of the last precompute and leaves both
// in the members, with eta in packing. The member keeps the bounded pressure of Ppositive. The
// returned value is the raw pressure only if the caller asks for it with onBranch and the slope is
// positive; otherwise it is the bounded one.
Value EosPcsaft::pressure(const Value& eta, bool onBranch) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered with dens = " << printed(eta));
  // Outside (0, 1) the hard-sphere terms have no meaning (and divide by 0 at the ends).
  if (!(eta.toDouble() > 0.0 && eta.toDouble() < 1.0)) {
    std::ostringstream text;
    text << "packing fraction " << eta.toDouble() << " outside (0, 1)";
    throw ErrorRunTime(function, text.str());
  }
  // Stays cleared until both results prove finite, so a throw in between leaves no pressure that
  // preparefugacity_eos would reuse.
  pressureAtState_ = false;
  packing = eta.value();
  Qp_eos__();
  requireFinite(pressureResult, function, "pressure", packing.val());
  requireFinite(pressureDerivative, function, "pressure derivative", packing.val());
  pressureAtState_ = true;
  // Copied before the member is overwritten. Qphieos_ later forms its compressibility factor from
  // the bounded value, whichever of the two the caller receives.
  const Active raw = pressureResult;
  pressureResult = Ppositive(pressureResult);
  static const FixedUnit pascal("Pa");  // looked up once
  return pascal(onBranch && pressureDerivative.val() > 0.0 ? raw : pressureResult);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Same conversion as rho_, but for packing, the density last handed to pressure(), rather than
// beta_.
Value EosPcsaft::density() const {
  static const FixedUnit density("kmol/m3");  // looked up once
  Value rho = density(packing / zetaPerRho[3] / 1e-30 / avogadro / 1000.0);
  requireFinite(rho.value(), __PRETTY_FUNCTION__, "density", packing.val());
  return rho;
}

// Inverse of the conversion in density(): 16.6 kmol/m3 is about 0.01 molecules per cubic angstrom,
// and with zetaPerRho[3] = 30 that sets beta_ to about 0.3. zetaPerRho[3] has to come from a
// precompute at the wanted temperature and composition. The range is not checked here; pressure()
// refuses a value outside (0, 1).
void EosPcsaft::setbeta(const Value& rho) try {
  ORVAN_LOG(3, "Entered with density = " << printed(rho));
  const Active factor = ((zetaPerRho[3] * 1e-30) * avogadro) * 1000.0;
  beta_ = Value(rho.value() * factor, dimensionlessUnit);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value EosPcsaft::slopeMargin(const Value&, const Value&) const {
  static const Value none(0.0, "Pa");  // looked up once
  return none;
}

// The state is formed before the search because the plain pressure functions ignore the
// temperature they are passed and read the members instead.
EosInterface::BranchSearch EosPcsaft::searchBranchEnd(const Value& T, const Vector& x,
                                                      const Value& sumx, PhaseType type) const try {
  precompute(T, x);
  return searchAfterPrecompute(T, sumx, type);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The density is not an argument: beta_ has to hold the wanted packing fraction before the call.
void EosPcsaft::calculatePressureEos_(const Value& T, const Vector& x, const Value&, PhaseType type,
                                      Value& P) const try {
  ORVAN_LOG(3, "Entered with beta_ = " << printed(beta_));
  precompute(T, x);
  // A liquid under tension on its branch: the bounded pressure stays at 4/3 Pmin with a ninth
  // of the slope, so a Newton step raises the raw one by at most 9 times the set-point while
  // the row stays at -1, and a solve stepped deeper stalls. Between the spinodals it stays
  // bounded: a raw row there leads the solve along the loop (a PA at 0.5 of the kernel feed at
  // 5.5 bar ended at 109.6 K, where three phases form, not at its state at 146.0 K).
  P = pressure(beta_, type == PhaseType::liquid);
  ORVAN_LOG(4, "P = " << printed(P));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Forms the tables that depend on the parameters alone, so a change of temperature or composition
// does not repeat the powers. The parameters are copied after the tables are complete, which is
// what lets a match in pairsCurrent_ stand for finished tables.
void EosPcsaft::formPairs_() const {
  const int n = ncomp;
  // The pair tables, where the parameters in use are not those they were formed from.
  if (pairsCurrent_()) return;
  // Arithmetic mean for sigma, geometric mean times (1 - kij) for epsilon. Sigmas 3 and 4 give
  // 3.5, cubed 42.875; epsilons 100 and 400 with kij = 0.1 give 200 * 0.9 = 180.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double ee = parame[i + 2 * NC] * parame[j + 2 * NC];
      sigmaMix[i + NC * j] = (parame[i + NC] + parame[j + NC]) * 0.5;
      epsilonMix[i + NC * j] = pow_dd(&ee, &half) * (1.0 - kij[i + NC * j]);
      sigmaMix3[i + NC * j] = pow_dd(&sigmaMix[i + NC * j], &three);
    }
  for (int i = 0; i < n; ++i) etaCritical_[i] = etaCritical(parame[i]);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) pairsFrom_[i + NC * c] = parame[i + NC * c];
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) pairsFrom_[3 * NC + i + NC * j] = kij[i + NC * j];
  pairsCount_ = n;
}

// Qpertpar_ on the values: the same operations in the same order, each member given its
// value (no derivative is written where no direction exists).
int EosPcsaft::QpertparValues_() const {
  const int n = ncomp;
  const double T = temperature.val();
  double d[NC], x[NC];
  for (int i = 0; i < n; ++i) {
    const double mi = parame[i], si = parame[i + NC], ei = parame[i + 2 * NC];
    segments[i] = mi;
    double u = ei * -3.0;
    u = u / T;
    const double e = std::exp(u);
    // The segment diameter shrinks as temperature rises: epsilon/k = 200 K at 300 K gives u = -2
    // and e = 0.135, so d = 0.984 sigma.
    d[i] = si * (1.0 - 0.12 * e);
    diameters[i] = d[i];
    x[i] = fractions[i].val();
  }
  double S[4] = {0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < n; ++i) {
    const double xm = x[i] * segments[i];
    S[0] += xm;
    S[1] += xm * d[i];
    const double d2 = d[i] * d[i];
    S[2] += xm * d2;
    S[3] += xm * (d2 * d[i]);
  }
  for (int k = 0; k < 4; ++k) zetaPerRho[k] = (pi / 6.0) * S[k];
  // Equal to d/2 for a component with itself, written in the form of the general pair ratio d_i
  // d_j / (d_i + d_j).
  for (int i = 0; i < n; ++i) diameterRatio[i + NC * i] = d[i] * d[i] / (d[i] + d[i]);
  const double mbar = S[0];
  const double f1 = 1.0 - 1.0 / mbar;
  const double f2 = f1 * (1.0 - 2.0 / mbar);
  const double h1 = 1.0 / (mbar * mbar);
  const double h2 = 3.0 * h1 - 4.0 * h1 / mbar;
  for (int k = 0; k < 7; ++k) {
    coefA[k] = (tableA[k][0] + f1 * tableA[k][1]) + f2 * tableA[k][2];
    coefB[k] = (tableB[k][0] + f1 * tableB[k][1]) + f2 * tableB[k][2];
    const double ga = h1 * tableA[k][1] + h2 * tableA[k][2];
    const double gb = h1 * tableB[k][1] + h2 * tableB[k][2];
    for (int c = 0; c < n; ++c) {
      coefADx[c + NC * k] = segments[c] * ga;
      coefBDx[c + NC * k] = segments[c] * gb;
    }
  }
  double D1 = 0.0, D2 = 0.0;
  const double invT = 1.0 / T;
  // The loops run over ordered pairs, so an unlike pair enters twice, as the mixing rule for x_i
  // x_j requires. D1 carries epsilon/kT to the first power and D2 its square.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double base = (x[i] * x[j]) * (segments[i] * segments[j] * sigmaMix3[i + NC * j]);
      const double eT = epsilonMix[i + NC * j] * invT;
      D1 += base * eT;
      D2 += base * (eT * eT);
    }
  dispersionSum1 = D1;
  dispersionSum2 = D2;
  return 0;
}

// Builds the sums over the composition that the density steps read: segment diameters, the zetas
// per unit density, the dispersion coefficients with their composition derivatives, and the two
// dispersion sums. Both this path and the values-only one read the pair tables, so formPairs_
// comes before the branch.
int EosPcsaft::Qpertpar_() const {
  const int n = ncomp;
  formPairs_();
  // Where arithmetic writes no derivative (no direction exists), the state is its values.
  if (!BaseActive::sparse() && !BaseActive::allSlots() && BaseActive::denseCount() == 0)
    return QpertparValues_();
  const Active& T = temperature;
  for (int i = 0; i < n; ++i) {
    const double mi = parame[i], si = parame[i + NC], ei = parame[i + 2 * NC];
    segments[i] = mi;
    Active u = Active(ei * -3.0);
    u = u / T;
    const Active e = exp(u);
    diameters[i] = si * (1.0 - 0.12 * e);
  }
  Active S[4] = {Active(0.0), Active(0.0), Active(0.0), Active(0.0)};
  for (int i = 0; i < n; ++i) {
    const Active xm = fractions[i] * segments[i];
    S[0] += xm;
    S[1] += xm * diameters[i];
    const Active d2 = diameters[i] * diameters[i];
    S[2] += xm * d2;
    S[3] += xm * (d2 * diameters[i]);
  }
  // Entry k times the number density is zeta_k, and entry 3 times the density is the packing
  // fraction itself. S[0] is the mean segment number, which later steps recover as zetaPerRho[0] /
  // (pi / 6).
  for (int k = 0; k < 4; ++k) zetaPerRho[k] = (pi / 6.0) * S[k];
  // The chain term reads the pairs of a component with itself alone, d_i d_i / (d_i + d_i):
  // the other pairs' ratios, on numbers that carry every derivative of a flash, would be read
  // by nothing.
  for (int i = 0; i < n; ++i)
    diameterRatio[i + NC * i] = diameters[i] * diameters[i] / (diameters[i] + diameters[i]);
  const Active& mbar = S[0];
  const Active f1 = 1.0 - 1.0 / mbar;
  const Active f2 = f1 * (1.0 - 2.0 / mbar);
  // d a_n/d x_c = m_c (h1 a_1n + h2 a_2n) with h1 = 1/mbar^2, h2 = 3/mbar^2 - 4/mbar^3.
  const Active h1 = 1.0 / (mbar * mbar);
  // At mbar = 2, h1 = 0.25 and h2 = 0.75 - 0.5 = 0.25.
  const Active h2 = 3.0 * h1 - 4.0 * h1 / mbar;
  for (int k = 0; k < 7; ++k) {
    coefA[k] = (tableA[k][0] + f1 * tableA[k][1]) + f2 * tableA[k][2];
    coefB[k] = (tableB[k][0] + f1 * tableB[k][1]) + f2 * tableB[k][2];
    const Active ga = h1 * tableA[k][1] + h2 * tableA[k][2];
    const Active gb = h1 * tableB[k][1] + h2 * tableB[k][2];
    for (int c = 0; c < n; ++c) {
      coefADx[c + NC * k] = segments[c] * ga;
      coefBDx[c + NC * k] = segments[c] * gb;
    }
  }
  dispersionSum1 = 0.0;
  dispersionSum2 = 0.0;
  const Active invT = 1.0 / T;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const Active base =
          (fractions[i] * fractions[j]) * (segments[i] * segments[j] * sigmaMix3[i + NC * j]);
      const Active eT = epsilonMix[i + NC * j] * invT;
      dispersionSum1 += base * eT;
      dispersionSum2 += base * (eT * eT);
    }
  return 0;
}

namespace {
// The series and C1, C2, C3 of the dispersion term at eta for mbar, on the model's active
// numbers or, in the same operations and order, on plain ones (the root scans' pressure and
// the trial phases' fugacities).
template <class N>
struct CTerms {
  // C2 is the derivative of C1 in eta and C3 that of C2. C3 is left unset when cTerms is called
  // with third false and must not be read then.
  N C1, C2, C3;
};

template <class N>
CTerms<N> cTerms(const N& eta, const N& mbar, bool third) {
  const N q = 1.0 - eta;
  const N w = q * (2.0 - eta);
  const N eta2 = eta * eta, eta3 = eta2 * eta, eta4 = eta2 * eta2;
  const N q2 = q * q, q4 = q2 * q2, w2 = w * w;
  const N om = 1.0 - mbar;
  CTerms<N> c;
  c.C1 = 1.0 / (1.0 + mbar * (8.0 * eta - 2.0 * eta2) / q4 +
                om * (20.0 * eta - 27.0 * eta2 + 12.0 * eta3 - 2.0 * eta4) / w2);
  const N C1sq = c.C1 * c.C1;
  c.C2 = -C1sq * (mbar * (-4.0 * eta2 + 20.0 * eta + 8.0) / (q4 * q) +
                  om * (2.0 * eta3 + 12.0 * eta2 - 48.0 * eta + 40.0) / (w2 * w));
  if (third)
    c.C3 =
        2.0 * (c.C2 * c.C2) / c.C1 -
        C1sq * (mbar * (-12.0 * eta2 + 72.0 * eta + 60.0) / (q4 * q2) +
                om * (-6.0 * eta4 - 48.0 * eta3 + 288.0 * eta2 - 480.0 * eta + 264.0) / (w2 * w2));
  return c;
}
using Compressibility = CTerms<Active>;

// eta^n for n = 0..6.
void powers(const Active& eta, Active* en) {
  // The caller's array needs room for seven numbers.
  en[0] = 1.0;
  for (int k = 1; k < 7; ++k) en[k] = en[k - 1] * eta;
}
}  // namespace

// Sums the compressibility factor from the ideal 1, the hard-sphere, chain and dispersion parts,
// along with its derivative in eta, and converts both to pressure units. It works at packing and
// also leaves the contact values in contactRdf for Qf_eos__ and Qphieos_. pressure() has to check
// the range of eta beforehand, since the terms divide by eta and by 1 - eta.
int EosPcsaft::Qp_eos__() const {
  const int n = ncomp;
  const Active& eta = packing;
  const Active rho = eta / zetaPerRho[3];
  const Active z0 = zetaPerRho[0] * rho, z1 = zetaPerRho[1] * rho, z2 = zetaPerRho[2] * rho;
  const Active& z3 = eta;
  const Active q = 1.0 - eta;
  const Active mbar = zetaPerRho[0] / (pi / 6.0);
  const Active q2 = q * q, q3 = q2 * q, q4 = q2 * q2, q5 = q4 * q;
  Active Zch(0.0), Zchd(0.0);
  // The contact values g_ii, the only ones the chain term reads.
  for (int i = 0; i < n; ++i) {
    const Active& c = diameterRatio[i + NC * i];
    const Active cz = c * z2;
    contactRdf[i + NC * i] = 1.0 / q + 3.0 * cz / q2 + 2.0 * (cz * cz) / q3;
    const Active& g = contactRdf[i + NC * i];
    // Total derivative of g in eta: z2 grows in proportion to eta at fixed composition, so its
    // slope is z2/z3. That is where the divisions by z3 come from, here and in ddg, the second
    // derivative.
    const Active dg =
        1.0 / q2 + 3.0 * cz * (1.0 + z3) / (z3 * q3) + (cz * cz) / q4 * (4.0 + 2.0 * z3) / z3;
    const Active ddg = 2.0 / q3 + 6.0 * cz * (2.0 + z3) / (z3 * q4) +
                       4.0 * (cz * cz) / (z3 * z3) * (1.0 + 4.0 * z3 + z3 * z3) / q5;
    // The factor is 0 for m = 1: a molecule of one segment forms no chain.
    const Active f = fractions[i] * (1.0 - segments[i]);
    const Active r = dg / g;
    Zch += f * eta * r;
    Zchd += f * (r + eta * ddg / g - eta * (r * r));
  }
  const Active z23 = z2 * z2 * z2;
  const Active Zhs = mbar * (z3 / q + 3.0 * z1 * z2 / (z0 * q2) + z23 * (3.0 - z3) / (z0 * q3));
  const Active Zhsd =
      mbar * (1.0 / q2 + 3.0 * z1 * z2 * (1.0 + z3) / (z0 * z3 * q3) + 6.0 * z23 / (z0 * z3 * q4));
  // J1 and J2 are the derivatives of eta I1 and eta I2 in eta, K1 and K2 those of J1 and J2. For k
  // = 2, eta * eta^2 gives 3 eta^2 and then 6 eta, which are the factors (k + 1) and (k + 1) k
  // below.
  Active I2(0.0), J1(0.0), J2(0.0), K1(0.0), K2(0.0);
  Active ep[7];
  powers(eta, ep);
  for (int k = 0; k < 7; ++k) {
    const double dk = k;
    const Active& en = ep[k];
    const Active enm1 = k == 0 ? Active(0.0) : ep[k - 1];
    I2 += coefB[k] * en;
    J1 += (dk + 1.0) * coefA[k] * en;
    J2 += (dk + 1.0) * coefB[k] * en;
    K1 += (dk + 1.0) * dk * coefA[k] * enm1;
    K2 += (dk + 1.0) * dk * coefB[k] * enm1;
  }
  const Compressibility c = cTerms(eta, mbar, true);
  const Active& D1 = dispersionSum1;
  const Active& D2 = dispersionSum2;
  const Active Zdisp =
      -2.0 * pi * rho * J1 * D1 - pi * rho * mbar * (c.C1 * J2 + c.C2 * eta * I2) * D2;
  // Zdisp / eta is the part of the product rule that comes from the leading rho, which is
  // proportional to eta. C2 J2 arises twice, from C1 J2 and from C2 eta I2, hence the factor 2.
  const Active Zdispd = Zdisp / eta - 2.0 * pi * rho * K1 * D1 -
                        pi * rho * mbar * (c.C1 * K2 + 2.0 * c.C2 * J2 + c.C3 * eta * I2) * D2;
  const Active Z = ((1.0 + Zhs) + Zch) + Zdisp;
  const Active Zd = (Zhsd + Zchd) + Zdispd;
  const Active kT = boltzmann * temperature;
  // Densities are per cubic angstrom, so dividing by 1e-30 gives Pa: Z = 1, rho = 1e-4 and 300 K
  // yield about 4.14e5 Pa. In the slope, Z rho / eta is Z times drho/deta.
  pressureResult = (Z * rho) * kT / 1e-30;
  pressureDerivative = (rho * Zd + Z * rho / eta) * kT / 1e-30;
  return 0;
}

// The temperature argument is not read; the state is that of the last precompute. What comes back
// has been through Ppositive.
double EosPcsaft::rawPressure(const Value&, double eta) const {
  double slope = 0.0;
  return pressureAndSlope_(eta, slope);
}

double EosPcsaft::rawPressure(const Value&, double eta, double& slope) const {
  return pressureAndSlope_(eta, slope);
}

double EosPcsaft::rawEos(const Value& T, double eta, const Value&) const {
  return rawPressure(T, eta);
}

// Runs the full pressure evaluation for its slope; the result is NaN wherever the pressure could
// not be formed.
double EosPcsaft::rawSlope(const Value&, double eta, const Value&) const {
  double slope = 0.0;
  pressureAndSlope_(eta, slope);
  return slope;
}

// Qp_eos__ and cTerms on the values: the same operations in the same order.
double EosPcsaft::pressureAndSlope_(double eta, double& slope) const {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  // Set first so that each early return hands back NaN for both numbers. A scan therefore meets a
  // NaN where pressure() would throw.
  slope = none;
  if (!(eta > 0.0 && eta < 1.0)) return none;
  const int n = ncomp;
  const double rho = eta / zetaPerRho[3].val();
  const double z0 = zetaPerRho[0].val() * rho, z1 = zetaPerRho[1].val() * rho,
               z2 = zetaPerRho[2].val() * rho;
  const double z3 = eta;
  const double q = 1.0 - eta;
  const double mbar = zetaPerRho[0].val() / (pi / 6.0);
  const double q2 = q * q, q3 = q2 * q, q4 = q2 * q2, q5 = q4 * q;
  double Zch = 0.0, Zchd = 0.0;
  for (int i = 0; i < n; ++i) {
    // An absent component's terms are zeros of either sign beside finite factors, which
    // leave both sums as they are.
    if (fractions[i].val() == 0.0) continue;
    const double cz = diameterRatio[i + NC * i].val() * z2;
    const double g = 1.0 / q + 3.0 * cz / q2 + 2.0 * (cz * cz) / q3;
    const double dg =
        1.0 / q2 + 3.0 * cz * (1.0 + z3) / (z3 * q3) + (cz * cz) / q4 * (4.0 + 2.0 * z3) / z3;
    const double ddg = 2.0 / q3 + 6.0 * cz * (2.0 + z3) / (z3 * q4) +
                       4.0 * (cz * cz) / (z3 * z3) * (1.0 + 4.0 * z3 + z3 * z3) / q5;
    const double f = fractions[i].val() * (1.0 - segments[i]);
    const double r = dg / g;
    Zch += f * eta * r;
    Zchd += f * (r + eta * ddg / g - eta * (r * r));
  }
  const double z23 = z2 * z2 * z2;
  const double Zhs = mbar * (z3 / q + 3.0 * z1 * z2 / (z0 * q2) + z23 * (3.0 - z3) / (z0 * q3));
  const double Zhsd =
      mbar * (1.0 / q2 + 3.0 * z1 * z2 * (1.0 + z3) / (z0 * z3 * q3) + 6.0 * z23 / (z0 * z3 * q4));
  double I2 = 0.0, J1 = 0.0, J2 = 0.0, K1 = 0.0, K2 = 0.0;
  double en = 1.0, enm1 = 0.0;
  for (int k = 0; k < 7; ++k) {
    const double dk = k;
    // Running powers in place of an array: at k = 3, enm1 is eta^2 and en is eta^3. At k = 0 the
    // factor dk cancels enm1.
    if (k > 0) {
      enm1 = en;
      en = en * eta;
    }
    I2 += coefB[k].val() * en;
    J1 += (dk + 1.0) * coefA[k].val() * en;
    J2 += (dk + 1.0) * coefB[k].val() * en;
    K1 += (dk + 1.0) * dk * coefA[k].val() * enm1;
    K2 += (dk + 1.0) * dk * coefB[k].val() * enm1;
  }
  const CTerms<double> c = cTerms(eta, mbar, true);
  const double C1 = c.C1, C2 = c.C2, C3 = c.C3;
  const double D1 = dispersionSum1.val(), D2 = dispersionSum2.val();
  const double Zdisp = -2.0 * pi * rho * J1 * D1 - pi * rho * mbar * (C1 * J2 + C2 * eta * I2) * D2;
  const double Zdispd = Zdisp / eta - 2.0 * pi * rho * K1 * D1 -
                        pi * rho * mbar * (C1 * K2 + 2.0 * C2 * J2 + C3 * eta * I2) * D2;
  const double Z = ((1.0 + Zhs) + Zch) + Zdisp;
  const double Zd = (Zhsd + Zchd) + Zdispd;
  const double kT = boltzmann * temperature.val();
  const double p = (Z * rho) * kT / 1e-30;
  const double dp = (rho * Zd + Z * rho / eta) * kT / 1e-30;
  // pressure() refuses either where it is not finite.
  if (!std::isfinite(p) || !std::isfinite(dp)) return none;
  // The slope belongs to the raw p, while the returned pressure is the bounded one, the same
  // pairing that pressure() leaves in the members.
  slope = dp;
  return Ppositive(Active(p)).val();
}

// Plain-number counterpart of pressure, Qf_eos__ and Qphieos_ in one pass, for the state of the
// last precompute. It writes no member, so a pressure held for preparefugacity_eos stays valid. A
// component count or lnphi size that does not fit returns false; a density out of range or a
// result that is not finite throws, in which case rhoOut and the first entries of lnphi may
// already be written.
bool EosPcsaft::lnphiPlain(double eta, std::vector<double>& lnphi, double& rhoOut) const {
  // The sums over the components skip those absent: their terms are zeros of either sign
  // beside finite factors, which leave a sum as it is.
  const char* function = __PRETTY_FUNCTION__;
  const int n = ncomp;
  if (NCOMPONENTS != ncomp || lnphi.size() != static_cast<std::size_t>(ncomp)) return false;
  if (!(eta > 0.0 && eta < 1.0)) {
    std::ostringstream text;
    text << "packing fraction " << eta << " outside (0, 1)";
    throw ErrorRunTime(function, text.str());
  }
  double slope = 0.0;
  const double P = pressureAndSlope_(eta, slope);
  if (!std::isfinite(P)) throw ErrorRunTime(function, "the pressure is not finite");
  const double T = temperature.val();
  const double zeta3 = zetaPerRho[3].val();
  // rhoOut is in kmol/m3 for the caller; the local rho below stays in molecules per cubic
  // angstrom.
  rhoOut = eta / zeta3 / 1e-30 / avogadro / 1000.0;
  if (!std::isfinite(rhoOut)) throw ErrorRunTime(function, "the density is not finite");
  const double rho = eta / zeta3;
  const double z0 = zetaPerRho[0].val() * rho, z1 = zetaPerRho[1].val() * rho,
               z2 = zetaPerRho[2].val() * rho;
  const double z3 = eta;
  const double q = 1.0 - eta;
  const double mbar = zetaPerRho[0].val() / (pi / 6.0);
  const double q2 = q * q, q3 = q2 * q, q4 = q2 * q2;
  // The contact values g_ii of Qp_eos__.
  double g[NC];
  // Absent components are not skipped here: da[k] takes log(g[k]) for each k, and a component at
  // zero fraction still gets a fugacity coefficient.
  for (int i = 0; i < n; ++i) {
    const double cz = diameterRatio[i + NC * i].val() * z2;
    g[i] = 1.0 / q + 3.0 * cz / q2 + 2.0 * (cz * cz) / q3;
  }
  double ep[7];
  ep[0] = 1.0;
  for (int k = 1; k < 7; ++k) ep[k] = ep[k - 1] * eta;
  double I1 = 0.0, I2 = 0.0;
  for (int k = 0; k < 7; ++k) {
    I1 += coefA[k].val() * ep[k];
    I2 += coefB[k].val() * ep[k];
  }
  const CTerms<double> c = cTerms(eta, mbar, false);
  const double C1 = c.C1, C2 = c.C2, C1sq = C1 * C1;
  const double w = q * (2.0 - eta);
  const double D1 = dispersionSum1.val(), D2 = dispersionSum2.val();
  // Qf_eos__: the residual Helmholtz energy.
  double a = 0.0;
  {
    const double z23 = z2 * z2 * z2;
    const double ahs =
        (3.0 * z1 * z2 / q + z23 / (z3 * (q * q)) + (z23 / (z3 * z3) - z0) * std::log(q)) / z0;
    double chain = 0.0;
    for (int i = 0; i < n; ++i)
      if (fractions[i].val() != 0.0)
        chain += fractions[i].val() * (1.0 - segments[i]) * std::log(g[i]);
    const double adisp = -2.0 * pi * rho * I1 * D1 - pi * rho * C1 * mbar * I2 * D2;
    a = (mbar * ahs + chain) + adisp;
  }
  // Qphieos_: the fugacity coefficients.
  const double lnq = std::log(q);
  // Formed from the bounded pressure, as in Qphieos_.
  const double Z = (P * 1e-30) / ((boltzmann * T) * rho);
  const double z22 = z2 * z2, z23 = z22 * z2, z32 = z3 * z3;
  const double ahs = (3.0 * z1 * z2 / q + z23 / (z3 * q2) + (z23 / z32 - z0) * lnq) / z0;
  double dIeta1 = 0.0, dIeta2 = 0.0;
  for (int p = 1; p < 7; ++p) {
    dIeta1 += (coefA[p].val() * p) * ep[p - 1];
    dIeta2 += (coefB[p].val() * p) * ep[p - 1];
  }
  const double eta2 = ep[2], eta3 = ep[3], eta4 = ep[4];
  const double C1kbase = C1sq * ((8.0 * eta - 2.0 * eta2) / q4 -
                                 (20.0 * eta - 27.0 * eta2 + 12.0 * eta3 - 2.0 * eta4) / (w * w));
  const double rp6 = (rho * pi) / 6.0;
  const double lnZ = std::log(Z);
  const double pirho = pi * rho;
  const double invT = 1.0 / T;
  double chain3 = 0.0, chain2 = 0.0;
  for (int i = 0; i < n; ++i) {
    if (fractions[i].val() == 0.0) continue;
    const double cr = diameterRatio[i + NC * i].val();
    const double crz = cr * z2;
    const double wgt = fractions[i].val() * (1.0 - segments[i]) / g[i];
    chain3 += wgt * (1.0 / q2 + 6.0 * crz / q3 + 6.0 * (crz * crz) / q4);
    chain2 += wgt * (3.0 * cr / q2 + 4.0 * cr * crz / q3);
  }
  double da[NC];
  for (int k = 0; k < n; ++k) {
    const double mk = segments[k];
    const double dk = diameters[k].val();
    // zk[n] is the derivative of zeta_n in x_k at fixed density: pi/6 rho m_k d_k^n, one more
    // factor of the diameter at each step.
    double zk[4];
    zk[0] = rp6 * mk;
    zk[1] = zk[0] * dk;
    zk[2] = zk[1] * dk;
    zk[3] = zk[2] * dk;
    const double dahs =
        -(zk[0] / z0) * ahs +
        (1.0 / z0) * (3.0 * (zk[1] * z2 + z1 * zk[2]) / q + 3.0 * z1 * z2 * zk[3] / q2 +
                      3.0 * z22 * zk[2] / (z3 * q2) + z23 * zk[3] * (3.0 * z3 - 1.0) / (z32 * q3) +
                      ((3.0 * z22 * zk[2] * z3 - 2.0 * z23 * zk[3]) / (z32 * z3) - zk[0]) * lnq +
                      (z0 - z23 / z32) * zk[3] / q);
    double dch = zk[3] * chain3 + zk[2] * chain2;
    dch += (1.0 - mk) * std::log(g[k]);
    double dI1 = 0.0, dI2 = 0.0;
    for (int p = 0; p < 7; ++p) {
      dI1 += coefADx[k + NC * p].val() * ep[p];
      dI2 += coefBDx[k + NC * p].val() * ep[p];
    }
    dI1 += dIeta1 * zk[3];
    dI2 += dIeta2 * zk[3];
    // Derivatives of the dispersion double sums in x_k. Component k appears as either index of the
    // pair, which gives the factor 2.
    double dD1 = 0.0, dD2 = 0.0;
    for (int j = 0; j < n; ++j) {
      if (fractions[j].val() == 0.0) continue;
      const double s3 = sigmaMix[j + NC * k] * sigmaMix[j + NC * k] * sigmaMix[j + NC * k];
      const double base = fractions[j].val() * (2.0 * mk * segments[j] * s3);
      const double eT = epsilonMix[j + NC * k] * invT;
      dD1 += base * eT;
      dD2 += base * (eT * eT);
    }
    const double C1k = C2 * zk[3] - mk * C1kbase;
    const double dadisp =
        (-2.0 * pirho * (dI1 * D1 + I1 * dD1) - pirho * mbar * C1 * (dI2 * D2 + I2 * dD2)) -
        pirho * (mk * C1 + mbar * C1k) * D2 * I2;
    da[k] = ((mk * ahs + mbar * dahs) + dch) + dadisp;
  }
  double S = 0.0;
  for (int j = 0; j < n; ++j)
    if (fractions[j].val() != 0.0) S -= fractions[j].val() * da[j];
  for (int k = 0; k < n; ++k) {
    const double mu = ((S + da[k]) + a) + (Z - 1.0);
    // Taking the exponential and then the logarithm repeats what Qphieos_ and preparefugacity_eos
    // do between them. A difference of 800 overflows to infinity and one of -800 gives log(0), so
    // both are refused below instead of being returned as numbers.
    const double l = std::log(std::exp(mu - lnZ));
    if (!std::isfinite(l)) {
      std::ostringstream text;
      text << "ln(fugacity coefficient) is not finite at packing fraction " << eta;
      throw ErrorRunTime(function, text.str());
    }
    lnphi[static_cast<std::size_t>(k)] = l;
  }
  return true;
}

// Residual Helmholtz energy per molecule over kT, as the sum of hard-sphere, chain and dispersion
// parts at packing. It reads the contact values of Qp_eos__, which must have run at the same
// density and state.
int EosPcsaft::Qf_eos__() const {
  const int n = ncomp;
  const Active& eta = packing;
  const Active rho = eta / zetaPerRho[3];
  const Active z0 = zetaPerRho[0] * rho, z1 = zetaPerRho[1] * rho, z2 = zetaPerRho[2] * rho;
  const Active& z3 = eta;
  const Active q = 1.0 - eta;
  const Active mbar = zetaPerRho[0] / (pi / 6.0);
  const Active z23 = z2 * z2 * z2;
  const Active ahs =
      (3.0 * z1 * z2 / q + z23 / (z3 * (q * q)) + (z23 / (z3 * z3) - z0) * log(q)) / z0;
  Active chain(0.0);
  for (int i = 0; i < n; ++i)
    chain += fractions[i] * (1.0 - segments[i]) * log(contactRdf[i + NC * i]);
  Active I1(0.0), I2(0.0);
  Active ep[7];
  powers(eta, ep);
  for (int k = 0; k < 7; ++k) {
    I1 += coefA[k] * ep[k];
    I2 += coefB[k] * ep[k];
  }
  // C3 serves only the slope of the pressure, so it is not formed.
  const Compressibility c = cTerms(eta, mbar, false);
  const Active adisp =
      -2.0 * pi * rho * I1 * dispersionSum1 - pi * rho * c.C1 * mbar * I2 * dispersionSum2;
  residualHelmholtz = (mbar * ahs + chain) + adisp;
  return 0;
}

// Fugacity coefficients from the composition derivatives of the residual Helmholtz energy. It
// reads pressureResult and contactRdf from the pressure step and residualHelmholtz from Qf_eos__,
// so both have to precede it. The hard-sphere energy and the series I1 and I2 are formed again
// because the earlier steps keep them in locals.
int EosPcsaft::Qphieos_() const {
  const int n = ncomp;
  const Active& eta = packing;
  const Active& T = temperature;
  const Active rho = eta / zetaPerRho[3];
  const Active z0 = zetaPerRho[0] * rho, z1 = zetaPerRho[1] * rho, z2 = zetaPerRho[2] * rho;
  const Active& z3 = eta;
  const Active q = 1.0 - eta;
  const Active lnq = log(q);
  const Active q2 = q * q, q3 = q2 * q, q4 = q2 * q2;
  const Active mbar = zetaPerRho[0] / (pi / 6.0);
  // Undoes the conversion of Qp_eos__, but on the pressure after Ppositive: where that changed the
  // value, this Z differs from the one the pressure was built from. The logarithm below needs it
  // positive.
  const Active Z = (pressureResult * 1e-30) / ((boltzmann * T) * rho);
  const Active z22 = z2 * z2, z23 = z22 * z2, z32 = z3 * z3;
  const Active ahs = (3.0 * z1 * z2 / q + z23 / (z3 * q2) + (z23 / z32 - z0) * lnq) / z0;
  Active I1(0.0), I2(0.0);
  Active ep[7];
  powers(eta, ep);
  for (int k = 0; k < 7; ++k) {
    I1 += coefA[k] * ep[k];
    I2 += coefB[k] * ep[k];
  }
  const Compressibility c = cTerms(eta, mbar, false);
  Active dIeta1(0.0), dIeta2(0.0);
  // Derivatives of I1 and I2 in eta; the sum starts at 1 because the constant term drops out.
  for (int p = 1; p < 7; ++p) {
    dIeta1 += (p * coefA[p]) * ep[p - 1];
    dIeta2 += (p * coefB[p]) * ep[p - 1];
  }
  const Active w = q * (2.0 - eta);
  const Active& eta2 = ep[2];
  const Active& eta3 = ep[3];
  const Active& eta4 = ep[4];
  const Active C1sq = c.C1 * c.C1;
  // The part of dC1/dx_k that does not depend on k, and rho*pi/6.
  const Active C1kbase = C1sq * ((8.0 * eta - 2.0 * eta2) / q4 -
                                 (20.0 * eta - 27.0 * eta2 + 12.0 * eta3 - 2.0 * eta4) / (w * w));
  const Active rp6 = (rho * pi) / 6.0;
  const Active lnZ = log(Z);
  const Active pirho = pi * rho;
  const Active& D1 = dispersionSum1;
  const Active& D2 = dispersionSum2;
  const Active invT = 1.0 / T;
  // dg_ii,k is linear in zeta_2,k and zeta_3,k:
  //   dg_ii,k = zeta_3,k (1/q^2 + 6 c z2/q^3 + 6 c^2 z2^2/q^4) + zeta_2,k (3 c/q^2 + 4 c^2 z2/q^3),
  // so the chain sums over i are formed once for every k.
  Active chain3(0.0), chain2(0.0);
  for (int i = 0; i < n; ++i) {
    const Active& cr = diameterRatio[i + NC * i];
    const Active crz = cr * z2;
    const Active wgt = fractions[i] * (1.0 - segments[i]) / contactRdf[i + NC * i];
    chain3 += wgt * (1.0 / q2 + 6.0 * crz / q3 + 6.0 * (crz * crz) / q4);
    chain2 += wgt * (3.0 * cr / q2 + 4.0 * cr * crz / q3);
  }
  Active da[NC];
  for (int k = 0; k < n; ++k) {
    const double mk = segments[k];
    Active zk[4];
    zk[0] = rp6 * mk;
    zk[1] = zk[0] * diameters[k];
    zk[2] = zk[1] * diameters[k];
    zk[3] = zk[2] * diameters[k];
    // Composition derivative of ahs. The first term comes from ahs being a quotient by z0; the
    // rest differentiates the numerator through zeta_0 to zeta_3.
    const Active dahs =
        -(zk[0] / z0) * ahs +
        (1.0 / z0) * (3.0 * (zk[1] * z2 + z1 * zk[2]) / q + 3.0 * z1 * z2 * zk[3] / q2 +
                      3.0 * z22 * zk[2] / (z3 * q2) + z23 * zk[3] * (3.0 * z3 - 1.0) / (z32 * q3) +
                      ((3.0 * z22 * zk[2] * z3 - 2.0 * z23 * zk[3]) / (z32 * z3) - zk[0]) * lnq +
                      (z0 - z23 / z32) * zk[3] / q);
    Active dch = zk[3] * chain3 + zk[2] * chain2;
    // The other half of the product rule: the sums above differentiate the logarithms of g, this
    // term the fraction in front of them.
    dch += (1.0 - mk) * log(contactRdf[k + NC * k]);
    Active dI1(0.0), dI2(0.0);
    for (int p = 0; p < 7; ++p) {
      dI1 += coefADx[k + NC * p] * ep[p];
      dI2 += coefBDx[k + NC * p] * ep[p];
    }
    // The eta-derivative part: sum n a_n eta^(n-1), times zeta_3,k.
    dI1 += dIeta1 * zk[3];
    dI2 += dIeta2 * zk[3];
    Active dD1(0.0), dD2(0.0);
    for (int j = 0; j < n; ++j) {
      const double s3 = sigmaMix[j + NC * k] * sigmaMix[j + NC * k] * sigmaMix[j + NC * k];
      const Active base = fractions[j] * (2.0 * mk * segments[j] * s3);
      const Active eT = epsilonMix[j + NC * k] * invT;
      dD1 += base * eT;
      dD2 += base * (eT * eT);
    }
    // Change of C1 with x_k: through the packing fraction, by C2 times zeta_3,k, and through mbar,
    // by m_k times the shared part.
    const Active C1k = c.C2 * zk[3] - mk * C1kbase;
    const Active dadisp =
        (-2.0 * pirho * (dI1 * D1 + I1 * dD1) - pirho * mbar * c.C1 * (dI2 * D2 + I2 * dD2)) -
        pirho * (mk * c.C1 + mbar * C1k) * D2 * I2;
    da[k] = ((mk * ahs + mbar * dahs) + dch) + dadisp;
  }
  // S is minus the fraction-weighted mean of da, so S + da[k] measures component k against the
  // mixture. For a pure substance the two cancel and mu is the Helmholtz energy plus Z - 1. All of
  // da has to be complete before this sum.
  Active S(0.0);
  for (int j = 0; j < n; ++j) S -= fractions[j] * da[j];
  for (int k = 0; k < n; ++k) {
    const Active mu = ((S + da[k]) + residualHelmholtz) + (Z - 1.0);
    // Subtracting ln Z changes the reference from equal density to equal pressure, which is what a
    // fugacity coefficient is defined at.
    fugacityCoefficients[k] = exp(mu - lnZ);
  }
  return 0;
}

}  // namespace Phase
