// The stream's calculation road (go: its refusals before the flash, the flash, the judgement
// of its end) against its reference, the stream's flash alone (solveFlash) on the same
// stream: a PT of the kernel's mixture on the ideal two-phase stream at 6.5 bar and 300 K,
// calculated again from its last state, as every calculation of a flowsheet after the first;
// and the same for an SA of that mixture (the road judges the total's entropy against its
// specification), against its SA flash alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KernelComponents.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"

namespace {

std::unique_ptr<Stream> mixture() {
  benchkernel::installKernelComponents();
  std::unique_ptr<Stream> s(dynamic_cast<Stream*>(
      NodeFactory().create("StreamIdealLiquidVapor", Orvan::Persistency::Defaults("S", "bench"), 0,
                           nullptr, nullptr, nullptr)));
  s->P = Value(6.5e5, "Pa");
  s->T = Value(300.0, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  const std::vector<double> z = {0.34, 0.6, 0.058, 0.001, 0.001};
  for (std::size_t i = 0; i < z.size(); ++i) t.x[i] = Value(z[i]);
  s->setFlash(Orvan::Utility::FlashMode::PT);
  s->go(Calculatable::sequential, 0);
  return s;
}

// The mixture's PA end at the vapour fraction 0.95, then SA at its entropy and fraction.
std::unique_ptr<Stream> saMixture() {
  auto s = mixture();
  dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(0.95);
  s->setFlash(Orvan::Utility::FlashMode::PA);
  s->go(Calculatable::sequential, 0);
  s->setFlash(Orvan::Utility::FlashMode::SA);
  s->go(Calculatable::sequential, 0);
  return s;
}

// The stream's road (its checks and its flash) on the state made, again and again.
void StreamRoadGo(benchmark::State& state, std::unique_ptr<Stream> (*make)(), const char* mode) {
  auto s = make();
  for (auto _ : state) {
    s->go(Calculatable::sequential, 0);
    benchmark::DoNotOptimize(s->outcome().code);
  }
  if (!s->outcome().succeeded())
    state.SkipWithError((std::string("the ") + mode + " state is not found").c_str());
}
BENCHMARK_CAPTURE(StreamRoadGo, pt, &mixture, "PT");
BENCHMARK_CAPTURE(StreamRoadGo, sa, &saMixture, "SA");

// The reference: the same flash without the road around it.
void StreamRoadFlashAlone(benchmark::State& state, std::unique_ptr<Stream> (*make)(),
                          const char* mode) {
  auto s = make();
  for (auto _ : state) benchmark::DoNotOptimize(s->solveFlash(false, false));
  if (!s->outcome().succeeded())
    state.SkipWithError((std::string("the ") + mode + " state is not found").c_str());
}
BENCHMARK_CAPTURE(StreamRoadFlashAlone, pt, &mixture, "PT");
BENCHMARK_CAPTURE(StreamRoadFlashAlone, sa, &saMixture, "SA");

}  // namespace
