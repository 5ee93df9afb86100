#pragma once
// The ten constants of a pure component; implements ComponentInterface for every kind.
#include "orvan/components/ComponentInterface.h"
#include "orvan/value/Value.h"

class ComponentBase : public virtual ComponentInterface {
public:
  // Units are checked (ErrorUnit) and ranges asserted: mw, Pc, Tc, rhoc, vb, zc > 0 and all
  // below 1e34. Note the order: zc and omega come last.
  ComponentBase(const Value& mw, const Value& Pc, const Value& Tc, const Value& rhoc,
                const Value& diffvol, const Value& vb, const Value& dh0, const Value& dg0,
                const Value& zc, const Value& omega);
  // Constants of a component known only by its molar mass (solids): Pc 1500 bar,
  // Tc 2000 K, zc 0.3, omega 0.1, no diffusion volume, zero formation energies.
  explicit ComponentBase(const Value& mw);
  ~ComponentBase() override;

  const Value& MW() const override { return mw_; }
  const Value& Pc() const override { return Pc_; }
  const Value& Tc() const override { return Tc_; }
  // zc*R*Tc/Pc through the virtual accessors; rhoc plays no part.
  Value Vc() const override;
  const Value& Zc() const override { return zc_; }
  const Value& omega() const override { return omega_; }
  const Value& diffvol() const override { return diffvol_; }
  const Value& vb() const override { return vb_; }
  const Value& dh0() const override { return dh0_; }
  const Value& dg0() const override { return dg0_; }

  // Critical mass density, kg/m3 (kept, read by nothing else).
  const Value& rhoc() const { return rhoc_; }

protected:
  Value mw_;
  Value Pc_;
  Value Tc_;
  Value rhoc_;
  Value diffvol_;
  Value vb_;
  Value zc_;
  // The solid kinds overwrite these two from their heat routes while they build.
  Value dh0_;
  Value dg0_;
  Value omega_;
};
