// Data of ethanol from the component data bank.
#include "orvan/components/purecomps/ethanol.h"

#include "purecomps/MemberTable.h"

namespace {

// The sigdip numbers are plain polynomial coefficients, so sigmaForm must stay with them. At
// 503.15 K they give 0.03764 - 0.01085 - 0.02595, about 0.0008 N/m, while at Tc = 514 K the sum is
// already negative; the upper limit of 503.15 matters.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 46.069,
                  .Tc = 514,
                  .Pc = 6137000,
                  .rhoc = 274.220238095238,
                  .diffvol = 50.361,
                  .vb = 0.0626953,
                  .dh0 = -2.3495e8,
                  .dg0 = -1.6785e8,
                  .dhvl0 = 5.5789e7,
                  .zc = 0.241,
                  .omega = 0.643558},
    .antoine = {73.304, -7122.3, 0, 0, -7.1424, 2.8853e-6, 2, 159.05, 514},
    .cpig = {49200, 145770, 1662.8, 93900, 744.7, 200, 1500},
    .dnldip = {1.6288, 0.27469, 514, 0.23178, 0, 159.05, 514},
    .kldip = {0.2468, -0.000264, 0, 0, 0, 159.05, 353.15},
    .kvdip = {-0.010109, 0.6475, -7332, -268000, 0, 293.15, 1000},
    .muldip = {7.875, 781.98, -3.0418, 0, 0, 200, 440},
    .muvdip = {1.0613e-7, 0.8066, 52.7, 0, 0, 200, 1000},
    .sigdip = {0.03764, -2.157e-5, -1.025e-7, 0, 0, 273.15, 503.15},
    .sigmaForm = SurfaceTensionForm::polynomial100,
    .henry = {0, 0}};

}  // namespace

// All ethanol values come from the table; the constructor adds none, so a changed property belongs
// in the table.
purecomps::ethanol::ethanol(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
