#pragma once

// Internal to the stores' sources: the statement text that both stores build alike from
// the fixed schema. Table and column names come from the lists below or from a name the
// base class has checked; every id is the parameter $1 (SQLite reads "$1" as a named
// parameter, numbered 1 like PostgreSQL's), never spliced text.

#include <string>
#include <vector>

namespace StoreTables {

// The element tables have no NID: their rows belong to a node through their header.
struct ElementTable {
  const char* table;
  const char* header;
  const char* link;
};
inline constexpr ElementTable elementTables[] = {
    {"IVV", "IV", "VID"}, {"QVV", "QV", "VID"}, {"QMV", "QM", "MID"}, {"SVV", "SV", "VID"}};

inline const ElementTable* elementTable(const std::string& table) {
  for (const auto& element : elementTables)
    if (table == element.table) return &element;
  return nullptr;
}

// The condition that selects the rows of `table` owned by the nodes whose id passes
// `test`, a condition on the id column it is given: N by its ID, element tables through
// their header's NID, every other table by its NID.
template <class Test>
std::string ownedRows(const std::string& table, Test test) {
  if (table == "N") return test("ID");
  if (const ElementTable* element = elementTable(table))
    return std::string(element->link) + " IN (SELECT ID FROM " + element->header + " WHERE " +
           test("NID") + ")";
  return test("NID");
}

// The rows of `table` that belong to node $1.
inline std::string rowsOfNode(const std::string& table) {
  return ownedRows(table, [](const std::string& column) { return column + "=$1"; });
}

// One statement of a subtree's removal and the table it deletes from.
struct Deletion {
  std::string table;
  std::string sql;
};

// The statements that delete node $1 with its subtree and every variable of them: the
// range comes from the row $1 itself, so element rows go before their headers (they are
// found through them), headers and scalars before the node rows, and N last.
inline const std::vector<Deletion>& subtreeDeletions() {
  static const std::vector<Deletion> deletions = [] {
    std::vector<Deletion> result;
    for (const char* table :
         {"IVV", "SVV", "QVV", "QMV", "I", "IV", "S", "SV", "Q", "QV", "QM", "N"})
      result.push_back({table, std::string("DELETE FROM ") + table + " WHERE " +
                                   ownedRows(table, [](const std::string& column) {
                                     return column + " >= $1 AND " + column +
                                            " < $1 + (SELECT RANGE FROM N WHERE ID = $1)";
                                   })});
    return result;
  }();
  return deletions;
}

}  // namespace StoreTables
