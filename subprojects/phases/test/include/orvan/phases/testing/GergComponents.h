#pragma once
// The 18 GERG-2004 components from the catalogue, in the order of the GERG-2004 tables,
// for the components list of a test (also the streams' tests).
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/argon.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/helium.h"
#include "orvan/components/purecomps/ibutane.h"
#include "orvan/components/purecomps/ipentane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/components/purecomps/pentane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"

namespace testmodels {

// New components; the list that installs them takes ownership.
inline std::vector<ComponentGeneric*> gergComponents() {
  return {new purecomps::methane("CH4"),     new purecomps::N2("N2", true),
          new purecomps::CO2("CO2", true),   new purecomps::ethane("C2H6"),
          new purecomps::propane("C3H8"),    new purecomps::butane("nC4H10"),
          new purecomps::ibutane("iC4H10"),  new purecomps::pentane("nC5H12"),
          new purecomps::ipentane("iC5H12"), new purecomps::nhexane("nC6H14"),
          new purecomps::nheptane("nC7H16"), new purecomps::noctane("nC8H18"),
          new purecomps::H2("H2", true),     new purecomps::O2("O2", true),
          new purecomps::CO("CO", true),     new purecomps::water("H2O"),
          new purecomps::helium("He"),       new purecomps::argon("Ar")};
}

}  // namespace testmodels
