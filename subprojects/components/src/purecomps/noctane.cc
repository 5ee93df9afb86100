// Data of noctane from the component data bank.
#include "orvan/components/purecomps/noctane.h"

#include "purecomps/MemberTable.h"

namespace {

constexpr purecomps::DipprTable data{
    .constants = {.formula = "C8H18",
                  .mw = 0,
                  .Tc = 568.7,
                  .Pc = 2490000,
                  .rhoc = 235.043209876543,
                  .diffvol = 0,
                  .vb = 0.186682,
                  .dh0 = -2.0875e8,
                  .dg0 = 1.6e7,
                  .dhvl0 = 5.518e7,
                  .zc = 0.256,
                  .omega = 0.399552},
    .antoine = {96.084, -7900.2, 0, 0, -11.003, 7.1802e-6, 2, 216.38, 568.7},
    .cpig = {135540, 443100, 1635.6, 305400, 746.4, 200, 1500},
    .dnldip = {0.53731, 0.26115, 568.7, 0.28034, 0, 216.38, 568.7},
    .kldip = {0.2156, -0.00029483, 0, 0, 0, 216.38, 398.83},
    .kvdip = {-8758, 0.8448, -2.7121e10, 0, 0, 339, 1000},
    .muldip = {-20.463, 1497.4, 1.379, 0, 0, 216.38, 398.83},
    .muvdip = {3.1191e-8, 0.92925, 55.092, 0, 0, 216.38, 1000},
    .sigdip = {0.052789, 1.2323, 0, 0, 0, 216.38, 568.7},
    .henry = {0, 0}};

}  // namespace

// Reading the name after this initializer would see a moved-from string.
purecomps::noctane::noctane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
