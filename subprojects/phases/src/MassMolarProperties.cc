/*
 * Keeps a stream's thermal properties and volume flow in step with the mass and molar flows held
 * by its base class. Each flow calculation runs the base version first and then re-forms the
 * volume flow from the stored density. The property calculation takes molar results from the model
 * at a pressure and temperature and derives the mass-based ones through AMW. Adding and
 * subtracting streams weights enthalpy and entropy by molar flow before the base class combines
 * the flows. Errors gain the function's name on their way out and are rethrown.
 */
#include "orvan/phases/MassMolarProperties.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace Phase {

namespace {
// A NaN passes this test, since it differs from 0.0, but fails positive().
bool nonZero(const Value& v) { return v.toDouble() != 0.0; }
bool positive(const Value& v) { return v.toDouble() > 0.0; }
}  // namespace

MassMolarProperties::MassMolarProperties(Orvan::Persistency::Defaults defaults, uint32_t id,
                                         Persistency* store, Persistent* parent, Persistent* root)
    : MassMolar(std::move(defaults), id, store, parent, root),
      vdot("vdot", "Volume flow", 10.0, "m3/h", nullptr),
      v("v", "Molar volume", 0.018, "m3/kmol", nullptr),
      rho("rho", "Mass Density", 1000.0, "kg/m3", nullptr),
      h("h", "Specific Enthalpy by mass", 18.0, "J/kg", nullptr),
      H("H", "Specific Enthalpy by moles", 1.0, "J/kmol", nullptr),
      cp("cp", "Specific Heat by mass", 4186.8, "J/kg/K", nullptr),
      Cp("Cp", "Specific Heat by moles", 4186.8 / 18.0, "J/kmol/K", nullptr),
      s("s", "Specific Entropy by mass", 0.0, "J/kg/K", nullptr),
      S("S", "Specific Entropy by moles", 0.0, "J/kmol/K", nullptr),
      g("g", "Specific Gibbs free energy by mass", 0.0, "J/kg", nullptr) {
  for (Quantity* q : {&vdot, &v, &rho, &h, &H, &cp, &Cp, &s, &S, &g}) addVariable(*q);
  Object::readParameters(store);
}

MassMolarProperties::~MassMolarProperties() = default;

// Uses rho as it was last stored, so a changed state needs calculateProperties first. With mdot =
// 2000 kg/h and rho = 1000 kg/m3, vdot is 2 m3/h.
void MassMolarProperties::updateVolumeFlow() {
  if (nonZero(rho))
    vdot = mdot / rho;
  else
    vdot.clear();
}

// Turns molar values into mass values: H = 36000 J/kmol with AMW = 18 kg/kmol gives h = 2000 J/kg.
// H, S and AMW must be up to date before the call.
void MassMolarProperties::updateSpecific() {
  if (positive(AMW)) {
    h = H / AMW;
    s = S / AMW;
  } else {
    h.clear();
    s.clear();
  }
}

