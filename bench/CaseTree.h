/*
 * Builds the benchmark tree in memory and turns iterations into a row rate. makeTree registers the
 * node type, creates a root without a store, adds the children by type name and gives every
 * quantity its own value. reportRows belongs after the timed loop, because the iteration count it
 * reads is still zero before it.
 */
#pragma once

// The case of the storage benchmarks: 10,000 quantities, a root with 99 children, each
// object holding 100 quantities. "rows/s" counts node and quantity rows per second of
// wall time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/value/Value.h"

namespace benchcase {

using Orvan::Persistency::Defaults;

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

inline std::unique_ptr<BenchObject> makeTree() {
  // A second call in the same process finds the type registered and skips this.
  if (!NodeFactory::registered(BenchObject::type_))
    NodeFactory::registerType<BenchObject>(BenchObject::type_, "benchmark object", "option", true,
                                           {}, {}, {});
  auto root = std::make_unique<BenchObject>(Defaults("BenchCase"), 0, nullptr, nullptr, nullptr);
  // Starts at 1 because the root is itself one of the 100 objects.
  for (int c = 1; c < objects; ++c)
    root->addChild(BenchObject::type_, Defaults("C" + std::to_string(c)));
  // k runs on from the root into the children, so values fall from 1000 Pa to 1000 / 10000 = 0.1
  // Pa without repeats.
  int k = 0;
  for (Quantity& x : root->q) x = Value(1000.0 / (++k), "Pa");
  for (Node& child : root->children())
    for (Quantity& x : static_cast<BenchObject&>(child).q) x = Value(1000.0 / (++k), "Pa");
  return root;
}

inline void reportRows(benchmark::State& state) {
  // One iteration counts 100 * (1 + 100) = 10100 rows: each object's node row plus its quantities.
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(objects * (1 + quantitiesPerObject)) * state.iterations(),
      benchmark::Counter::kIsRate);
}

}  // namespace benchcase
