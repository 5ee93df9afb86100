// Data of ipentane from the component data bank.
#include "orvan/components/purecomps/ipentane.h"

#include "purecomps/MemberTable.h"

namespace {

// No sigmaForm is given, so the member keeps its default, unlike the tables that select
// polynomial100. The sigdip pair 0.050876 and 1.2066 suits a power of (1 - T/Tc), which falls to
// zero at Tc = 460.4; a polynomial reading would make it grow with temperature.
constexpr purecomps::DipprTable data{
    .constants = {.formula = "C5H12",
                  .mw = 0,
                  .Tc = 460.4,
                  .Pc = 3380000,
                  .rhoc = 235.785294117647,
                  .diffvol = 0,
                  .vb = 0.117628,
                  .dh0 = -1.537e8,
                  .dg0 = -1.405e7,
                  .dhvl0 = 3.7593e7,
                  .zc = 0.27,
                  .omega = 0.227875},
    .antoine = {71.308, -4976, 0, 0, -7.7169, 8.7271e-6, 2, 113.25, 460.4},
    .cpig = {74600, 326500, 1545, 192300, 666.7, 200, 1500},
    .dnldip = {0.91991, 0.27815, 460.4, 0.28667, 0, 113.25, 460.4},
    .kldip = {0.21246, -0.00033581, 0, 0, 0, 113.25, 368.13},
    .kvdip = {0.0008968, 0.7742, 456, 230640, 0, 273.15, 1000},
    .muldip = {-12.596, 889.11, 0.20469, 0, 0, 150, 310},
    .muvdip = {2.4344e-8, 0.97376, -91.597, 18720, 0, 150, 1000},
    .sigdip = {0.050876, 1.2066, 0, 0, 0, 113.25, 460.4},
    .henry = {0, 0}};

}  // namespace

// The parameter is taken by value and then moved, so a caller's temporary string need not be
// copied.
purecomps::ipentane::ipentane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
