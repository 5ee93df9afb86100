#include "orvan/phases/EosPcsaft.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::PhaseType;

namespace Phase {

double pow_dd(const double* base, const double* exponent) { return std::pow(*base, *exponent); }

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
constexpr double tableB[7][3] = {{0.72409469413165, -0.5755498075345, 0.09768831158356},
                                 {2.2382791860938, 0.69950955214436, -0.255757498161},
                                 {-4.0025849484634195, 3.8925673389530697, -9.155856152973211},
                                 {-21.00357681484648, -17.21547164777212, 20.64207597439724},
                                 {26.8556413626615, 192.6722644652495, -38.80443005206285},
                                 {206.5513384066188, -161.8264616487648, 93.6267740770146},
                                 {-355.60235612207947, -165.2076934555607, -29.66690558514725}};

constexpr double two = 2.0, three = 3.0, four = 4.0, five = 5.0, six = 6.0, half = 0.5;

Active pw(const Active& a, const double& e) { return pow_dd(&a, &e); }

// A result that is not finite is no result: the solver that tried the point rejects it.
void requireFinite(const Active& v, const char* function, const char* what, double eta) {
  if (std::isfinite(v.val())) [[likely]]
    return;
  std::ostringstream text;
  text << what << " is not finite at packing fraction " << eta;
  throw ErrorRunTime(function, text.str());
}

}  // namespace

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

double EosPcsaft::etaCritical(double m) {
  return std::pow(10.0, -0.240371 * std::log10(m) - 0.705191) -
         0.08333636 * std::pow(0.5119087, m) - 0.0123;
}

const Value& EosPcsaft::betac(const Value& sumx) const {
  ORVAN_LOG(3, "Entered");
  betac_ = Zero;
  for (int i = 0; i < ncomp; ++i) {
    const double etac = etaCritical(segments[i]);
    betac_ += Value(fractions[i], dimensionlessUnit) * etac;
    std::cout << "betac[" << i << "] = " << etac << '\n';
  }
  betac_ /= sumx;
  ORVAN_LOG(3, "betac = " << printed(betac_));
  return betac_;
}

