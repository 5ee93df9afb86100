/*
 * Two-phase streams whose flash reads its K-values from a stored table, one number per component,
 * that stays the same whatever the state. Tabular owns and checks the table; StreamTabular joins
 * it to the ordinary two-phase flash, and its Kind parameter supplies the type name and the first
 * phase's default type. During a solve, fillkvl copies the table into the flash's own K-values,
 * and solveFlash then hands a plain solve's outcome to RisingRoot together with the same numbers.
 */
#include "orvan/streams/StreamTabular.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../RisingRoot.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace {

Orvan::Persistency::Defaults withPhases(Orvan::Persistency::Defaults d, const char* first) {
  // Defaults never replace an option already given: the caller's types win.
  d("embeddedTypePhase[0]", first)("embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  return d;
}

}  // namespace

Tabular::Tabular(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered with id = " << id);
  // The default of 1 is dimensionless, so a table left unset passes the check in copyTable.
  addComponentVectorVariable(kVL, "kVL", "Component volatility", Value(1.0, ""));
  ORVAN_LOG(4, "Done");
}

Tabular::~Tabular() = default;

// Every entry used is checked before the first is written, so a throw leaves kvalues untouched.
// The shortest length rules: with 3 table entries and 5 kvalues, the last 2 keep what they held.
void Tabular::copyTable(std::vector<Value>& kvalues, const char* function) const {
  // The inner max turns a negative NCOMPONENTS into 0 before the cast, which would otherwise make
  // it a huge unsigned count.
  const std::size_t n =
      std::min({kVL.size(), kvalues.size(), static_cast<std::size_t>(std::max(NCOMPONENTS, 0))});
  for (std::size_t i = 0; i < n; ++i) {
    const Quantity& k = kVL[i];
    const bool dimensionless = k.unit().isUnset() || k.unit() == 0;
    const double v = k.toDouble();
    // NaN compares false with 0, so the finiteness test is what stops it; a K-value of exactly 0
    // is accepted.
    if (!dimensionless || !std::isfinite(v) || v < 0.0)
      throw ErrorRunTime(function, "kVL[" + std::to_string(i) + "] (" + k.description() +
                                       ") must be a finite, non-negative, dimensionless "
                                       "number, not " +
                                       printed(k));
  }
  for (std::size_t i = 0; i < n; ++i) kvalues[i] = kVL[i];
}

template <class Kind>
const std::string StreamTabular<Kind>::type_{StreamTabular<Kind>::typeName};

template <class Kind>
StreamTabular<Kind>::StreamTabular(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      StreamTwo<FlashVl>(withPhases(defaults, Kind::first), id, store, parent, root),
      Tabular(withPhases(defaults, Kind::first), id, store, parent, root) {}

template <class Kind>
StreamTabular<Kind>::StreamTabular(const StreamTabular& other)
    : StreamTabular(other.defaults(), 0, nullptr, nullptr, nullptr) {
  Object::operator=(other);
  addVariables();
}

// Moving copies, so the source stays intact.
template <class Kind>
StreamTabular<Kind>::StreamTabular(StreamTabular&& other)
    : StreamTabular(static_cast<const StreamTabular&>(other)) {}

template <class Kind>
StreamTabular<Kind>::~StreamTabular() = default;

template <class Kind>
Stream& StreamTabular<Kind>::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

template <class Kind>
Stream& StreamTabular<Kind>::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

template <class Kind>
std::unique_ptr<Node> StreamTabular<Kind>::clone() const {
  auto copy = std::make_unique<StreamTabular>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

template <class Kind>
void StreamTabular<Kind>::fillkvl(const Value&, const Value&, bool) {
  ORVAN_LOG(3, "Entered");
  copyTable(this->kVL_, __PRETTY_FUNCTION__);
  ORVAN_LOG(4, "Done");
}

template <class Kind>
int StreamTabular<Kind>::solveFlash(bool simultaneous, bool skip) try {
  using Base = StreamTwo<FlashVl>;
  const int code = Base::solveFlash(simultaneous, skip);
  // Only a plain solve goes on to RisingRoot. The lambda below calls the base solve by its
  // qualified name, so a repeated solve does not enter this override again.
  if (simultaneous || skip) return code;
  // The table's K-values do not follow T: the split stays, and H or S along T is that of
  // the phases' own models, a preset liquid's correlations among them.
  const bool preset = RisingRoot::presetLiquid(*this->VphaseGeneric) ||
                      RisingRoot::presetLiquid(*this->LphaseGeneric);
  std::vector<double> table;
  for (const Quantity& k : kVL) table.push_back(k.toDouble());
  return RisingRoot::apply(
      *this, *this, this->T_, this->hOffset_, this->sOffset_, this->Tphase->fullTag(), preset,
      this->outcome(), [this] { return Base::solveFlash(false, false); }, risingRootScan_, table);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The member templates are defined in this source, so another Kind needs its own instantiation
// here to link.
template class StreamTabular<streamtabular::LiquidVapor>;
template class StreamTabular<streamtabular::LiquidLiquid>;
