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
#include <vector>

#include "orvan/components/ComponentBiochem.h"
#include "orvan/components/ComponentBkk.h"
#include "orvan/components/ComponentDippr.h"
#include "orvan/components/ComponentPdippr.h"
#include "orvan/components/ComponentSolid.h"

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
  // Most surface-tension sets are DIPPR 106 in T/Tc; a member whose set is a polynomial in T
  // says so here.
  SurfaceTensionForm sigmaForm = SurfaceTensionForm::reduced106;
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

// The non-volatile kinds have no route bases of their own to initialise: their members'
// initialiser lists are the kind alone, built from one table as below.

using SetBkk = std::array<double, 10>;  // xmin, xmax, A..H of a Barin-type set

// Members of ComponentSolid: up to four sets in ascending order of temperature, each
// starting at the xmax of the one before. A set left all zero (xmax 0) and every slot after
// it is passed as ParameterBkk::Zero.
struct SolidTable {
  const char* formula;  // the molar mass is the formula parser's; nullptr: the literal mw
  double mw;            // kg/kmol, used when formula is nullptr
  std::array<SetBkk, 4> sets;
};

// Members of ComponentBkk: one liquid set and up to seven solid sets, the solid ones in
// ascending order of temperature; the first all-zero solid set ends the group.
struct BkkTable {
  double mw;  // kg/kmol
  SetBkk liquid;
  std::array<SetBkk, 7> solid;
};

// Members of ComponentBiochem.
struct BiochemTable {
  double mw;                  // kg/kmol
  double muv;                 // vapour viscosity at 293.15 K, cP
  double mul;                 // liquid viscosity at 293.15 K, cP
  double kv;                  // vapour thermal conductivity at 293.15 K, W/(m*K)
  double kl;                  // liquid thermal conductivity at 293.15 K, W/(m*K)
  double sigma;               // surface tension at 293.15 K, N/m
  std::array<double, 3> cp;   // J/(kg*K) over the temperature in degrees Celsius
  std::array<double, 3> rho;  // kg/m3 over the temperature in degrees Celsius
};

ParameterBkk bkk(const SetBkk& s);
Value molarMass(const SolidTable& t);
// Slot i (0..6) of the solid kind's seven.
ParameterBkk solidSlot(const SolidTable& t, int i);
std::vector<ParameterBkk> bkkLiquid(const BkkTable& t);
std::vector<ParameterBkk> bkkSolid(const BkkTable& t);
ParameterChoiOkos choiOkos(const std::array<double, 3>& k);

}  // namespace purecomps

// The whole initialiser list of a ComponentDippr member: its two virtual route bases from
// the table's own sets, then the kind. table must name an object.
#define ORVAN_PURECOMPS_DIPPR(name, table, withHenry)                                              \
  ORVAN_DIPPR_ROUTE_BASES(::purecomps::dippr7((table).cpig), ::purecomps::dippr7((table).dnldip)), \
      ComponentDippr((name), ::purecomps::dipprData((table), (withHenry)))

// The whole initialiser list of a ComponentPdippr member; table must name an object.
#define ORVAN_PURECOMPS_PDIPPR(name, table, withHenry)                                         \
  ComponentPdippr(                                                                             \
      (name), ::purecomps::molarMass((table).constants), Value((table).constants.Pc, "Pa"),    \
      Value((table).constants.Tc, "K"), Value((table).constants.rhoc, "kg/m3"),                \
      ::purecomps::diffusionVolume((table).constants), Value((table).constants.vb, "m3/kmol"), \
      Value((table).constants.dh0, "J/kmol"), Value((table).constants.dg0, "J/kmol"),          \
      Value((table).constants.dhvl0, "J/kg"), Value((table).constants.zc, ""),                 \
      Value((table).constants.omega, ""), ::purecomps::antoine((table).antoine),               \
      ::purecomps::volp((table).volp), ::purecomps::dippr7((table).kldip),                     \
      ::purecomps::dippr7((table).kvdip), ::purecomps::dippr7((table).muldip),                 \
      ::purecomps::dippr7((table).muvdip), ::purecomps::dippr7((table).sigdip),                \
      ::purecomps::henrySet((table).henry, (withHenry)))

// The whole initialiser list of a ComponentSolid member; table must name an object.
#define ORVAN_PURECOMPS_SOLID(name, table)                                                  \
  ComponentSolid((name), ::purecomps::molarMass(table), ::purecomps::solidSlot((table), 0), \
                 ::purecomps::solidSlot((table), 1), ::purecomps::solidSlot((table), 2),    \
                 ::purecomps::solidSlot((table), 3), ::purecomps::solidSlot((table), 4),    \
                 ::purecomps::solidSlot((table), 5), ::purecomps::solidSlot((table), 6))

// The whole initialiser list of a ComponentBkk member: liquid group first.
#define ORVAN_PURECOMPS_BKK(name, table)                                            \
  ComponentBkk((name), Value((table).mw, "kg/kmol"), ::purecomps::bkkLiquid(table), \
               ::purecomps::bkkSolid(table))

// The whole initialiser list of a ComponentBiochem member.
#define ORVAN_PURECOMPS_BIOCHEM(name, table)                                       \
  ComponentBiochem((name), Value((table).mw, "kg/kmol"), Value((table).muv, "cP"), \
                   Value((table).mul, "cP"), Value((table).kv, "W/(m*K)"),         \
                   Value((table).kl, "W/(m*K)"), Value((table).sigma, "N/m"),      \
                   ::purecomps::choiOkos((table).cp), ::purecomps::choiOkos((table).rho))
