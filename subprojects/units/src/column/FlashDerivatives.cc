#include "column/FlashDerivatives.h"

#include <vector>

#include "column/ImplicitSolution.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/value/BaseActive.h"

namespace htuntu {

void flashFollowing(Stream& s, Orvan::Utility::FlashMode mode) {
  using Orvan::Utility::FlashMode;
  auto* total = dynamic_cast<Phase::MassMolarProperties*>(s.Tphase);
  s.setFlash(mode);
  // The specification with its derivatives: the solve holds it as plain numbers.
  const Value P = s.P, T = s.T;
  const Value H = total != nullptr ? Value(total->H) : Value();
  s.calculate(0);
  if (BaseActive::context() == 0 || total == nullptr) return;
  if (mode != FlashMode::PT && mode != FlashMode::PH) return;
  ObjectiveNleAd* o = s.objectiveFunction();
  if (o == nullptr || o->size() == 0) return;
  std::vector<double> x(o->size());
  if (o->init(x.data())) return;
  auto specify = [&] {
    s.P = P;
    if (mode == FlashMode::PT)
      s.T = T;
    else
      total->H = H;
  };
  specify();
  s.setFlash(mode);
  const std::vector<Active> solution =
      implicitSolution(x, [o](const std::vector<Active>& unknowns, std::vector<Value>& r) {
        for (unsigned k = 0; k < unknowns.size(); ++k) o->unknown(k)->value_rw() = unknowns[k];
        o->calculateResiduals(r, 0);
      });
  std::vector<Active> unknowns(x.begin(), x.end());
  if (!solution.empty()) unknowns = solution;
  for (unsigned k = 0; k < unknowns.size(); ++k) o->unknown(k)->value_rw() = unknowns[k];
  // The stream's state from the unknowns with their derivatives, as a sheet's evaluation
  // derives it: the numbers stay those of the solve.
  specify();
  s.go(Calculatable::onePass, 0);
}

}  // namespace htuntu
