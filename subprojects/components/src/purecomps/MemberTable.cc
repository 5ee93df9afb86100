/*
 * Turns the literal tables of the catalogue members into the parameter objects their base classes
 * take. The member macros call these builders while a component is constructed; the builders keep
 * no state and only read the table. Fixed-size set arrays are cut at the first set with a zero
 * xmax.
 */
#include "purecomps/MemberTable.h"

#include "orvan/components/FormulaParser.h"
#include "orvan/value/Value.h"

namespace purecomps {

Value molarMass(const Constants& c) {
  return Value(c.formula ? FormulaParser(c.formula).mw() : c.mw, "kg/kmol");
}

Value diffusionVolume(const Constants& c) { return c.diffvol == 0.0 ? Zero : Value(c.diffvol); }

ParameterAntoine antoine(const std::array<double, 9>& a) {
  return ParameterAntoine(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
}

ParameterDippr7 dippr7(const Set7& s) {
  return ParameterDippr7(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
}

ParameterVolp volp(const std::array<double, 6>& a) {
  return ParameterVolp(a[0], a[1], a[2], a[3], a[4], a[5]);
}

ParameterHenry henrySet(const Henry& h, bool wanted) {
  // One nonzero number is enough to count as data; a wanted but all-zero pair still yields
  // ParameterHenry(0).
  if (wanted && (h.kH != 0.0 || h.B != 0.0)) return ParameterHenry(h.kH, h.B);
  return ParameterHenry(0);
}

DipprData dipprData(const DipprTable& t, bool henry) {
  const Constants& c = t.constants;
  // The order here is positional: Pc goes before Tc, the reverse of Constants. Swapping two Value
  // entries would still compile.
  return DipprData{molarMass(c),           Value(c.Pc, "Pa"),        Value(c.Tc, "K"),
                   Value(c.rhoc, "kg/m3"), diffusionVolume(c),       Value(c.vb, "m3/kmol"),
                   Value(c.dh0, "J/kmol"), Value(c.dg0, "J/kmol"),   Value(c.dhvl0, "J/kg"),
                   Value(c.zc, ""),        Value(c.omega, ""),       antoine(t.antoine),
                   dippr7(t.cpig),         dippr7(t.dnldip),         dippr7(t.kldip),
                   dippr7(t.kvdip),        dippr7(t.muldip),         dippr7(t.muvdip),
                   dippr7(t.sigdip),       henrySet(t.henry, henry), t.sigmaForm};
}

ParameterBkk bkk(const SetBkk& s) {
  return ParameterBkk(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
}

Value molarMass(const SolidTable& t) {
  return Value(t.formula ? FormulaParser(t.formula).mw() : t.mw, "kg/kmol");
}

ParameterBkk solidSlot(const SolidTable& t, int i) {
  // Checks every slot up to i, so a gap hides the sets behind it. The size test comes first
  // because i may exceed the four stored sets. With two sets filled, slot 2 stops at k = 2.
  for (int k = 0; k <= i; ++k)
    if (k >= static_cast<int>(t.sets.size()) || t.sets[k][1] == 0.0) return ParameterBkk::Zero;
  return bkk(t.sets[i]);
}

std::vector<ParameterBkk> bkkLiquid(const BkkTable& t) { return {bkk(t.liquid)}; }

std::vector<ParameterBkk> bkkSolid(const BkkTable& t) {
  std::vector<ParameterBkk> v;
  for (const SetBkk& s : t.solid) {
    // Unused sets are left out rather than passed as zeros.
    if (s[1] == 0.0) break;
    v.push_back(bkk(s));
  }
  return v;
}

ParameterChoiOkos choiOkos(const std::array<double, 3>& k) {
  return ParameterChoiOkos(k[0], k[1], k[2]);
}

}  // namespace purecomps
