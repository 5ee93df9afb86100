// Data of heavy from the component data bank.
#include "orvan/components/purecomps/heavy.h"

#include "purecomps/MemberTable.h"

namespace {

// The critical values agree with each other: zc * R * Tc / Pc = 0.262045 * 8314.46 * 665.05 /
// 2016370 = 0.7186 m3/kmol, and 216.32 / 0.7186 gives the rhoc of 301.03. Change them together. In
// muldip the exponent is -2, so the large fourth coefficient is divided by T squared, adding about
// 13.0 to ln(viscosity) at 400 K.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 216.32076,
                  .Tc = 665.05,
                  .Pc = 2016370,
                  .rhoc = 301.03083774005,
                  .diffvol = 261.963,
                  .vb = 0.209221,
                  .dh0 = 0,
                  .dg0 = 0,
                  .dhvl0 = 4.932681e7,
                  .zc = 0.262045,
                  .omega = 0.880936},
    .antoine = {20.6297552789821, -3194.65, 0, 0, 0, -862219, -2, 293.15, 665.05},
    .cpig = {163523.407840341, 335668.263539568, 484.162239672506, 361469.686677846,
             1281.27715898699, 200, 600},
    .dnldip = {0.079046, 0.11, 665.05, 0.3, 0, 230, 500},
    .kldip = {-9.70674, 0.0690954, -0.000182017, 2.1258e-7, -9.32667e-11, 527.15, 658.4},
    .kvdip = {0.2178, -0.0002233, 0, 0, 0, 309.58, 616.93},
    .muldip = {6.78330329, -10273.1538, 0, 2081402.55, -2, 233.15, 400},
    .muvdip = {2.27667e-8, 0.949652, 0, 0, 0, 280, 1100},
    .sigdip = {0.0774282, 1.22222, -3.21895e-9, 3.6074e-9, -1.39057e-9, 527.15, 651.749},
    .henry = {0, 0}};

}  // namespace

// Moving the name leaves the parameter unspecified, so it must not be used after this initializer.
purecomps::heavy::heavy(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
