/*
 * Supplies the same fluids to several tests, so that their expected numbers rest on one set of
 * data. The small functions return fresh parameter sets by value, which a test can use alone or
 * alter without touching another's. ethanolData gathers them with the scalar constants into one
 * record for the ethanol class, while water passes its sets straight to the ComponentPdippr
 * constructor.
 */
#pragma once
// Fluids built for the tests from data-bank numbers: ethanol as a DIPPR component (its
// transport sets borrowed from water), water as the held-route kind, and a Henry gas.
#include <memory>
#include <string>

#include "orvan/components/ComponentDippr.h"
#include "orvan/components/ComponentPdippr.h"
#include "orvan/components/FormulaParser.h"
#include "orvan/components/WaterTransportParameters.h"
#include "orvan/value/Value.h"

namespace testfluids {

inline ParameterAntoine ethanolAntoine() {
  // The first seven numbers are a0 to a6 in ln P = a0 + a1/(T + a2) + a3 T + a4 ln T + a5 T^a6,
  // the last two the range in K. At 514 K this gives about 6.11e6 Pa, close to the critical
  // pressure in ethanolData.
  return ParameterAntoine(73.304, -7122.3, 0, 0, -7.1424, 2.8853e-6, 2, 159.05, 514);
}
inline ParameterDippr7 ethanolCpig() {
  return ParameterDippr7(49200, 145770, 1662.8, 93900, 744.7, 200, 1500);
}
inline ParameterDippr7 ethanolDensity() {
  // The third number equals the critical temperature in ethanolData, and the last two repeat the
  // range of the vapour pressure set; keep them in step.
  return ParameterDippr7(1.6288, 0.27469, 514, 0.23178, 0, 159.05, 514);
}
inline ParameterAntoine waterAntoine() {
  return ParameterAntoine(73.649, -7258.2, 0, 0, -7.3037, 4.1653e-6, 2, 273.16, 647.13);
}
inline ParameterVolp waterCp() {
  // Coefficients in rising powers of ln T, constant term first.
  return ParameterVolp(-2558.7254408, 1954.64102748, -573.43988184, 81.5422031, -5.6045238,
                       0.14904476);
}

// dhvl0 is a parameter because a Value keeps its unit once set: a test that needs the wrong unit
// must pass it in here.
inline DipprData ethanolData(ParameterHenry henry = ParameterHenry(0),
                             const Value& dhvl0 = Value(5.5789e7, "J/kg")) {
  // Filled by position, and neighbouring entries share a type, so two swapped values would still
  // compile.
  return DipprData{Value(46.069, "kg/kmol"),
                   Value(6.137e6, "Pa"),
                   Value(514, "K"),
                   Value(276, "kg/m3"),
                   Value(0.0),
                   Value(0.0626, "m3/kmol"),
                   Value(-2.3495e8, "J/kmol"),
                   Value(-1.6785e8, "J/kmol"),
                   dhvl0,
                   Value(0.24),
                   Value(0.643),
                   ethanolAntoine(),
                   ethanolCpig(),
                   ethanolDensity(),
                   kldip_parameterWater(),
                   kvdip_parameterWater(),
                   muldip_parameterWater(),
                   muvdip_parameterWater(),
                   sigdip_parameterWater(),
                   henry};
}

// A member-style class: what a catalogue member looks like.
class ethanol : public ComponentDippr {
public:
  explicit ethanol(std::string name, ParameterHenry henry = ParameterHenry(0))
      : ORVAN_COMPONENT_DIPPR(std::move(name), ethanolData(henry)) {}
};

inline std::unique_ptr<ComponentPdippr> water(std::string name,
                                              ParameterHenry henry = ParameterHenry(0)) {
  // The molar mass is computed from the formula, whereas ethanol's is a literal. The 647.13 K
  // matches the upper end of waterAntoine's range.
  return std::make_unique<ComponentPdippr>(
      std::move(name), Value(FormulaParser("H2O").mw(), "kg/kmol"), Value(2.2055e7, "Pa"),
      Value(647.13, "K"), Value(322.001937520331, "kg/m3"), Value(0.0), Value(0.0188308, "m3/kmol"),
      Value(-2.41814e8, "J/kmol"), Value(-2.2859e8, "J/kmol"), Value(5.2053e7, "J/kg"),
      Value(0.229), Value(0.344861), waterAntoine(), waterCp(), kldip_parameterWater(),
      kvdip_parameterWater(), muldip_parameterWater(), muvdip_parameterWater(),
      sigdip_parameterWater(), henry);
}

}  // namespace testfluids
