// Data of Octamethyltrisiloxane from the component data bank.
#include "orvan/components/purecomps/Octamethyltrisiloxane.h"

#include "purecomps/MemberTable.h"

namespace {

// Fixed property record of octamethyltrisiloxane, passed to the base at construction. The tiny
// sixth Antoine coefficient is not negligible, because it multiplies the sixth power of
// temperature: at 564.4 K it adds 0.37 to the logarithm and so raises the pressure by about 45
// percent. With it the fit gives 1.438e6 Pa there, close to .Pc.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 236.534,
                  .Tc = 564.4,
                  .Pc = 1440000,
                  .rhoc = 272.504608294931,
                  .diffvol = 0,
                  .vb = 0.350367,
                  .dh0 = -1.3807e9,
                  .dg0 = -1.012e9,
                  .dhvl0 = 6.257e7,
                  .zc = 0.266,
                  .omega = 0.532783},
    .antoine = {78.182, -7945.2, 0, 0, -7.9384, 1.145e-17, 6, 187.15, 564.4},
    .cpig = {167010, 650540, 1289.1, 375440, 578.95, 300, 1500},
    .dnldip = {0.29571, 0.25666, 564.4, 0.28853, 0, 187.15, 564.4},
    .kldip = {0.211, -0.00027083, 0, 0, 0, 187.15, 451.52},
    .kvdip = {0.00011298, 0.99319, 699.24, 0, 0, 425.7, 1000},
    .muldip = {-12.853, 1266.6, 0.2646, 0, 0, 187.15, 425.7},
    .muvdip = {1.3924e-6, 0.46585, 808.86, -38962, 0, 187.15, 1000},
    .sigdip = {0.04634, 1.3624, 0, 0, 0, 187.15, 564.4},
    .henry = {0, 0}};

}  // namespace

// The henry argument is fixed at false, so callers get no such parameter.
purecomps::Octamethyltrisiloxane::Octamethyltrisiloxane(std::string name)
    : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
