// Data of argon from the component data bank.
#include "orvan/components/purecomps/argon.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of argon, passed to the base at construction. The gas heat capacity is
// constant: with the second and fourth coefficients zero, the temperature terms vanish and leave
// 20786 J/(kmol K), which is 5/2 R for a monatomic gas. The formation values are zero because
// argon is an element in its reference state.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 39.948,
                  .Tc = 150.86,
                  .Pc = 4898000,
                  .rhoc = 535.567770478616,
                  .diffvol = 0,
                  .vb = 0.0286156,
                  .dh0 = 0,
                  .dg0 = 0,
                  .dhvl0 = 8730800,
                  .zc = 0.291,
                  .omega = 0},
    .antoine = {42.127, -1093.1, 0, 0, -4.1425, 5.7254e-5, 2, 83.78, 150.86},
    .cpig = {20786, 0, 0, 0, 0, 100, 1500},
    .dnldip = {3.8469, 0.2881, 150.86, 0.29783, 0, 83.78, 150.86},
    .kldip = {0.1819, -0.0003176, -4.11e-6, 0, 0, 83.78, 150},
    .kvdip = {0.000633, 0.6221, 70, 0, 0, 90, 3273.1},
    .muldip = {-8.8685, 204.29, -0.38305, -1.2937e-22, 10, 83.78, 150},
    .muvdip = {8.386e-7, 0.6175, 75.377, -432.5, 0, 83.78, 3273.1},
    .sigdip = {0.03823, 1.2927, 0, 0, 0, 83.78, 150.86},
    .henry = {0, 0}};

}  // namespace

// Hands over the table with henry fixed at false.
purecomps::argon::argon(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
