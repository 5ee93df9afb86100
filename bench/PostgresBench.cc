// Storing, restoring and writing back a case of 10,000 quantities in the case
// database: a root with 99 children, each object holding 100 quantities. Needs the
// server that scripts/postgres.sh sets up; the configuration file is the library's
// built-in one unless ORVAN_TEST_CONFIG names another. The tree is removed again
// after each benchmark. "rows/s" counts node and quantity rows per second of wall
// time (the work is mostly the server's).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/utility/Error.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/value/Value.h"

using Orvan::Persistency::Defaults;

namespace {

constexpr int objects = 100;
constexpr int quantitiesPerObject = 100;

class BenchObject : public Object {
public:
  BenchObject(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
              Persistent* root)
      : Object(std::move(defaults), id, store, parent, root) {
    if (!store) typeText_ = type_;
    addVectorVariable(q, "q", "quantity", quantitiesPerObject, Value(1.0, "Pa"));
  }
  std::vector<Quantity> q;
  static inline const std::string type_ = "PgBenchObject";
};

std::unique_ptr<BenchObject> makeTree() {
  if (!NodeFactory::registered(BenchObject::type_))
    NodeFactory::registerType<BenchObject>(BenchObject::type_, "benchmark object", "option", true,
                                           {}, {}, {});
  auto root = std::make_unique<BenchObject>(Defaults("BenchCase"), 0, nullptr, nullptr, nullptr);
  for (int c = 1; c < objects; ++c)
    root->addChild(BenchObject::type_, Defaults("C" + std::to_string(c)));
  int k = 0;
  for (Quantity& x : root->q) x = Value(1000.0 / (++k), "Pa");
  for (Node& child : root->children())
    for (Quantity& x : static_cast<BenchObject&>(child).q) x = Value(1000.0 / (++k), "Pa");
  return root;
}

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

void reportRows(benchmark::State& state) {
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(objects * (1 + quantitiesPerObject)) * state.iterations(),
      benchmark::Counter::kIsRate);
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
