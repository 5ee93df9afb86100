// Data of eicosane from the component data bank.
#include "orvan/components/purecomps/eicosane.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of eicosane, passed to the base at construction. The density fit and the
// constants must agree at 768 K: 0.21624 / 0.25287 is 0.855 kmol/m3, and times .mw that is about
// 241.6 kg/m3, close to .rhoc. In the vapour conductivity list the first and third coefficients
// are both negative, and their signs cancel in the quotient.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 282.553,
                  .Tc = 768,
                  .Pc = 1160000,
                  .rhoc = 241.498290598291,
                  .diffvol = 0,
                  .vb = 0.513866,
                  .dh0 = -4.5646e8,
                  .dg0 = 1.157e8,
                  .dhvl0 = 1.286e8,
                  .zc = 0.213,
                  .omega = 0.906878},
    .antoine = {203.66, -19441, 0, 0, -25.525, 8.8382e-6, 2, 309.58, 768},
    .cpig = {324810, 1109000, 1636, 745000, -726.27, 200, 1500},
    .dnldip = {0.21624, 0.25287, 768, 0.31613, 0, 309.58, 768},
    .kldip = {0.2178, -0.0002233, 0, 0, 0, 309.58, 616.93},
    .kvdip = {-375.32, 1.0708, -8.7836e9, 0, 0, 616.93, 1000},
    .muldip = {-18.315, 2283.5, 0.95485, 0, 0, 309.58, 616.93},
    .muvdip = {2.9236e-7, 0.62458, 702.84, 0, 0, 309.58, 1000},
    .sigdip = {0.058226, 1.4495, 0, 0, 0, 309.58, 768},
    .henry = {0, 0}};

}  // namespace

// The table is shared by all instances, which differ here just by name; henry is false.
purecomps::eicosane::eicosane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
