/*
 * Supplies a list of factories through which a test can build any catalogue component without
 * naming its class. Two small templates hide the differing constructors, one taking a name and one
 * taking a name and a Henry switch, behind a single callable type. A test walks the list, uses the
 * label to report which entry it is on, and calls the factory with a component name of its own
 * choice. Nothing is constructed until a factory is called. A new catalogue class needs both its
 * include and an entry in the list, as nothing registers itself.
 */
#pragma once
// Every catalogue member the tests know, with a way to build it under a given name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/purecomps/Ashes.h"
#include "orvan/components/purecomps/BuOH.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/CaCO3.h"
#include "orvan/components/purecomps/CaCl2.h"
#include "orvan/components/purecomps/CaF2.h"
#include "orvan/components/purecomps/CaO.h"
#include "orvan/components/purecomps/CaO2H2.h"
#include "orvan/components/purecomps/Carbohydrate.h"
#include "orvan/components/purecomps/DiethyleneGlycol.h"
#include "orvan/components/purecomps/EthyleneGlycol.h"
#include "orvan/components/purecomps/Ethylhexanol.h"
#include "orvan/components/purecomps/Fe.h"
#include "orvan/components/purecomps/Fe2O3.h"
#include "orvan/components/purecomps/Fe3O4.h"
#include "orvan/components/purecomps/FeCl2.h"
#include "orvan/components/purecomps/FeF2.h"
#include "orvan/components/purecomps/FeO.h"
#include "orvan/components/purecomps/Fiber.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/Lipid.h"
#include "orvan/components/purecomps/MA.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/NO2.h"
#include "orvan/components/purecomps/Na2Hs.h"
#include "orvan/components/purecomps/Na2SO4.h"
#include "orvan/components/purecomps/NaCl.h"
#include "orvan/components/purecomps/NaF.h"
#include "orvan/components/purecomps/NaOH.h"
#include "orvan/components/purecomps/Ni.h"
#include "orvan/components/purecomps/NiF2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/Octamethyltrisiloxane.h"
#include "orvan/components/purecomps/OctylPalmitate.h"
#include "orvan/components/purecomps/PalmiticAcid.h"
#include "orvan/components/purecomps/Protein.h"
#include "orvan/components/purecomps/Sn.h"
#include "orvan/components/purecomps/SnO.h"
#include "orvan/components/purecomps/SnO2.h"
#include "orvan/components/purecomps/TriethyleneGlycol.h"
#include "orvan/components/purecomps/ZnCl2.h"
#include "orvan/components/purecomps/ZnHs.h"
#include "orvan/components/purecomps/ZnS.h"
#include "orvan/components/purecomps/ZnSO4.h"
#include "orvan/components/purecomps/ZnSO4H2O.h"
#include "orvan/components/purecomps/aacid.h"
#include "orvan/components/purecomps/acetone.h"
#include "orvan/components/purecomps/ammonia.h"
#include "orvan/components/purecomps/argon.h"
#include "orvan/components/purecomps/benzene.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/carbon.h"
#include "orvan/components/purecomps/ciclohexane.h"
#include "orvan/components/purecomps/eicosane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/ethanol.h"
#include "orvan/components/purecomps/ethylene.h"
#include "orvan/components/purecomps/etylacetate.h"
#include "orvan/components/purecomps/heavy.h"
#include "orvan/components/purecomps/helium.h"
#include "orvan/components/purecomps/hexene.h"
#include "orvan/components/purecomps/hydrogensulfide.h"
#include "orvan/components/purecomps/ibutane.h"
#include "orvan/components/purecomps/ipentane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/mxylene.h"
#include "orvan/components/purecomps/naphthalene.h"
#include "orvan/components/purecomps/nbutylene.h"
#include "orvan/components/purecomps/ndecane.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexadecane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/nnonane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/components/purecomps/oxylene.h"
#include "orvan/components/purecomps/pentane.h"
#include "orvan/components/purecomps/phenol.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/propylene.h"
#include "orvan/components/purecomps/pxylene.h"
#include "orvan/components/purecomps/silica.h"
#include "orvan/components/purecomps/silicon.h"
#include "orvan/components/purecomps/squalane.h"
#include "orvan/components/purecomps/water.h"

