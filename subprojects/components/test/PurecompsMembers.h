#pragma once
// Every catalogue member the tests know, with a way to build it under a given name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/NO2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/ethylene.h"
#include "orvan/components/purecomps/ibutane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nbutylene.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/propylene.h"
#include "orvan/components/purecomps/water.h"

namespace purecompstest {

struct Member {
  std::string label;  // class name, with "+henry" where the Henry data are switched on
  std::function<std::unique_ptr<ComponentGeneric>(const std::string&)> make;
};

template <class C>
Member plain(const std::string& label) {
  return {label, [](const std::string& n) { return std::make_unique<C>(n); }};
}
template <class C>
Member gas(const std::string& label, bool henry) {
  return {label + (henry ? "+henry" : ""),
          [henry](const std::string& n) { return std::make_unique<C>(n, henry); }};
}

// Each member once, the six light gases with and without Henry data.
inline std::vector<Member> allMembers() {
  using namespace purecomps;
  std::vector<Member> m = {plain<water>("water")};
  for (bool h : {false, true}) {
    m.push_back(gas<O2>("O2", h));
    m.push_back(gas<N2>("N2", h));
    m.push_back(gas<NO2>("NO2", h));
    m.push_back(gas<CO>("CO", h));
    m.push_back(gas<CO2>("CO2", h));
    m.push_back(gas<H2>("H2", h));
  }
  for (Member x : {plain<methane>("methane"), plain<ethane>("ethane"),
                   plain<ethylene>("ethylene"), plain<propane>("propane"),
                   plain<propylene>("propylene"), plain<butane>("butane"),
                   plain<ibutane>("ibutane"), plain<nbutylene>("nbutylene")})
    m.push_back(x);
  return m;
}

}  // namespace purecompstest
