// Storing, restoring and writing back the case of CaseTree.h in the case database.
// Needs the server that scripts/postgres.sh sets up; the configuration file is the
// library's built-in one unless ORVAN_TEST_CONFIG names another. The tree is removed
// again after each benchmark (the work is mostly the server's).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CaseTree.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

using Orvan::Persistency::Defaults;
using namespace benchcase;

namespace {

// A store on the configured database, or the reason there is none.
std::unique_ptr<PersistencyPostgres> openStore(benchmark::State& state) {
  try {
    if (const char* path = std::getenv("ORVAN_TEST_CONFIG")) Key::setPath(path);
    return std::make_unique<PersistencyPostgres>();
  } catch (Error& e) {
    state.SkipWithError(("no case database (run scripts/postgres.sh): " + e.message()).c_str());
    return nullptr;
  }
}

void BM_CaseStore(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  auto tree = makeTree();
  for (auto _ : state) {
    tree->insert(store.get());
    state.PauseTiming();
    tree->remove(store.get());
    state.ResumeTiming();
  }
  reportRows(state);
}

void BM_CaseRestore(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  auto tree = makeTree();
  const uint32_t id = tree->insert(store.get());
  for (auto _ : state) {
    std::unique_ptr<Node> restored(
        NodeFactory().create(BenchObject::type_, Defaults(), id, store.get(), nullptr, nullptr));
    benchmark::DoNotOptimize(restored.get());
  }
  tree->remove(store.get());
  reportRows(state);
}

void BM_CaseWriteBack(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  auto tree = makeTree();
  tree->insert(store.get());
  for (auto _ : state) tree->update(store.get());
  tree->remove(store.get());
  reportRows(state);
}

}  // namespace

BENCHMARK(BM_CaseStore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseRestore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseWriteBack)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