namespace purecompstest {

// Pairs a printable label with a factory. The label is not the component's name: that is passed to
// make at each call, so one entry can build several components under different names.
struct Member {
  std::string label;  // class name, with "+henry" where the Henry data are switched on
  // Each call constructs a new component and hands its ownership to the caller. Returning the base
  // pointer lets unrelated classes share one vector, provided each derives publicly from
  // ComponentGeneric.
  std::function<std::unique_ptr<ComponentGeneric>(const std::string&)> make;
};

// For classes constructible from the name alone. The label is given by hand and nothing compares
// it with C, so the two have to be kept in step: plain<water>("water"). The lambda captures
// nothing, as the class is fixed by the template argument.
template <class C>
Member plain(const std::string& label) {
  return {label, [](const std::string& n) { return std::make_unique<C>(n); }};
}
// For classes whose constructor takes the name and a Henry switch. gas<O2>("O2", true) gives the
// label "O2+henry", while with false the label stays "O2", so the two variants can be told apart
// in test output. The switch is captured by value because the factory runs after this function has
// returned; a reference would dangle.
template <class C>
Member gas(const std::string& label, bool henry) {
  return {label + (henry ? "+henry" : ""),
          [henry](const std::string& n) { return std::make_unique<C>(n, henry); }};
}

// Each member once, the six light gases with and without Henry data.
inline std::vector<Member> allMembers() {
  using namespace purecomps;
  // Water comes first in the list. The using directive is confined to this function, so including
  // the header does not spill short names such as CO or water into the test that uses it.
  std::vector<Member> m = {plain<water>("water")};
  // The pass without Henry data comes first, so all six plain gases precede the six with the
  // suffix. After the loop the vector holds 1 + 2 * 6 = 13 entries.
  for (bool h : {false, true}) {
    m.push_back(gas<O2>("O2", h));
    m.push_back(gas<N2>("N2", h));
    m.push_back(gas<NO2>("NO2", h));
    m.push_back(gas<CO>("CO", h));
    m.push_back(gas<CO2>("CO2", h));
    m.push_back(gas<H2>("H2", h));
  }
  // Every element of a braced list must have the same type, which works because plain returns a
  // Member whatever its template argument. The elements of such a list are const, so each is
  // copied into x and again into the vector; only the label and the factory are copied, never a
  // component.
  for (Member x :
       {plain<methane>("methane"), plain<ethane>("ethane"), plain<ethylene>("ethylene"),
        plain<propane>("propane"), plain<propylene>("propylene"), plain<butane>("butane"),
        plain<ibutane>("ibutane"), plain<nbutylene>("nbutylene")})
    m.push_back(x);
  // The order of the groups is the order in which tests meet the members. Nothing in this function
  // depends on it, so entries can be appended to any group.
  for (Member x : {plain<pentane>("pentane"), plain<ipentane>("ipentane"),
                   plain<nhexane>("nhexane"), plain<hexene>("hexene"), plain<nheptane>("nheptane"),
                   plain<noctane>("noctane"), plain<nnonane>("nnonane"), plain<ndecane>("ndecane")})
    m.push_back(x);
  // Labels repeat the class spelling exactly, as in ciclohexane, so a reported label can be
  // searched for directly in the catalogue.
  for (Member x :
       {plain<nhexadecane>("nhexadecane"), plain<eicosane>("eicosane"), plain<squalane>("squalane"),
        plain<heavy>("heavy"), plain<ciclohexane>("ciclohexane"), plain<benzene>("benzene"),
        plain<naphthalene>("naphthalene")})
    m.push_back(x);
  // None of the entries added through plain has a Henry variant; their factories pass only the
  // name.
  for (Member x : {plain<oxylene>("oxylene"), plain<mxylene>("mxylene"), plain<pxylene>("pxylene"),
                   plain<Octamethyltrisiloxane>("Octamethyltrisiloxane")})
    m.push_back(x);
  for (Member x : {plain<argon>("argon"), plain<helium>("helium"),
                   plain<hydrogensulfide>("hydrogensulfide"), plain<ammonia>("ammonia")})
    m.push_back(x);
  for (Member x :
       {plain<ethanol>("ethanol"), plain<methanol>("methanol"), plain<BuOH>("BuOH"),
        plain<Ethylhexanol>("Ethylhexanol"), plain<phenol>("phenol"),
        plain<EthyleneGlycol>("EthyleneGlycol"), plain<DiethyleneGlycol>("DiethyleneGlycol"),
        plain<TriethyleneGlycol>("TriethyleneGlycol")})
    m.push_back(x);
  for (Member x : {plain<acetone>("acetone"), plain<etylacetate>("etylacetate"), plain<MA>("MA"),
                   plain<aacid>("aacid"), plain<PalmiticAcid>("PalmiticAcid"),
                   plain<OctylPalmitate>("OctylPalmitate")})
    m.push_back(x);
  // An entry that is left out here simply goes untested, with no compile error, since its include
  // still stands.
  for (Member x : {plain<Protein>("Protein"), plain<Lipid>("Lipid"), plain<Fiber>("Fiber"),
                   plain<Carbohydrate>("Carbohydrate"), plain<Ashes>("Ashes")})
    m.push_back(x);
  for (Member x : {plain<CaO2H2>("CaO2H2"),
                   plain<NaOH>("NaOH"),
                   plain<CaF2>("CaF2"),
                   plain<CaCl2>("CaCl2"),
                   plain<NaF>("NaF"),
                   plain<NaCl>("NaCl"),
                   plain<Ni>("Ni"),
                   plain<NiF2>("NiF2"),
                   plain<FeF2>("FeF2"),
                   plain<FeCl2>("FeCl2"),
                   plain<carbon>("carbon"),
                   plain<CaCO3>("CaCO3"),
                   plain<Fe2O3>("Fe2O3"),
                   plain<Sn>("Sn"),
                   plain<ZnCl2>("ZnCl2"),
                   plain<SnO>("SnO"),
                   plain<SnO2>("SnO2"),
                   plain<Na2SO4>("Na2SO4"),
                   plain<ZnHs>("ZnHs"),
                   plain<Na2Hs>("Na2Hs"),
                   plain<ZnS>("ZnS"),
                   plain<ZnSO4>("ZnSO4"),
                   plain<ZnSO4H2O>("ZnSO4H2O")})
    m.push_back(x);
  // An entry repeated in two groups would be kept twice, since the vector does not check for
  // duplicates.
  for (Member x : {plain<silicon>("silicon"), plain<silica>("silica"), plain<CaO>("CaO"),
                   plain<Fe>("Fe"), plain<FeO>("FeO"), plain<Fe3O4>("Fe3O4")})
    m.push_back(x);
  // Each call builds a new vector, so a caller may filter or reorder its copy without affecting
  // other tests.
  return m;
}

}  // namespace purecompstest
