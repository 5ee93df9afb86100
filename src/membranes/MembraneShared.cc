#include "membranes/MembraneShared.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orvan/core/Model.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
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
  // A stage of a cascade that permeates its whole retentate feed passes on a retentate of
  // rounding noise, a total of -6e-26 kmol/s beside flows of 1e-4: such noise, within the
  // rounding of the unit's throughput, is no negative flow.
  double throughput = 0.0;
  for (EdgeBase* edge : inlets) {
    if (edge == nullptr) continue;
    const Stream* s = my_cast<Stream*>(edge, function.c_str());
    for (std::size_t i = 0; i < components(); ++i)
      throughput += std::abs(s->Tphase->flow(static_cast<int>(i)).toDouble());
  }
  const double noiseFloor = 64.0 * std::numeric_limits<double>::epsilon() * throughput;
  // The names are built only for a value outside its range: this runs at every evaluation.
  auto named = [&check](const Stream& s, const char* what, const Value& v,
                        const inputcheck::Range& range) {
    if (!range.contains(v.toDouble())) check("inlet " + s.tag() + what, v, range);
  };
  for (EdgeBase* edge : inlets) {
    if (edge == nullptr) continue;
    const Stream* s = my_cast<Stream*>(edge, function.c_str());
    const Value& total = s->Tphase->totalFlow();
    const bool noise = total.toDouble() < 0.0 && total.toDouble() >= -noiseFloor;
    named(*s, " flow", total, noise ? inputcheck::finite : inputcheck::nonNegative);
    // The component flows only finite: torn streams carry rounding noise of either sign.
    for (std::size_t i = 0; i < components(); ++i) {
      const Value& f = s->Tphase->flow(static_cast<int>(i));
      if (!std::isfinite(f.toDouble()))
        check("inlet " + s->tag() + " flow[" + std::to_string(i) + "]", f, inputcheck::finite);
    }
    named(*s, " T", s->T, inputcheck::positive);
    named(*s, " P", s->P, inputcheck::positive);
  }
}

double MembraneShared::entropyLoss_(const std::vector<EdgeBase*>& inlets,
                                    const std::vector<EdgeBase*>& outlets, double heatOut, double T,
                                    const std::string& function) {
  double generated = 0.0, size = 0.0;
  auto add = [&](const std::vector<EdgeBase*>& edges, double sign) {
    for (EdgeBase* edge : edges) {
      if (edge == nullptr) continue;
      const Stream* s = my_cast<Stream*>(edge, function.c_str());
      const auto* p = dynamic_cast<const Phase::MassMolarProperties*>(s->Tphase);
      if (p == nullptr) continue;
      const double flow = p->S.toDouble() * s->Tphase->totalFlow().toDouble();
      generated += sign * flow;
      size += std::abs(flow);
    }
  };
  add(inlets, -1.0);
  add(outlets, 1.0);
  // Heat given off takes its entropy with it; heat taken in only adds to what the streams
  // may gain, so it excuses no loss.
  if (heatOut > 0.0 && T > 0.0) generated += heatOut / T;
  // A state that is not a number is judged by the checks that refuse it, not here.
  if (!std::isfinite(generated)) return 0.0;
  const double loss = -generated - 1e-6 * size - 1e-9;
  return loss > 0.0 ? -generated : 0.0;
}

std::string MembraneShared::entropyLossMessage_(double loss) {
  return "the entropy of the stage's streams falls by " + std::to_string(loss) +
         " W/K without heat given off: no permeation gives these outlets";
}
