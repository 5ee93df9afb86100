#include "membranes/MembraneShared.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvan/core/Model.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/value/Printed.h"

// Without the blank a dimensionless value ends with.
std::string MembraneShared::shown(const Value& v) {
  std::string text = ::printed(v);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string MembraneShared::constructorSignature(std::string_view name) {
  const std::string n(name);
  return n + "::" + n +
         "(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, Persistent*)";
}

std::string MembraneShared::signature_(const char* prefix, const char* function) const {
  return std::string(prefix) + name_ + "::" + function;
}

void MembraneShared::restoreWarnings_(Model& unit) const {
  for (const std::string& warning : preWarnings_)
    if (std::find(unit.warnings.value.begin(), unit.warnings.value.end(), warning) ==
        unit.warnings.value.end())
      unit.setWarning(warning);
}

void MembraneShared::checkFeeds_(InputCheck& check, const std::vector<EdgeBase*>& inlets,
                                 const std::string& function) {
  std::vector<Stream*> feeds;
  for (EdgeBase* edge : inlets)
    if (edge != nullptr) feeds.push_back(my_cast<Stream*>(edge, function.c_str()));
  // A stage of a cascade that permeates its whole retentate feed passes on a retentate of
  // rounding noise, a total of -6e-26 kmol/s beside flows of 1e-4: such noise, within the
  // rounding of the unit's throughput, is no negative flow.
  double throughput = 0.0;
  for (const Stream* s : feeds)
    for (std::size_t i = 0; i < components(); ++i)
      throughput += std::abs(s->Tphase->flow(static_cast<int>(i)).toDouble());
  const double noise = 64.0 * std::numeric_limits<double>::epsilon() * throughput;
  for (Stream* s : feeds) {
    const std::string name = "inlet " + s->tag();
    const Value& total = s->Tphase->totalFlow();
    if (total.toDouble() < 0.0 && total.toDouble() >= -noise)
      check(name + " flow", total, inputcheck::finite);
    else
      check(name + " flow", total, inputcheck::nonNegative);
    // The component flows only finite: torn streams carry rounding noise of either sign.
    for (std::size_t i = 0; i < components(); ++i)
      check(name + " flow[" + std::to_string(i) + "]", s->Tphase->flow(static_cast<int>(i)),
            inputcheck::finite);
    check(name + " T", s->T, inputcheck::positive);
    check(name + " P", s->P, inputcheck::positive);
  }
}
