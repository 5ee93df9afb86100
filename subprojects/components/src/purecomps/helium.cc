// Data of helium from the component data bank.
#include "orvan/components/purecomps/helium.h"

#include "purecomps/MemberTable.h"

namespace {

// Only the first cpig coefficient is nonzero, so the ideal gas heat capacity is constant: 20786
// J/(kmol K), which is 5/2 R for a monatomic gas. The T^10 term in muldip adds about -0.13 to
// ln(viscosity) at 5.1 K and almost nothing at 2.2 K.
constexpr purecomps::DipprTable data{
    .constants = {.formula = nullptr,
                  .mw = 4.0026,
                  .Tc = 5.2,
                  .Pc = 227500,
                  .rhoc = 69.8534031413613,
                  .diffvol = 0,
                  .vb = 0.0322827,
                  .dh0 = 0,
                  .dg0 = 0,
                  .dhvl0 = 125040,
                  .zc = 0.302,
                  .omega = -0.390032},
    .antoine = {11.533, -8.99, 0, 0, 0.6724, 0.2743, 1, 1.76, 5.2},
    .cpig = {20786, 0, 0, 0, 0, 100, 1500},
    .dnldip = {7.2475, 0.41865, 5.2, 0.24096, 0, 2.2, 5.2},
    .kldip = {-0.013833, 0.022913, -0.0054872, 0.0004585, 0, 2.2, 4.8},
    .kvdip = {0.00226, 0.7305, -18.63, 440, 0, 30, 2000},
    .muldip = {-9.6312, -3.841, -1.458, -1.065e-8, 10, 2.2, 5.1},
    .muvdip = {3.253e-7, 0.7162, -9.6, 107, 0, 20, 2000},
    .sigdip = {0.00051136, 1.003, 0, 0, 0, 2.2, 5.2},
    .henry = {0, 0}};

}  // namespace

// The constructor has no work of its own beyond handing over the name and the table.
purecomps::helium::helium(std::string name) : ORVAN_PURECOMPS_DIPPR(std::move(name), data, false) {}
