/*
 * Turns the GERG-2004 Helmholtz energy of an 18-component mixture into pressure, fugacity
 * coefficients, entropy, internal energy, enthalpy and heat capacities. Qinit evaluates a density,
 * temperature and composition at once, while QinitOnRead keeps them until a result needs them. The
 * evaluation fills two derivative records, ideal and residual, with gradient entry 0 for volume, 1
 * for temperature and 2 + i for the amount of component i, and the results are formed from these.
 * The heat capacities need prepare_cpcv first, since cv and cp only hand out what it stored.
 */
#include "orvan/phases/EosGerg2004.h"

#include <cstdio>
#include <string>
#include <vector>

#include "orvan/core/Vector.h"
#include "orvan/phases/Gerg2004Helmholtz.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"

namespace Phase {

namespace {

// Looked up once: the units of the results.
const FixedUnit& molarEnergy() {
  static const FixedUnit u("J/kmol");
  return u;
}
const FixedUnit& molarEntropy() {
  static const FixedUnit u("J/kmol/K");
  return u;
}

}  // namespace

EosGerg2004::EosGerg2004() {
  gergTables();
  step_ = 1e-5;
}

EosGerg2004::~EosGerg2004() = default;

void EosGerg2004::evaluate() {
  // The twins fill every direction of the model, whatever another model set in between.
  if (ad_grad_size != 20) ad_AD_Init(20);
  ad_alpha0_VTn(&a0_, Vrec_, Trec_, nrec_);
  ad_alphar_VTn(&ar_, Vrec_, Trec_, nrec_);
}

// Follows from U = -T^2 d(A/T)/dT; the division by 1000 gives kJ/kmol, which u() and h() multiply
// back to J/kmol.
EosGerg2004::Active EosGerg2004::internalEnergy(const Active& T) const {
  return ((-T) * T) * (a0_.grad[1] + ar_.grad[1]) * R_ / 1000.0;
}

EosGerg2004::Active EosGerg2004::pressureAt(const Active& T) const {
  return (-a0_.grad[0] - ar_.grad[0]) * R_ * T;
}

void EosGerg2004::Qinit(Active rho, Active T, const Vector& x) try {
  // Drops a call kept earlier, which a later read would otherwise evaluate over this newer state.
  kept_.due = false;
  evaluateAt_(rho, T, x);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void EosGerg2004::QinitOnRead(Active rho, Active T, const Vector& x) {
  kept_.rho = rho;
  kept_.T = T;
  kept_.x.resize(18);
  for (std::size_t i = 0; i < 18; ++i) kept_.x[i] = x[static_cast<int>(i)];
  kept_.due = true;
}

void EosGerg2004::settle_() const try {
  if (!kept_.due) return;
  // The object's state is that of the kept call; only its evaluation is late. An evaluation
  // that throws stays due, so that every read refuses alike.
  auto& self = const_cast<EosGerg2004&>(*this);
  self.evaluateAt_(kept_.rho, kept_.T, Vector(kept_.x));
  self.kept_.due = false;
} catch (Error& e) {
  e.append("void Phase::EosGerg2004::Qinit(Active, Active, const Vector&)");
  throw;
}

void EosGerg2004::evaluateAt_(const Active& rho, const Active& T, const Vector& x) {
  ORVAN_LOG(3, "Entered");
  nTotal_ = 0.0;
  ORVAN_LOG(4, "Sum x");
  for (int i = 0; i < 18; ++i) nTotal_ += x[i].value();
  deltaMix_ = rho / rhor(x);
  tauMix_ = Tr(x) / T;
  ORVAN_LOG(4, "DERIV_grad(aV)");
  // The volume of one unit of amount, so the fractions below serve as amounts when they sum to 1.
  Vrec_.value = 1.0 / rho;
  for (Active& g : Vrec_.grad) g = 0.0;
  Vrec_.grad[0] = 1.0;
  ORVAN_LOG(4, "DERIV_grad(aT)");
  Trec_.value = T;
  for (Active& g : Trec_.grad) g = 0.0;
  Trec_.grad[1] = 1.0;
  ORVAN_LOG(4, "DERIV_grad(an)");
  for (int i = 0; i < 18; ++i) {
    nrec_[i].value = x[i].value();
    for (Active& g : nrec_[i].grad) g = 0.0;
    ORVAN_LOG(4, "DERIV_grad(an[" << i << "])");
    nrec_[i].grad[2 + i] = 1.0;
  }
  evaluate();
  pressure_ = pressureAt(T);
  temperature_ = T;
  density_ = rho;
  Z_ = pressure_ / ((rho * R_) * T);
  alpha_ = a0_.value + ar_.value;
}

Value EosGerg2004::pressure() {
  settle_();
  static const FixedUnit pascal("Pa");  // looked up once
  return pascal(pressure_);
}

Value EosGerg2004::phi(int i) const {
  if (i < 0 || i >= 18)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "GERG-2004 has components 0 to 17, not " + std::to_string(i));
  settle_();
  // The slope of the residual part along the amount of i at constant T and V, less ln Z, which
  // refers the coefficient to the pressure.
  lnphi_[i] = ar_.grad[2 + i] - log(Z_);
  phi_[i] = exp(lnphi_[i]);
  static const FixedUnit dimensionless("");  // looked up once
  return dimensionless(phi_[i]);
}

Value EosGerg2004::s() const {
  settle_();
  s_ = (-alpha_ - temperature_ * (a0_.grad[1] + ar_.grad[1])) * R_ / 1000.0;
  return molarEntropy()(1000.0 * s_);
}

Value EosGerg2004::u() const {
  settle_();
  u_ = internalEnergy(temperature_);
  return molarEnergy()(1000.0 * u_);
}

Value EosGerg2004::h() const {
  settle_();
  u_ = internalEnergy(temperature_);
  h_ = (Z_ * R_) * temperature_ / 1000.0 + u_;
  return molarEnergy()(1000.0 * h_);
}

void EosGerg2004::prepare_cpcv() {
  settle_();
  // The evaluated state is put back at the end: the differences need two other states.
  const DERIV_TYPE_GERG2004 a0 = a0_, ar = ar_;
  u_ = internalEnergy(temperature_);
  // The step is relative: at 300 K and a step_ of 1e-5 it is 0.003 K. Only the records' values
  // move, so their seeded directions stay valid.
  dT_ = step_ * temperature_;
  const Active Tplus = temperature_ + dT_;
  Trec_.value = Tplus;
  evaluate();
  uTplus_ = internalEnergy(Tplus);
  PTplus_ = pressureAt(Tplus);
  dPdT_ = (PTplus_ - pressure_) / dT_;
  cv_ = (uTplus_ - u_) / dT_;
  // Temperature goes back before the volume moves, so the second difference is taken at constant
  // T.
  Trec_.value = temperature_;
  dV_ = step_ / density_;
  Vrec_.value = 1.0 / density_ + dV_;
  evaluate();
  PVplus_ = pressureAt(temperature_);
  dPdV_ = (PVplus_ - pressure_) / dV_;
  std::printf("dPdT = %g dPdV = %g\n", dPdT_.val(), dPdV_.val());
  std::fflush(stdout);
  // cp = cv - T (dP/dT)^2 / (dP/dV): a negative dP/dV makes cp larger than cv.
  cp_ = cv_ - ((temperature_ * dPdT_) * dPdT_ / dPdV_) / 1000.0;
  Vrec_.value = 1.0 / density_;
  a0_ = a0;
  ar_ = ar;
}

Value EosGerg2004::cv() const { return molarEntropy()(1000.0 * cv_); }

Value EosGerg2004::cp() const { return molarEntropy()(1000.0 * cp_); }

}  // namespace Phase
