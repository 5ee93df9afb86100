#pragma once
// The ordered steps of a two-fluid flash, shared by the streams with and without a solid.
// Each stream S gives what its fluid is:
//   oneFluid_()    the fluid's only component, -1 for a mixture or no fluid (FluidStream's);
//   holdsSolid_()  whether the feed holds a solid (FluidStream's);
//   holdsFluid_()  whether any of the feed is fluid;
//   feed_()        the fluid's composition the ideal restart reads;
//   scannedFeed_() the composition the checks for several states read, empty: they do not run;
//   judgeEnd_(v)   the stream's own verdict on the end, v the verdict so far.
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "FlashState.h"
#include "FluidSteps.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/ActivityInterface.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/utility/Error.h"

template <class S, class F>
int twofluid::FluidSteps<S, F>::road(S& s, bool simultaneous, bool skip) {
  using Step = std::function<Verdict(const FlashOutcome&)>;
  // ideal: the flash of its own K-values; judged: the flashes whose fugacities fix them.
  constexpr bool ideal = std::is_same_v<F, FlashVlT>;
  constexpr bool judged = std::is_base_of_v<FlashVlTx, F> && !std::is_base_of_v<FlashLlTx, F>;
  const bool alone = !simultaneous && !skip;
  // An activity liquid beside an ideal vapour: its states are sought as the ideal's.
  const bool activity =
      judged && dynamic_cast<Phase::Activity::Interface*>(&s.LphaseGeneric->model()) != nullptr &&
      dynamic_cast<Phase::EosInterface*>(&s.VphaseGeneric->model()) == nullptr;
  // One component's specification met by several states is known before the solve.
  Verdict start;
  if constexpr (ideal || judged)
    if (alone && !s.holdsSolid_() && (ideal || activity))
      start = startFromSpecification(s, s.oneFluid_());
  const int code = s.F::solveFlash(simultaneous, skip);
  if (!alone || !s.holdsFluid_() || !(ideal || judged)) return code;
  // Met by several states, a specification has no answer: these refusals keep the code.
  auto keepingCode = [](Verdict refusal, const FlashOutcome& sofar) {
    if (refusal) refusal->code = sofar.code;
    return refusal;
  };
  const Step startMet = [&](const FlashOutcome& v) { return keepingCode(start, v); };
  const Step densityFixesNone = [&](const FlashOutcome& v) {
    return s.holdsSolid_() ? Verdict() : keepingCode(liquidFixesNoPressure(s, s.oneFluid_()), v);
  };
  const Step metTwice = [&](const FlashOutcome& v) -> Verdict {
    return s.ended_(v.code) ? keepingCode(metMoreThanOnce(s, s.scannedFeed_()), v) : std::nullopt;
  };
  const Step judgeEnd = [&](const FlashOutcome& v) { return s.judgeEnd_(v); };
  std::vector<Step> steps;
  if constexpr (ideal) {
    const Step restart = [&](const FlashOutcome& v) { return restartIdeal(s, s.feed_(), v); };
    // One component whose split row was met a trace off its bound is put on the bound: a
    // trace of vapour (1e-8) left off it reads P from its volume (0.4 % off at 647.1 K).
    const Step bound = [&](const FlashOutcome&) -> Verdict {
      const double clipped = s.alfaClipped_.toDouble();
      if (!s.solver_.nonConverged() && s.oneFluid_() >= 0 && (clipped == 0.0 || clipped == 1.0) &&
          s.alfa_.toDouble() != clipped) {
        s.alfa_ = Value(clipped);
        s.prepare_residuals();
      }
      return std::nullopt;
    };
    steps = {restart, bound, judgeEnd, startMet, densityFixesNone, metTwice};
  } else if (s.isIdeal()) {
    // The ideal solve that starts a real one is no answer to judge.
    steps = {judgeEnd};
  } else if (activity) {
    // One component whose solve did not end: the lever rule at its vapour pressure.
    const Step lever = [&](const FlashOutcome& v) -> Verdict {
      if (s.holdsSolid_() || s.ended_(v.code)) return std::nullopt;
      return leverOnSaturation(s, s.oneFluid_());
    };
    steps = {judgeEnd, lever, startMet, densityFixesNone, metTwice};
  } else {
    steps = {judgeEnd,
             [&](const FlashOutcome& v) { return refuseOtherKind(s, s.scannedFeed_(), v); },
             [&](const FlashOutcome& v) { return refuseMetBesideSplit(s, s.scannedFeed_(), v); }};
  }
  FlashOutcome verdict = s.judged_(code);
  for (const Step& step : steps) {
    // A step that throws leaves the state it found.
    const FlashState before(static_cast<const F&>(s));
    try {
      if (Verdict next = step(verdict)) verdict = s.record_(*next);
    } catch (Error&) {
      before.putBack(static_cast<F&>(s));
      throw;
    }
  }
  return verdict.code;
}

template <class S, class F>
void twofluid::FluidSteps<S, F>::estimateKvalues(S& s) {
  bool fugacities = false;
  if constexpr (S::solvesKvalues) fugacities = !s.isIdeal();
  if (fugacities) prepareFugacities(s);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    Value& K = s.kVL_[idx(i)];
    if (components[i]->isSolid())
      K = Value(solidKvalue);
    else if (fugacities)
      K = exp(s.LphaseGeneric->model().fugacity(i) - s.VphaseGeneric->model().fugacity(i));
    else
      K = components[i]->kvli(s.T_, s.P_);
  }
}
