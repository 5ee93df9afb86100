/*
 * Holds the constant properties of one substance as Values with units. One constructor takes the
 * full set and checks units and ranges; the other fills in generic constants from the molar mass
 * alone. The critical volume is not stored but computed from the other constants.
 */
#include "orvan/components/ComponentBase.h"

#include "orvan/utility/Assert.h"

ComponentBase::ComponentBase(const Value& mw, const Value& Pc, const Value& Tc, const Value& rhoc,
                             const Value& diffvol, const Value& vb, const Value& dh0,
                             const Value& dg0, const Value& zc, const Value& omega)
    : mw_(mw),
      Pc_(Pc),
      Tc_(Tc),
      rhoc_(rhoc),
      diffvol_(diffvol),
      vb_(vb),
      zc_(zc),
      dh0_(dh0),
      dg0_(dg0),
      omega_(omega) {
  // Units come before ranges: the bare numbers compared below mean something only in a known unit.
  Pc.checkuom("Pa");
  Tc.checkuom("K");
  rhoc.checkuom("kg/m3");
  diffvol.checkuom("");
  vb.checkuom("m3/kmol");
  dh0.checkuom("J/kmol");
  dg0.checkuom("J/kmol");
  zc.checkuom("");
  omega.checkuom("");
  mw.checkuom("kg/kmol");

  // Catalogue data: out-of-range numbers are programming errors.
  ORVAN_ASSERT(mw.toDouble() > 0.0);
  ORVAN_ASSERT(Pc.toDouble() > 0.0);
  ORVAN_ASSERT(Tc.toDouble() > 0.0);
  ORVAN_ASSERT(rhoc.toDouble() > 0.0);
  ORVAN_ASSERT(vb.toDouble() > 0.0);
  ORVAN_ASSERT(zc.toDouble() > 0.0);
  // The upper bounds also fail for NaN. diffvol, dh0, dg0 and omega have no lower bound, so zero
  // and negative numbers pass.
  ORVAN_ASSERT(mw.toDouble() < 1E34);
  ORVAN_ASSERT(Pc.toDouble() < 1E34);
  ORVAN_ASSERT(Tc.toDouble() < 1E34);
  ORVAN_ASSERT(rhoc.toDouble() < 1E34);
  ORVAN_ASSERT(diffvol.toDouble() < 1E34);
  ORVAN_ASSERT(vb.toDouble() < 1E34);
  ORVAN_ASSERT(zc.toDouble() < 1E34);
  ORVAN_ASSERT(dh0.toDouble() < 1E34);
  ORVAN_ASSERT(dg0.toDouble() < 1E34);
  ORVAN_ASSERT(omega.toDouble() < 1E34);
}

ComponentBase::ComponentBase(const Value& mw) : mw_(mw) {
  Pc_ = Value(1500, "bar");
  Tc_ = Value(2000, "K");
  // The order matters: rhoc_ needs Pc_ and Tc_, and vb_ needs rhoc_. For mw 18, rhoc_ is 1.5e8 *
  // 18 / (8314 * 2000 * 0.3), about 541 kg/m3, and vb_ is 18 / 541 * 1.5, about 0.05 m3/kmol.
  rhoc_ = (Pc_ * mw_) / ((R * Tc_) * 0.3);  // critical compressibility 0.3
  diffvol_ = 0.0;
  vb_ = (mw_ / rhoc_) * 1.5;
  zc_ = 0.3;
  dh0_ = Value(0, "J/kmol");
  dg0_ = Value(0, "J/kmol");
  omega_ = 0.1;
  Pc_.checkuom("Pa");
  Tc_.checkuom("K");
  mw_.checkuom("kg/kmol");
  R.checkuom("J/kmol/K");
  rhoc_.checkuom("kg/m3");
  diffvol_.checkuom("");
  vb_.checkuom("m3/kmol");
  dh0_.checkuom("J/kmol");
  dg0_.checkuom("J/kmol");
  zc_.checkuom("");
  omega_.checkuom("");
}

ComponentBase::~ComponentBase() = default;

Value ComponentBase::Vc() const { return ((Zc() * R) * Tc()) / Pc(); }