void MassMolarProperties::calculateNx_() try {
  ORVAN_LOG(3, "Entered");
  MassMolar::calculateNx_();
  // Comes after the base calculation so that it divides the mdot that call leaves behind.
  updateVolumeFlow();
  ORVAN_LOG(4, "vdot = " << printed(vdot));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolarProperties::calculateMx_() try {
  ORVAN_LOG(3, "Entered");
  MassMolar::calculateMx_();
  updateVolumeFlow();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolarProperties::calculateNw_() try {
  ORVAN_LOG(3, "Entered");
  MassMolar::calculateNw_();
  updateVolumeFlow();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolarProperties::calculateMw_() try {
  ORVAN_LOG(3, "Entered");
  MassMolar::calculateMw_();
  updateVolumeFlow();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolarProperties::calculateN_() try {
  ORVAN_LOG(3, "Entered");
  MassMolar::calculateN_();
  updateVolumeFlow();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolarProperties::calculateM_() try {
  ORVAN_LOG(3, "Entered");
  MassMolar::calculateM_();
  updateVolumeFlow();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void MassMolarProperties::calculateProperties(const Value& P, const Value& T, bool writeH) try {
  ORVAN_LOG(3, "Entered with writeH = " << (writeH ? "true" : "false"));
  ORVAN_LOG(4, "rho = " << printed(rho));
  ORVAN_LOG(4, "new rho = " << printed(calculate_rho(P, T)));
  ORVAN_LOG(4, "new rho = " << printed(calculate_rho(P, T) * AMW));
  // The model's density is molar; AMW makes it a mass density.
  rho = calculate_rho(P, T) * AMW;
  if (nonZero(rho)) {
    v = AMW / rho;
    vdot = mdot / rho;
  } else {
    // No volume to divide by: the flow has none, the molar volume stays as it was.
    vdot.clear();
    ORVAN_LOG(3, "Zero density: molar volume left as it was");
    warnOnce(shorten(__PRETTY_FUNCTION__) + ": zero density, molar volume left as it was");
  }
  // With writeH false the stored H is kept, and h and g below follow from it rather than from P
  // and T.
  if (writeH) H = calculate_H(P, T);
  S = calculate_S(P, T);
  // Must precede g, which reads the h and s set here.
  updateSpecific();
  g = h - T * s;
  Cp = calculate_Cp(P, T);
  if (nonZero(AMW)) cp = Cp / AMW;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Mass& MassMolarProperties::operator+=(const Mass& other) {
  try {
    ORVAN_LOG(3, "Entered");
    // Null when other carries no such properties; then only the base part is combined.
    const auto* rhs = dynamic_cast<const MassMolarProperties*>(&other);
    if (rhs) {
      ORVAN_LOG(4, "Before summing:");
      ORVAN_LOG(4, "H = " << printed(H) << " mdot = " << printed(mdot));
      ORVAN_LOG(4, "rhs.H = " << printed(rhs->H) << " rhs.mdot = " << printed(rhs->mdot));
      const Value n = ndot + rhs->ndot;
      if (positive(n)) {
        // Formed before the base operator runs, while ndot is still this stream's own flow. 2
        // kmol/h at H = 100 plus 1 kmol/h at 400 gives 600 / 3 = 200.
        H = (H * ndot + rhs->H * rhs->ndot) / n;
        S = (S * ndot + rhs->S * rhs->ndot) / n;
      } else {
        H.clear();
        S.clear();
      }
    }
    MassMolar::operator+=(other);
    if (rhs) {
      // Waits for the base operator, so that the division uses the AMW it leaves.
      updateSpecific();
      ORVAN_LOG(4, "After summing:");
      ORVAN_LOG(4, "h = " << printed(h) << " mdot = " << printed(mdot));
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Mass& MassMolarProperties::operator-=(const Mass& other) {
  try {
    ORVAN_LOG(3, "Entered");
    const auto* rhs = dynamic_cast<const MassMolarProperties*>(&other);
    if (rhs) {
      // Strictly greater: equal flows would divide by zero, so they clear H and S, as does
      // removing more than is there.
      if (ndot > rhs->ndot) {
        const Value n = ndot - rhs->ndot;
        H = (H * ndot - rhs->H * rhs->ndot) / n;
        S = (S * ndot - rhs->S * rhs->ndot) / n;
      } else {
        H.clear();
        S.clear();
      }
    }
    MassMolar::operator-=(other);
    if (rhs) updateSpecific();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Mass& MassMolarProperties::operator*=(const Value& factor) {
  try {
    ORVAN_LOG(3, "Entered with factor = " << printed(factor));
    MassMolar::operator*=(factor);
    // Only the flow scales; the other properties here are per unit of mass, mole or volume.
    vdot *= factor;
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
  return *this;
}

Value MassMolarProperties::prandtl(const Value& P, const Value& T) const {
  const Value conductivity = kappa(P, T);
  const Value viscosity = mu(P, T);
  // Dividing by AMW makes the molar heat capacity mass-based: 75600 / 18 * 0.001 / 0.6 = 7. It is
  // evaluated afresh at P and T, not read from the stored Cp.
  return calculate_Cp(P, T) * viscosity / conductivity / AMW;
}

}  // namespace Phase
