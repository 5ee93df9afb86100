#pragma once
// The literal data of a catalogue member of a DIPPR kind, written as a constexpr table in
// the member's own .cc file, and what turns such a table into its kind's constructor
// arguments. Adding a member is a matter of data: a header declaring the class and its
// constructor, and a .cc holding one table and a one-line constructor:
//
//   namespace { constexpr purecomps::DipprTable data{ ... }; }
//   purecomps::ethane::ethane(std::string name)
//       : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
//
// Fields follow the column order of the data bank's tables (MW, Tc, Pc, ...), which is not
// the order of the kinds' constructors; the builders below do that reordering once.
#include <array>

#include "orvan/components/ComponentDippr.h"
#include "orvan/components/ComponentPdippr.h"

namespace purecomps {

struct Constants {
  const char* formula;  // the molar mass is the formula parser's; nullptr: the literal mw
  double mw;            // kg/kmol, used when formula is nullptr
  double Tc;            // K
  double Pc;            // Pa
  double rhoc;          // kg/m3, stored as written, not recomputed from the molar mass
  double diffvol;       // dimensionless; 0 passes the global Zero
  double vb;            // m3/kmol at the normal boiling point
  double dh0;           // J/kmol, ideal-gas formation enthalpy at 298.15 K
  double dg0;           // J/kmol, ideal-gas formation Gibbs energy at 298.15 K
  double dhvl0;         // enthalpy of vaporisation at 0 K in J/kmol (the kind wants "J/kg")
  double zc;
  double omega;
};

using Set7 = std::array<double, 7>;  // c1..c5, Tmin, Tmax

// Solubility in water: kH in mol/(kg*bar) at 298.15 K and its temperature coefficient B in
// K. Both 0: the member has no Henry data.
struct Henry {
  double kH;
  double B;
};

// Members of ComponentDippr.
struct DipprTable {
  Constants constants;
  std::array<double, 9> antoine;  // A, B, C, D, E, F, G, Tmin, Tmax
  Set7 cpig;                      // ideal-gas heat capacity
  Set7 dnldip;                    // liquid molar density
  Set7 kldip;                     // liquid thermal conductivity
  Set7 kvdip;                     // vapour thermal conductivity
  Set7 muldip;                    // liquid viscosity
  Set7 muvdip;                    // vapour viscosity
  Set7 sigdip;                    // surface tension
  Henry henry;
};

// Members of ComponentPdippr with the built-in liquid density of water.
struct PdipprTable {
  Constants constants;
  std::array<double, 9> antoine;
  std::array<double, 6> volp;  // ideal-gas heat capacity, kJ/(kmol*K) polynomial in ln T
  Set7 kldip;
  Set7 kvdip;
  Set7 muldip;
  Set7 muvdip;
  Set7 sigdip;
  Henry henry;
};

// The molar mass as a Value in kg/kmol: parsed anew from the formula at every call.
Value molarMass(const Constants& c);
// The global Zero for no diffusion volume, otherwise the dimensionless number.
Value diffusionVolume(const Constants& c);
ParameterAntoine antoine(const std::array<double, 9>& a);
ParameterDippr7 dippr7(const Set7& s);
ParameterVolp volp(const std::array<double, 6>& a);
// ParameterHenry(kH, B) when asked for and present, otherwise ParameterHenry(0).
ParameterHenry henrySet(const Henry& h, bool wanted);
DipprData dipprData(const DipprTable& t, bool henry);

}  // namespace purecomps

// The whole initialiser list of a ComponentDippr member: its two virtual route bases from
// the table's own sets, then the kind. table must name an object.
#define ORVAN_PURECOMPS_DIPPR(name, table, withHenry)                                 \
  ORVAN_DIPPR_ROUTE_BASES(::purecomps::dippr7((table).cpig),                        \
                          ::purecomps::dippr7((table).dnldip)),                     \
      ComponentDippr((name), ::purecomps::dipprData((table), (withHenry)))

// The whole initialiser list of a ComponentPdippr member; table must name an object.
#define ORVAN_PURECOMPS_PDIPPR(name, table, withHenry)                                \
  ComponentPdippr(                                                                  \
      (name), ::purecomps::molarMass((table).constants),                            \
      Value((table).constants.Pc, "Pa"), Value((table).constants.Tc, "K"),          \
      Value((table).constants.rhoc, "kg/m3"),                                       \
      ::purecomps::diffusionVolume((table).constants),                              \
      Value((table).constants.vb, "m3/kmol"), Value((table).constants.dh0, "J/kmol"), \
      Value((table).constants.dg0, "J/kmol"), Value((table).constants.dhvl0, "J/kg"), \
      Value((table).constants.zc, ""), Value((table).constants.omega, ""),          \
      ::purecomps::antoine((table).antoine), ::purecomps::volp((table).volp),       \
      ::purecomps::dippr7((table).kldip), ::purecomps::dippr7((table).kvdip),       \
      ::purecomps::dippr7((table).muldip), ::purecomps::dippr7((table).muvdip),     \
      ::purecomps::dippr7((table).sigdip),                                          \
      ::purecomps::henrySet((table).henry, (withHenry)))