void EosPcsaft::estimate(const Value&, const Value&, const Vector&, PhaseType type) try {
  ORVAN_LOG(3, "Entered");
  beta_ = type == PhaseType::vapor ? Value(1e-5) : Value(0.5);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void EosPcsaft::precompute(const Value& T, const Vector& x) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered with T = " << printed(T) << " ncomp = " << ncomp);
  if (ncomp != NCOMPONENTS)
    throw ErrorRunTime(function, "the PC-SAFT parameter store does not hold " +
                                     std::to_string(NCOMPONENTS) + " components");
  for (int i = 0; i < ncomp; ++i) {
    // NaN fails every comparison, so unset parameters are refused as well.
    if (!(parame[i] > 0.0) || !(parame[i + NC] > 0.0) || !(parame[i + 2 * NC] >= 0.0)) {
      std::ostringstream text;
      text << "component " << i << " has no valid PC-SAFT parameters (m = " << parame[i]
           << ", sigma = " << parame[i + NC] << ", epsilon/k = " << parame[i + 2 * NC] << ")";
      throw ErrorRunTime(function, text.str());
    }
  }
  temperature = T.value();
  for (int i = 0; i < ncomp; ++i) {
    fractions[i] = x[i].value();
    ORVAN_LOG(4, "x[" << i << "] = " << fractions[i].val());
  }
  Qpertpar_();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value EosPcsaft::rho_(const Value& beta, const Value&) const {
  return Value(beta.value() / zetaPerRho[3] / 1e-30 / avogadro / 1000.0, "kmol/m3");
}

Value EosPcsaft::eos(const Value&, const Value& beta, const Value&) const { return pressure(beta); }

Value EosPcsaft::deosdbeta(const Value&, const Value&, const Value&) const {
  return Value(pressureDerivative, "Pa");
}

namespace {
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

void EosPcsaft::preparefugacity_eos(const Value&, const Value&, const Vector&, const Value&,
                                    PhaseType, std::vector<Value>& lnphi) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  if (NCOMPONENTS != ncomp || lnphi.size() < static_cast<std::size_t>(ncomp))
    throw ErrorRunTime(function, "the component list changed after the PC-SAFT phase was built");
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

Value EosPcsaft::pressure(const Value& eta) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered with dens = " << printed(eta));
  // Outside (0, 1) the hard-sphere terms have no meaning (and divide by 0 at the ends).
  if (!(eta.toDouble() > 0.0 && eta.toDouble() < 1.0)) {
    std::ostringstream text;
    text << "packing fraction " << eta.toDouble() << " outside (0, 1)";
    throw ErrorRunTime(function, text.str());
  }
  packing = eta.value();
  Qp_eos__();
  requireFinite(pressureResult, function, "pressure", packing.val());
  requireFinite(pressureDerivative, function, "pressure derivative", packing.val());
  pressureResult = Ppositive(pressureResult);
  return Value(pressureResult, "Pa");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value EosPcsaft::density() const {
  Value rho(packing / zetaPerRho[3] / 1e-30 / avogadro / 1000.0, "kmol/m3");
  requireFinite(rho.value(), __PRETTY_FUNCTION__, "density", packing.val());
  return rho;
}

void EosPcsaft::setbeta(const Value& rho) try {
  ORVAN_LOG(3, "Entered with density = " << printed(rho));
  const Active factor = ((zetaPerRho[3] * 1e-30) * avogadro) * 1000.0;
  beta_ = Value(rho.value() * factor, dimensionlessUnit);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void EosPcsaft::calculatePressureEos_(const Value& T, const Vector& x, const Value&, PhaseType,
                                      Value& P) const try {
  ORVAN_LOG(3, "Entered with beta_ = " << printed(beta_));
  precompute(T, x);
  P = pressure(beta_);
  ORVAN_LOG(4, "P = " << printed(P));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int EosPcsaft::Qpertpar_() const {
  const int n = ncomp;
  const Active& T = temperature;
  for (int i = 0; i < n; ++i) {
    const double mi = parame[i], si = parame[i + NC], ei = parame[i + 2 * NC];
    segments[i] = mi;
    Active u = Active(ei * -3.0);
    u = u / T;
    const Active e = exp(u);
    diameters[i] = si * (1.0 - 0.12 * e);
  }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double ee = parame[i + 2 * NC] * parame[j + 2 * NC];
      sigmaMix[i + NC * j] = (parame[i + NC] + parame[j + NC]) * 0.5;
      epsilonMix[i + NC * j] = pow_dd(&ee, &half) * (1.0 - kij[i + NC * j]);
    }
  Active S[4] = {Active(0.0), Active(0.0), Active(0.0), Active(0.0)};
  for (int i = 0; i < n; ++i) {
    const Active xm = fractions[i] * segments[i];
    S[0] += xm;
    S[1] += xm * diameters[i];
    S[2] += xm * pw(diameters[i], two);
    S[3] += xm * pw(diameters[i], three);
  }
  for (int k = 0; k < 4; ++k) zetaPerRho[k] = (pi / 6.0) * S[k];
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      diameterRatio[i + NC * j] = diameters[i] * diameters[j] / (diameters[i] + diameters[j]);
  const Active& mbar = S[0];
  const Active f1 = 1.0 - 1.0 / mbar;
  const Active f2 = f1 * (1.0 - 2.0 / mbar);
  const Active mbar2 = pw(mbar, two), mbar3 = pw(mbar, three);
  for (int k = 0; k < 7; ++k) {
    coefA[k] = (tableA[k][0] + f1 * tableA[k][1]) + f2 * tableA[k][2];
    coefB[k] = (tableB[k][0] + f1 * tableB[k][1]) + f2 * tableB[k][2];
    for (int c = 0; c < n; ++c) {
      const double m = segments[c];
      const Active g1 = m / mbar2;
      const Active g2 = 3.0 * m / mbar2 - 4.0 * m / mbar3;
      coefADx[c + NC * k] = g1 * tableA[k][1] + g2 * tableA[k][2];
      coefBDx[c + NC * k] = g1 * tableB[k][1] + g2 * tableB[k][2];
    }
  }
  dispersionSum1 = 0.0;
  dispersionSum2 = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const Active base = (((fractions[i] * fractions[j]) * segments[i]) * segments[j]) *
                          pow_dd(&sigmaMix[i + NC * j], &three);
      const Active eT = epsilonMix[i + NC * j] / T;
      dispersionSum1 += base * eT;
      dispersionSum2 += base * pw(eT, two);
    }
  return 0;
}

namespace {
// The series and C1, C2, C3 of the dispersion term at eta for mbar.
struct Compressibility {
  Active C1, C2, C3;
};

Compressibility cTerms(const Active& eta, const Active& mbar) {
  const Active q = 1.0 - eta;
  const Active w = q * (2.0 - eta);
  const Active eta2 = pw(eta, two), eta3 = pw(eta, three), eta4 = pw(eta, four);
  Compressibility c;
  c.C1 = 1.0 / (1.0 + mbar * (8.0 * eta - 2.0 * eta2) / pw(q, four) +
                (1.0 - mbar) * (20.0 * eta - 27.0 * eta2 + 12.0 * eta3 - 2.0 * eta4) / pw(w, two));
  c.C2 = -pw(c.C1, two) *
         (mbar * (-4.0 * eta2 + 20.0 * eta + 8.0) / pw(q, five) +
          (1.0 - mbar) * (2.0 * eta3 + 12.0 * eta2 - 48.0 * eta + 40.0) / pw(w, three));
  c.C3 = 2.0 * pw(c.C2, two) / c.C1 -
         pw(c.C1, two) *
             (mbar * (-12.0 * eta2 + 72.0 * eta + 60.0) / pw(q, six) +
              (1.0 - mbar) * (-6.0 * eta4 - 48.0 * eta3 + 288.0 * eta2 - 480.0 * eta + 264.0) /
                  pw(w, four));
  return c;
}
}  // namespace

int EosPcsaft::Qp_eos__() const {
  const int n = ncomp;
  const Active& eta = packing;
  const Active rho = eta / zetaPerRho[3];
  const Active z0 = zetaPerRho[0] * rho, z1 = zetaPerRho[1] * rho, z2 = zetaPerRho[2] * rho;
  const Active& z3 = eta;
  const Active q = 1.0 - eta;
  const Active mbar = zetaPerRho[0] / (pi / 6.0);
  const Active q2 = pw(q, two), q3 = pw(q, three), q4 = pw(q, four), q5 = pw(q, five);
  Active Zch(0.0), Zchd(0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const Active& c = diameterRatio[i + NC * j];
      const Active cz = c * z2;
      contactRdf[i + NC * j] = 1.0 / q + 3.0 * cz / q2 + 2.0 * pw(cz, two) / q3;
      if (i != j) continue;
      const Active& g = contactRdf[i + NC * j];
      const Active dg =
          1.0 / q2 + 3.0 * cz * (1.0 + z3) / (z3 * q3) + pw(cz / q2, two) * (4.0 + 2.0 * z3) / z3;
      const Active ddg = 2.0 / q3 + 6.0 * cz * (2.0 + z3) / (z3 * q4) +
                         pw(2.0 * cz / z3, two) * (1.0 + 4.0 * z3 + pw(z3, two)) / q5;
      const Active f = fractions[i] * (1.0 - segments[i]);
      const Active r = dg / g;
      Zch += f * eta * r;
      Zchd += f * (r + eta * ddg / g - eta * pw(r, two));
    }
  const Active Zhs =
      mbar * (z3 / q + 3.0 * z1 * z2 / (z0 * q2) + pw(z2, three) * (3.0 - z3) / (z0 * q3));
  const Active Zhsd = mbar * (1.0 / q2 + 3.0 * z1 * z2 * (1.0 + z3) / (z0 * z3 * q3) +
                              6.0 * pw(z2, three) / (z0 * z3 * q4));
  Active I2(0.0), J1(0.0), J2(0.0), K1(0.0), K2(0.0);
  for (int k = 0; k < 7; ++k) {
    const double dk = k;
    const double dkm1 = k - 1;
    const Active en = pw(eta, dk);
    const Active enm1 = k == 0 ? Active(0.0) : pw(eta, dkm1);
    I2 += coefB[k] * en;
    J1 += (dk + 1.0) * coefA[k] * en;
    J2 += (dk + 1.0) * coefB[k] * en;
    K1 += (dk + 1.0) * dk * coefA[k] * enm1;
    K2 += (dk + 1.0) * dk * coefB[k] * enm1;
  }
  const Compressibility c = cTerms(eta, mbar);
  const Active& D1 = dispersionSum1;
  const Active& D2 = dispersionSum2;
  const Active Zdisp =
      -2.0 * pi * rho * J1 * D1 - pi * rho * mbar * (c.C1 * J2 + c.C2 * eta * I2) * D2;
  const Active Zdispd = Zdisp / eta - 2.0 * pi * rho * K1 * D1 -
                        pi * rho * mbar * (c.C1 * K2 + 2.0 * c.C2 * J2 + c.C3 * eta * I2) * D2;
  const Active Z = ((1.0 + Zhs) + Zch) + Zdisp;
  const Active Zd = (Zhsd + Zchd) + Zdispd;
  const Active kT = boltzmann * temperature;
  pressureResult = (Z * rho) * kT / 1e-30;
  pressureDerivative = (rho * Zd + Z * rho / eta) * kT / 1e-30;
  return 0;
}

int EosPcsaft::Qf_eos__() const {
  const int n = ncomp;
  const Active& eta = packing;
  const Active rho = eta / zetaPerRho[3];
  const Active z0 = zetaPerRho[0] * rho, z1 = zetaPerRho[1] * rho, z2 = zetaPerRho[2] * rho;
  const Active& z3 = eta;
  const Active q = 1.0 - eta;
  const Active mbar = zetaPerRho[0] / (pi / 6.0);
  const Active z23 = pw(z2, three);
  const Active ahs =
      (3.0 * z1 * z2 / q + z23 / (z3 * pw(q, two)) + (z23 / pw(z3, two) - z0) * log(q)) / z0;
  Active chain(0.0);
  for (int i = 0; i < n; ++i)
    chain += fractions[i] * (1.0 - segments[i]) * log(contactRdf[i + NC * i]);
  Active I1(0.0), I2(0.0);
  for (int k = 0; k < 7; ++k) {
    const double dk = k;
    const Active en = pw(eta, dk);
    I1 += coefA[k] * en;
    I2 += coefB[k] * en;
  }
  const Compressibility c = cTerms(eta, mbar);
  const Active adisp =
      -2.0 * pi * rho * I1 * dispersionSum1 - pi * rho * c.C1 * mbar * I2 * dispersionSum2;
  residualHelmholtz = (mbar * ahs + chain) + adisp;
  return 0;
}

int EosPcsaft::Qphieos_() const {
  const int n = ncomp;
  const Active& eta = packing;
  const Active& T = temperature;
  const Active rho = eta / zetaPerRho[3];
  const Active z0 = zetaPerRho[0] * rho, z1 = zetaPerRho[1] * rho, z2 = zetaPerRho[2] * rho;
  const Active& z3 = eta;
  const Active q = 1.0 - eta;
  const Active lnq = log(q);
  const Active q2 = pw(q, two), q3 = pw(q, three), q4 = pw(q, four);
  const Active mbar = zetaPerRho[0] / (pi / 6.0);
  const Active Z = (pressureResult * 1e-30) / ((boltzmann * T) * rho);
  const Active z23 = pw(z2, three);
  const Active ahs = (3.0 * z1 * z2 / q + z23 / (z3 * q2) + (z23 / pw(z3, two) - z0) * lnq) / z0;
  Active I1(0.0), I2(0.0);
  for (int k = 0; k < 7; ++k) {
    const double dk = k;
    const Active en = pw(eta, dk);
    I1 += coefA[k] * en;
    I2 += coefB[k] * en;
  }
  const Compressibility c = cTerms(eta, mbar);
  const Active w = q * (2.0 - eta);
  const Active eta2 = pw(eta, two), eta3 = pw(eta, three), eta4 = pw(eta, four);
  const Active& D1 = dispersionSum1;
  const Active& D2 = dispersionSum2;
  Active da[NC];
  for (int k = 0; k < n; ++k) {
    const double mk = segments[k];
    Active zk[4];
    for (int p = 0; p < 4; ++p) {
      const double dp = p;
      zk[p] = ((rho * pi) / 6.0) * mk * pw(diameters[k], dp);
    }
    const Active dahs =
        -(zk[0] / z0) * ahs +
        (1.0 / z0) *
            (3.0 * (zk[1] * z2 + z1 * zk[2]) / q + 3.0 * z1 * z2 * zk[3] / q2 +
             3.0 * pw(z2, two) * zk[2] / (z3 * q2) +
             z23 * zk[3] * (3.0 * z3 - 1.0) / (pw(z3, two) * q3) +
             ((3.0 * pw(z2, two) * zk[2] * z3 - 2.0 * z23 * zk[3]) / pw(z3, three) - zk[0]) * lnq +
             (z0 - z23 / pw(z3, two)) * zk[3] / q);
    Active dch(0.0);
    for (int i = 0; i < n; ++i) {
      const Active& cr = diameterRatio[i + NC * i];
      const Active dg = zk[3] / q2 + 3.0 * cr * (zk[2] + 2.0 * z2 * zk[3] / q) / q2 +
                        pw(cr, two) * z2 * (4.0 * zk[2] + 6.0 * z2 * zk[3] / q) / q3;
      dch += fractions[i] * (1.0 - segments[i]) * (1.0 / contactRdf[i + NC * i]) * dg;
    }
    dch += (1.0 - mk) * log(contactRdf[k + NC * k]);
    Active dI1(0.0), dI2(0.0);
    for (int p = 0; p < 7; ++p) {
      const double dp = p, dpm1 = p - 1;
      const Active en = pw(eta, dp);
      const Active enm1 = p == 0 ? Active(0.0) : pw(eta, dpm1);
      dI1 += coefADx[k + NC * p] * en + dp * coefA[p] * enm1 * zk[3];
      dI2 += coefBDx[k + NC * p] * en + dp * coefB[p] * enm1 * zk[3];
    }
    Active dD1(0.0), dD2(0.0);
    for (int j = 0; j < n; ++j) {
      const Active base =
          2.0 * mk * fractions[j] * segments[j] * pow_dd(&sigmaMix[j + NC * k], &three);
      const Active eT = epsilonMix[j + NC * k] / T;
      dD1 += base * eT;
      dD2 += base * pw(eT, two);
    }
    const Active C1k =
        c.C2 * zk[3] - pw(c.C1, two) * mk *
                           ((8.0 * eta - 2.0 * eta2) / q4 -
                            (20.0 * eta - 27.0 * eta2 + 12.0 * eta3 - 2.0 * eta4) / pw(w, two));
    const Active dadisp =
        (-2.0 * pi * rho * (dI1 * D1 + I1 * dD1) - pi * rho * mbar * c.C1 * (dI2 * D2 + I2 * dD2)) -
        pi * rho * (mk * c.C1 + mbar * C1k) * D2 * I2;
    da[k] = ((mk * ahs + mbar * dahs) + dch) + dadisp;
  }
  Active S(0.0);
  for (int j = 0; j < n; ++j) S -= fractions[j] * da[j];
  const Active lnZ = log(Z);
  for (int k = 0; k < n; ++k) {
    const Active mu = ((S + da[k]) + residualHelmholtz) + (Z - 1.0);
    fugacityCoefficients[k] = exp(mu - lnZ);
  }
  return 0;
}

}  // namespace Phase
