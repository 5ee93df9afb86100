#pragma once

// Internal to the PostgreSQL store's sources: the rows of a tree gathered for one
// write (an insert or a write-back), and the tables of a tree read for one restore.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "orvan/persistency/PersistencyPostgres.h"
#include "postgres/PersistencyPostgresResult.h"
#include "postgres/PersistencyPostgresText.h"

class Item;

// Tables of a tree write and of a restore, by slot: scalars, then vector headers.
namespace TreeSlot {
inline constexpr int integers = 0, quantities = 1, strings = 2;
inline constexpr int integerVectors = 3, quantityVectors = 4, quantityMatrices = 5,
                     stringVectors = 6;
inline constexpr int count = 7;
}  // namespace TreeSlot

struct PersistencyPostgres::Gathered {
  // N rows as the columns of one INSERT that unnests them: array literals, each
  // opened with "{" and closed when written.
  static constexpr int nodeColumns = 10;
  std::array<std::string, nodeColumns> nodes;
  int nodeCount = 0;
  const char* nodeFunction = nullptr;
  // The transaction's time, which every written node row takes as its update time.
  double now = 0;
  bool haveNow = false;

  // Scalar rows in COPY text format; vector headers in COPY text format without
  // their ID (allocated when written), each with its elements, one line per element
  // without the header ID.
  struct Table {
    const char* function = nullptr;  // the insert whose rows these are
    const char* copy = nullptr;      // the COPY statement of the scalars or headers
    const char* copyValues = nullptr;
    const char* allocate = nullptr;  // $1 new header IDs, ascending
    std::string rows;
    std::vector<std::string> headers, elements;
  };
  std::array<Table, TreeSlot::count> tables;

  // A write-back: the node rows whose update time is set, and per table the variables'
  // rows to rewrite, all nodes of a table in one statement.
  ArrayText touched;
  const char* touchedFunction = nullptr;
  struct ScalarUpdates {
    const char* function = nullptr;  // the update whose rows these are
    const char* sql = nullptr;       // $1 owners, $2 tags, $3 values[, $4 input flags]
    bool flags = false;              // whether $4 is given
    ArrayText nids, tags, values, inputs;
    // Of each row: the owner, the tag as the variable map holds it (the map outlives
    // the write) and the variable, for the message of a missing row.
    std::vector<int> owners;
    std::vector<const std::string*> keys;
    std::vector<const Item*> variables;
    bool empty() const { return owners.empty(); }
  };
  std::array<ScalarUpdates, 3> scalarUpdates;  // by slot: integers, quantities, strings
  struct VectorUpdate {
    int nid;
    std::string tag;
    std::vector<std::string> elements;  // as they are written
  };
  struct VectorUpdates {
    const char* function = nullptr;
    std::vector<VectorUpdate> variables;
  };
  // By slot minus TreeSlot::integerVectors.
  std::array<VectorUpdates, TreeSlot::count - TreeSlot::integerVectors> vectorUpdates;

  Gathered() { nodes.fill("{"); }
  bool empty() const {
    if (nodeCount || touched.count) return false;
    for (const Table& t : tables)
      if (!t.rows.empty() || !t.headers.empty()) return false;
    for (const ScalarUpdates& u : scalarUpdates)
      if (!u.empty()) return false;
    for (const VectorUpdates& u : vectorUpdates)
      if (!u.variables.empty()) return false;
    return true;
  }
};

struct PersistencyPostgres::Block {
  int64_t first = 0, end = 0;  // the ids [first, end)
  // ID, TAG, DESCRIPTION, TYPE, PARENT, ROOT, created, updated, UUID, RANGE of the
  // rows in the block and of the rows whose parent is in it, by ID.
  Result nodes;
  std::vector<int> ids;                       // of `nodes`, ascending
  std::vector<std::pair<int, int>> byParent;  // (PARENT, row), ascending
  struct Table {
    Result rows;
    std::vector<int> order;                 // the rows, grouped by node
    std::vector<std::array<int, 3>> nodes;  // node id, first, end in `order`; ascending
  };
  std::array<Table, TreeSlot::count> tables;
  bool inside(int id) const { return id >= first && id < end; }
};
