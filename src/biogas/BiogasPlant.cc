/*
 * Helpers that reach a plant's child streams by tag, so the plant must have created those streams
 * first: one sums heating power over components, the other writes a fixed air state.
 */
#include "biogas/BiogasPlant.h"

#include <map>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"

namespace Orvan::Kernel::biogas {

Value lhvPower(FlowSheet& sheet, const std::string& tag) {
  // Lower heating values, kJ/kmol, by component name; built once, then only read.
  static const std::map<std::string, double> heatingValues = {{"CH4", 802310}};
  Object& stream = sheet.at(tag);
  Value power(0, "W");
  // Units carry the conversion: 0.001 kmol/s of CH4 times 802310 kJ/kmol adds 802.31 kJ/s, that is
  // 802310 W.
  for (const auto& [component, lhv] : heatingValues)
    power += stream.Q("Tphase.ndotcomps", component) * Value(lhv, "kJ/kmol");
  return power;
}

void setCombustionAir(FlowSheet& sheet, const std::string& tag, const char* function) {
  sheet.Q(tag + ".P").set(1, "atm");
  sheet.Q(tag + ".T").set(293.15, "K");
  sheet.S(tag + ".flowoption") = "Mx";
  // Must come before the fractions below, which clearing afterwards would wipe out.
  my_cast<Stream*>(&sheet.at(tag), function)->clearComposition();
  sheet.Q(tag + ":Tphase.mdot").set(combustionAirStart, "kg/h");
  sheet.Q(tag + ":Tphase.x", "O2").set(0.203680243016427, "");
  sheet.Q(tag + ":Tphase.x", "N2").set(0.766031694925592, "");
  sheet.Q(tag + ":Tphase.x", "H2O").set(0.0299970902822426, "");
  sheet.Q(tag + ":Tphase.x", "CO2").set(0.000290971775737753, "");
}

}  // namespace Orvan::Kernel::biogas
