// Exporting the case of CaseTree.h into a new SQLite file, as a case export does: open
// the empty file, create the tables, write the whole tree in one transaction, close.
// Compare with BM_CaseStore, the same tree stored in the case database in the same run.
// The file lies in the temporary folder and is made and removed outside the timing.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "CaseTree.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/utility/Error.h"

using namespace benchcase;

namespace {

void BM_CaseExportSqlite(benchmark::State& state) {
  auto tree = makeTree();
  const std::string pattern =
      (std::filesystem::temp_directory_path() / "orvan-bench-XXXXXX").string();
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = pattern;
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) {
      state.SkipWithError("cannot create a temporary file");
      return;
    }
    close(descriptor);
    state.ResumeTiming();
    try {
      PersistencySqlite store(path);
      store.initialize();
      benchmark::DoNotOptimize(tree->insert(&store));
    } catch (Error& e) {
      state.SkipWithError(e.message().c_str());
    }
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
  }
  reportRows(state);
}

}  // namespace

BENCHMARK(BM_CaseExportSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
