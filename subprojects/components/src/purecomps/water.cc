// Data of water from the component data bank.
#include "orvan/components/purecomps/water.h"

#include "purecomps/MemberTable.h"

namespace {

// This table type differs from the DipprTable of the other fluids: volp with its six coefficients
// is set, and no cpig or dnldip is. Designated initialisers must keep the order in which the
// fields are declared. rhoc and zc agree: 18.015 / 322.002 = 0.05595 m3/kmol, and 2.2055e7 *
// 0.05595 / (8314.5 * 647.13) = 0.229.
constexpr purecomps::PdipprTable data{
    .constants = {.formula = "H2O",
                  .mw = 0,
                  .Tc = 647.13,
                  .Pc = 2.2055e7,
                  .rhoc = 322.001937520331,
                  .diffvol = 0,
                  .vb = 0.0188308,
                  .dh0 = -2.41814e8,
                  .dg0 = -2.2859e8,
                  .dhvl0 = 5.2053e7,
                  .zc = 0.229,
                  .omega = 0.344861},
    .antoine = {73.649, -7258.2, 0, 0, -7.3037, 4.1653e-6, 2, 273.16, 647.13},
    .volp = {-2558.7254408, 1954.64102748, -573.43988184, 81.5422031, -5.6045238, 0.14904476},
    .kldip = {-0.432, 0.0057255, -8.078e-6, 1.861e-9, 0, 273.16, 633.15},
    .kvdip = {0.0021606, 0.76839, 3940.5, -445340, 0, 273.16, 1073.15},
    .muldip = {-52.843, 3703.6, 5.866, -5.879e-29, 10, 273.16, 646.15},
    .muvdip = {6.1839e-7, 0.67779, 847.23, -73930, 0, 273.16, 1073.15},
    .sigdip = {0.18548, 2.717, -3.554, 2.047, 0, 273.16, 647.13},
    .henry = {0, 0}};

}  // namespace

purecomps::water::water(std::string name) : ORVAN_PURECOMPS_PDIPPR(std::move(name), data, false) {}
