#pragma once
// Scratch total phases with given molar flows (kmol/s), for the tests of the reactions that
// act on one phase or on two.
#include <cstddef>
#include <memory>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/utility/Enumerations.h"

namespace testreactions {

inline std::unique_ptr<PhaseTotal> phase(const std::vector<double>& flows) {
  auto p = std::make_unique<PhaseTotal>(Orvan::Persistency::Defaults("PH", "test phase"), 0,
                                        nullptr, nullptr, nullptr);
  for (std::size_t i = 0; i < p->ndotcomps.size(); ++i)
    p->ndotcomps[i] = Value(i < flows.size() ? flows[i] : 0.0, "kmol/s");
  p->calculateX(Orvan::Utility::MassBalanceMode::N);
  return p;
}

inline double flow(const PhaseTotal& p, int i) {
  return p.ndotcomps[static_cast<std::size_t>(i)].toDouble();
}

}  // namespace testreactions
