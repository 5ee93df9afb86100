/*
 * Builds streams whose phases carry masses only, for five fixed combinations of vapour, liquid and
 * solid counts. The other constructors end in the first one, which reads the parameters, then adds
 * the total phase and the counted ones. Copies and moves build or keep phases this way and take
 * the other stream's content through Object's assignment.
 */
#include "orvan/streams/StreamSimple.h"

#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/Total.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// A specialisation of a static member has to stand before the explicit instantiation of its class
// at the end.
template <>
const std::string StreamSimple<0, 1, 0>::type_{StreamSimple<0, 1, 0>::typeName};
template <>
const std::string StreamSimple<0, 0, 1>::type_{StreamSimple<0, 0, 1>::typeName};
template <>
const std::string StreamSimple<1, 0, 0>::type_{StreamSimple<1, 0, 0>::typeName};
template <>
const std::string StreamSimple<0, 1, 1>::type_{StreamSimple<0, 1, 1>::typeName};
template <>
const std::string StreamSimple<1, 1, 1>::type_{StreamSimple<1, 1, 1>::typeName};

template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>::StreamSimple(Orvan::Persistency::Defaults defaults, uint32_t id,
                                       Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      StreamBaseSimple(defaults, id, store, parent, root),
      Flash() {
  ORVAN_LOG(3, "Entered");
  // A restored stream keeps its stored "flowoption" rather than "Mw".
  readParameters(store);
  // The indices handed out below run through the vapours, then the liquids, then the solids:
  // <1,1,1> gives 0, 1 and 2, while <0,1,1> gives the liquid 0 and the solid 1.
  phases_.resize(NV + NL + NS);
  // The index is the largest 32-bit unsigned number, so it cannot coincide with that of a counted
  // phase.
  Tphase = addPhase("PhaseSimpleTotal", "Tphase", "Total phase", 4294967295u, store);
  my_cast<Phase::Total*>(Tphase, __PRETTY_FUNCTION__)->setStream(this);
  for (int k = 0; k < NV; ++k)
    addPhase("PhaseSimple<vapor>", "Vphase[" + std::to_string(k) + "]", "Vapor phase",
             static_cast<unsigned>(k), store);
  for (int k = 0; k < NL; ++k)
    addPhase("PhaseSimple<liquid>", "Lphase[" + std::to_string(k) + "]", "Liquid phase",
             static_cast<unsigned>(NV + k), store);
  for (int k = 0; k < NS; ++k)
    addPhase("PhaseSimple<solid>", "Sphase[" + std::to_string(k) + "]", "Solid phase",
             static_cast<unsigned>(NV + NL + k), store);
  // Mass-only phases have no mole fractions for X to view.
  phaseX_ = nullptr;
  postconstruct_(static_cast<int>(id));
  appendtagof("StreamSimple<" + std::to_string(NV) + "," + std::to_string(NL) + "," +
              std::to_string(NS) + ">:" + fullTag());
  ORVAN_LOG(4, "Done");
}

template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>::StreamSimple(const std::string& tag, const std::string& description)
    : StreamSimple(Orvan::Persistency::Defaults(tag, description), 0, nullptr, nullptr, nullptr) {}

template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>::StreamSimple(uint32_t id, Persistency* store)
    : StreamSimple(Orvan::Persistency::Defaults("", ""), id, store, nullptr, nullptr) {}

// The delegated constructor gives the copy phases of its own, with id 0 and without the other's
// store, parent or root, before the content is assigned.
template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>::StreamSimple(const StreamSimple& other)
    : StreamSimple(other.defaults(), 0, nullptr, nullptr, nullptr) {
  Object::operator=(other);
  addVariables();
}

// The cast to a const reference selects the copy constructor, so the source keeps its phases and
// stays usable.
template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>::StreamSimple(StreamSimple&& other)
    : StreamSimple(static_cast<const StreamSimple&>(other)) {}

template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>::~StreamSimple() {
  ORVAN_LOG(3, "Entered");
  ORVAN_LOG(4, "Done");
}

template <int NV, int NL, int NS>
Stream& StreamSimple<NV, NL, NS>::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

// A named rvalue reference is an lvalue, so this assigns as the copy form does.
template <int NV, int NL, int NS>
Stream& StreamSimple<NV, NL, NS>::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>& StreamSimple<NV, NL, NS>::operator=(const StreamSimple& other) {
  Object::operator=(other);
  return *this;
}

template <int NV, int NL, int NS>
StreamSimple<NV, NL, NS>& StreamSimple<NV, NL, NS>::operator=(StreamSimple&& other) {
  Object::operator=(other);
  return *this;
}

template <int NV, int NL, int NS>
std::unique_ptr<Node> StreamSimple<NV, NL, NS>::clone() const {
  return std::make_unique<StreamSimple>(*this);
}

// The pointer is the stream itself: it is valid only while the stream lives and must not be
// deleted separately.
template <int NV, int NL, int NS>
ObjectiveNleAd* StreamSimple<NV, NL, NS>::objectiveFunction() {
  return this;
}

// No equilibrium equation is added, even with several phases, and the residual vector stays
// untouched.
template <int NV, int NL, int NS>
int StreamSimple<NV, NL, NS>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) {
  return 0;
}

// The member templates are defined in this source file, so another combination needs its own
// instantiation here to link.
template class StreamSimple<0, 1, 0>;
template class StreamSimple<0, 0, 1>;
template class StreamSimple<1, 0, 0>;
template class StreamSimple<0, 1, 1>;
template class StreamSimple<1, 1, 1>;
