#pragma once
// The molar phase with intensive properties. It has no thermodynamics of its own: the
// property operations are left to the model-bound phase and to the total phase, and this
// class derives the stored property variables from them at a given pressure and
// temperature. It also balances enthalpy and entropy when phases are mixed and keeps the
// volume flow up to date after every mass-balance conversion.
//
// The member S (molar entropy) hides Object::S(path) in this class and below; reach string
// variables through Object::S there.
#include <cstdint>

#include "orvan/phases/MassMolar.h"

namespace Phase {

class MassMolarProperties : public MassMolar {
public:
  MassMolarProperties(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                      Persistent* parent, Persistent* root);
  MassMolarProperties(const MassMolarProperties&) = delete;
  ~MassMolarProperties() override;

  void calculateMw_() override;
  void calculateM_() override;
  // Fills the property variables at (P, T); with writeH false the stored enthalpy stays
  // (the caller holds it fixed). The molar part must be consistent already.
  void calculateProperties(const Value& P, const Value& T, bool writeH) override;
  // Mixing keeps the flow-weighted molar enthalpy and entropy.
  Mass& operator+=(const Mass& other) override;
  Mass& operator-=(const Mass& other) override;
  Mass& operator*=(const Value& factor) override;
  void calculateNx_() override;
  void calculateMx_() override;
  void calculateNw_() override;
  void calculateN_() override;

  // At a molar density (kmol/m3) and temperature: the pressure.
  virtual const Value& calculate_P(const Value& rho, const Value& T) const = 0;
  // At pressure and temperature: molar density (kmol/m3), enthalpy (J/kmol), heat capacity
  // and entropy (J/kmol/K).
  virtual const Value& calculate_rho(const Value& P, const Value& T) const = 0;
  virtual const Value& calculate_H(const Value& P, const Value& T) const = 0;
  virtual const Value& calculate_Cp(const Value& P, const Value& T) const = 0;
  virtual const Value& calculate_S(const Value& P, const Value& T) const = 0;
  // Viscosity (Pa*s), thermal conductivity (W/(m*K)), surface tension (N/m).
  virtual Value mu(const Value& P, const Value& T) const = 0;
  virtual Value kappa(const Value& P, const Value& T) const = 0;
  virtual Value sigma(const Value& P, const Value& T) const = 0;
  // Natural logarithm of the fugacity coefficient of component i at the last preparation.
  virtual const Value& fugacity(int i) const = 0;

  // Cp mu / kappa with the heat capacity per unit mass.
  Value prandtl(const Value& P, const Value& T) const;

  Quantity vdot;  // volume flow, mdot / rho
  Quantity v;     // molar volume, AMW / rho
  Quantity rho;   // mass density
  Quantity h;     // enthalpy per unit mass
  Quantity H;     // molar enthalpy
  Quantity cp;    // heat capacity per unit mass
  Quantity Cp;    // molar heat capacity
  Quantity s;     // entropy per unit mass
  Quantity S;     // molar entropy
  Quantity g;     // Gibbs energy per unit mass, h - T s

private:
  // "vdot" from the density last stored; cleared when that is zero.
  void updateVolumeFlow();
  // "h" and "s" from "H" and "S", cleared when AMW is not positive.
  void updateSpecific();
};

}  // namespace Phase
