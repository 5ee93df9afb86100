// Vector and matrix variables of the SQLite store: one header row per variable (IV, QV,
// QM, SV) and one value row per element (IVV, QVV, QMV, SVV), written in one loop so
// that their IDs are consecutive and ascend with the element index; a matrix column by
// column.

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/persistency/bound.h"
#include "orvan/utility/Log.h"
#include "sqlite/SqliteStatement.h"

using Statement = PersistencySqlite::Statement;

namespace {

// What the header query of a read gives for one stored variable.
struct Header {
  int id = 0;
  std::string unit;  // quantity kinds only, with the flags
  bool input = false;
  bool output = false;
};

// The tables and columns of one kind; the names in the statements come from here only.
struct Tables {
  std::string header;  // IV, QV, QM, SV
  std::string values;  // the header's name followed by "V"
  std::string link;    // VID, or MID for matrices
};

template <class V>
struct Kind;

template <>
struct Kind<IntegerVector> {
  static inline const Tables tables{"IV", "IVV", "VID"};
  static constexpr bool quantities = false;
  using Element = int;
  static void bind(Statement& statement, int parameter, const IntegerVector& variable, size_t i,
                   bool) {
    statement.bind(parameter, variable.value[i], "VALUE", tables.values);
  }
  // A NULL or an integer out of range stops the read.
  static int read(const Statement& row, Element& element) {
    return !row.null(0) && row.integer(0, element) ? 0 : -2;
  }
  static void set(IntegerVector& variable, size_t i, const Element& element, const std::string&) {
    variable.value[i] = element;
  }
};

template <>
struct Kind<StringVector> {
  static inline const Tables tables{"SV", "SVV", "VID"};
  static constexpr bool quantities = false;
  using Element = std::string;
  static void bind(Statement& statement, int parameter, const StringVector& variable, size_t i,
                   bool) {
    statement.bind(parameter, variable.value[i], "VALUE", tables.values);
  }
  // NULL is the empty text.
  static int read(const Statement& row, Element& element) {
    element = row.text(0);
    return 0;
  }
  static void set(StringVector& variable, size_t i, const Element& element, const std::string&) {
    variable.value[i] = element;
  }
};

// Quantity vectors and matrices: one unit and one pair of flags in the header, the
// elements in SI.
template <class V>
struct QuantityKind {
  static constexpr bool quantities = true;
  using Element = double;
  // An insert clamps the infinities and the tiniest numbers (bound), an update writes the
  // value as it is; a NaN is stored as NULL either way.
  static void bind(Statement& statement, int parameter, const V& variable, size_t i,
                   bool inserting) {
    double value = variable.value[i].toDouble();
    if (inserting) bound(value);
    statement.bind(parameter, value, "VALUE", Kind<V>::tables.values);
  }
  // NULL is the NaN that SQLite stored as NULL.
  static int read(const Statement& row, Element& element) {
    element = row.null(0) ? std::numeric_limits<double>::quiet_NaN() : row.number(0);
    return 0;
  }
  // In the unit of the variable's first element (Value::set also marks it an input).
  static void set(V& variable, size_t i, const Element& element, const std::string& unit) {
    variable.value[i].set(element, unit);
  }
};

template <>
struct Kind<QuantityVector> : QuantityKind<QuantityVector> {
  static inline const Tables tables{"QV", "QVV", "VID"};
};

template <>
struct Kind<QuantityMatrix> : QuantityKind<QuantityMatrix> {
  static inline const Tables tables{"QM", "QMV", "MID"};
};

// Header rows of a read: TAG, ID and, for quantities, the trimmed UNIT, INPUT and OUTPUT. A
// later row with the same tag replaces an earlier one.
template <class V>
int readVectorIdsCallback(std::map<std::string, Header>& headers, const Statement& row) {
  if (row.columns() != (Kind<V>::quantities ? 5 : 2)) return -1;
  if (row.null(0)) return -2;
  Header header;
  if (row.null(1) || !row.integer(1, header.id)) return -3;
  if (Kind<V>::quantities) {
    header.unit = row.text(2);
    int flag = 0;
    header.input = !row.null(3) && row.integer(3, flag) && flag == 1;
    header.output = !row.null(4) && row.integer(4, flag) && flag == 1;
  }
  headers[row.text(0)] = std::move(header);
  return 0;
}

// Value rows of a read, in ascending ID.
template <class V>
int readVectorValueCallback(std::vector<typename Kind<V>::Element>& elements,
                            const Statement& row) {
  if (row.columns() != 1) return -1;
  typename Kind<V>::Element element{};
  if (const int code = Kind<V>::read(row, element)) return code;
  elements.push_back(std::move(element));
  return 0;
}

// The stored id of a row just inserted; ids are 32-bit throughout the schema.
int insertedId(sqlite3* db, const char* function, const std::string& table) {
  const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
  if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
    throw ErrorSqlite(function, "row id beyond 32 bits in table " + table);
  return static_cast<int>(id);
}

}  // namespace

template <class V>
void PersistencySqlite::insertVector(const std::map<std::string, V*>& variables, int offset) {
  static const char* const function = Kind<V>::quantities
                                          ? "PersistencySqlite::insertQuantityVector"
                                          : "PersistencySqlite::insertVector";
  if (variables.empty()) return;
  const Tables& tables = Kind<V>::tables;
  Transaction transaction(*this);
  lock();
  std::map<std::string, int> ids;
  {
    const std::string sql =
        "INSERT INTO " + tables.header +
        (Kind<V>::quantities
             ? "(NID, TAG, DESCRIPTION, UNIT, INPUT, OUTPUT) values(?, ?, ?, ?, ?, ?)"
             : "(NID, TAG, DESCRIPTION) values(?, ?, ?)");
    Statement statement(db_, sql, function, "insert statement table " + tables.header);
    for (const auto& [tag, variable] : variables) {
      statement.reset(tables.header);
      if (!variable->parent()) throw ErrorSqlite(function, "element has no parent");
      statement.bind(1, static_cast<int>(variable->parent()->id()) - offset, "NID", tables.header);
      statement.bind(2, variable->tag(), "TAG", tables.header);
      statement.bind(3, variable->description(), "DESCRIPTION", tables.header);
      if constexpr (Kind<V>::quantities) {
        statement.bind(4, variable->unit(), "UNIT", tables.header);
        statement.bind(5, variable->input(), "INPUT", tables.header);
        statement.bind(6, variable->output(), "OUTPUT", tables.header);
      }
      statement.run("can't execute statement for table " + tables.header);
      ids[tag] = insertedId(db_, function, tables.header);
    }
  }
  Statement statement(db_,
                      "INSERT INTO " + tables.values + " (" + tables.link + ",VALUE) values(?, ?)",
                      function, "insert statement table " + tables.values);
  for (const auto& [tag, variable] : variables) {
    ORVAN_LOG(3, "inserting " << tag);
    const int id = ids.at(tag);
    for (size_t i = 0; i < variable->size(); ++i) {
      statement.reset(tables.values);
      statement.bind(1, id, tables.link, tables.values);
      Kind<V>::bind(statement, 2, *variable, i, true);
      statement.run("can't execute statement for table " + tables.values);
    }
  }
  unlock();
  transaction.commit();
}

template <class V>
void PersistencySqlite::readVector(int nid, std::map<std::string, V*>& variables) {
  static const char* const function = "PersistencySqlite::readVector";
  if (variables.empty()) return;
  const Tables& tables = Kind<V>::tables;
  lock();
  std::map<std::string, Header> headers;
  {
    const std::string sql = "select TAG, ID" +
                            std::string(Kind<V>::quantities ? ", trim(UNIT), INPUT, OUTPUT" : "") +
                            " from " + tables.header + " where NID = ?";
    ORVAN_LOG(3, "query = " << sql << " with NID = " << nid);
    Statement statement(db_, sql, function, "select statement table " + tables.header);
    statement.bind(1, nid, "NID", tables.header);
    statement.each("can't read for table " + tables.header,
                   [&](const Statement& row) { return readVectorIdsCallback<V>(headers, row); });
  }
  const std::string sql =
      "SELECT VALUE FROM " + tables.values + " WHERE " + tables.link + "=? ORDER BY ID";
  Statement statement(db_, sql, function, "select statement table " + tables.values);
  for (auto& [tag, variable] : variables) {
    auto found = headers.find(tag);
    if (found == headers.end()) {
      ORVAN_LOG_IF(logs(-10), 0, "skipping " << tag);
      continue;
    }
    ORVAN_LOG(3, "reading " << tag);
    std::vector<typename Kind<V>::Element> elements;
    statement.reset(tables.values);
    statement.bind(1, found->second.id, tables.link, tables.values);
    statement.each("can't read for table " + tables.values,
                   [&](const Statement& row) { return readVectorValueCallback<V>(elements, row); });
    ORVAN_LOG(3, "count_id = " << elements.size() << " vector size = " << variable->size());
    // Filled in a copy, so that a value the variable refuses leaves it as it was. A
    // quantity variable without elements takes the unit stored with its header.
    V filled(*variable);
    std::string unit;
    if constexpr (Kind<V>::quantities) unit = filled.size() ? filled.unit() : found->second.unit;
    if (filled.size() != elements.size()) filled.resize(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) Kind<V>::set(filled, i, elements[i], unit);
    variable->value = std::move(filled.value);
    // As for a scalar quantity, a stored 0 never clears a flag.
    if constexpr (Kind<V>::quantities) {
      if (found->second.input) variable->setInput();
      if (found->second.output) variable->setOutput();
    }
  }
  unlock();
}

template <class V>
void PersistencySqlite::updateVector(int nid, const std::map<std::string, V*>& variables) {
  static const char* const function = "PersistencySqlite::updateVector";
  if (variables.empty()) return;
  const Tables& tables = Kind<V>::tables;
  Transaction transaction(*this);
  lock();
  std::vector<std::pair<int, std::string>> headers;
  {
    const std::string sql = "SELECT ID, TAG FROM " + tables.header + " WHERE NID=?";
    ORVAN_LOG(3, "query = " << sql << " with NID = " << nid);
    Statement statement(db_, sql, function, "select statement table " + tables.header);
    statement.bind(1, nid, "NID", tables.header);
    statement.each("can't read for table " + tables.header, [&](const Statement& row) {
      int id = 0;
      if (row.columns() != 2) return -1;
      if (row.null(0) || row.null(1) || !row.integer(0, id)) return -2;
      headers.emplace_back(id, row.text(1));
      return 0;
    });
  }
  const std::string& values = tables.values;
  const std::string& link = tables.link;
  Statement count(db_, "SELECT COUNT(*), MIN(ID), MAX(ID) FROM " + values + " WHERE " + link + "=?",
                  function, "count statement table " + values);
  Statement inPlace(db_, "UPDATE " + values + " SET VALUE=? WHERE ID=?", function,
                    "update statement table " + values);
  Statement removal(db_, "DELETE FROM " + values + " WHERE " + link + "=?", function,
                    "delete statement table " + values);
  Statement insertion(db_, "INSERT INTO " + values + " (VALUE, " + link + ") values(?, ?)",
                      function, "insert statement table " + values);
  for (const auto& [id, tag] : headers) {
    auto found = variables.find(tag);
    if (found == variables.end()) {
      ORVAN_LOG_IF(logs(-10), 0, "skipping " << tag);
      continue;
    }
    const V& variable = *found->second;
    ORVAN_LOG(3, "updating " << tag);
    count.reset(values);
    count.bind(1, id, link, values);
    int stored = 0, first = 0, last = 0;
    if (!count.next("can't count rows of table " + values) || !count.integer(0, stored) ||
        (stored && (!count.integer(1, first) || !count.integer(2, last))))
      throw ErrorSqlite(function, "can't count rows of table " + values);
    ORVAN_LOG(3, "count_id = " << stored << " vector size = " << variable.size());
    // In place at the smallest ID plus the index, while the rows are the consecutive
    // block one insert writes; otherwise written anew under the same header.
    if (static_cast<size_t>(stored) == variable.size() &&
        static_cast<int64_t>(last) - first + 1 == stored) {
      for (size_t i = 0; i < variable.size(); ++i) {
        inPlace.reset(values);
        Kind<V>::bind(inPlace, 1, variable, i, false);
        inPlace.bind(2, first + static_cast<int>(i), "ID", values);
        inPlace.run("can't execute update statement for table " + values);
      }
    } else if (stored || variable.size()) {
      removal.reset(values);
      removal.bind(1, id, link, values);
      removal.run("can't delete from table " + values);
      for (size_t i = 0; i < variable.size(); ++i) {
        insertion.reset(values);
        Kind<V>::bind(insertion, 1, variable, i, false);
        insertion.bind(2, id, link, values);
        insertion.run("can't execute insert statement for table " + values);
      }
    }
  }
  unlock();
  transaction.commit();
}

void PersistencySqlite::insert(const std::map<std::string, IntegerVector*>& variables, int offset) {
  insertVector(variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, IntegerVector*>& variables) {
  readVector(nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, IntegerVector*>& variables) {
  updateVector(nid, variables);
}

void PersistencySqlite::insert(const std::map<std::string, QuantityVector*>& variables,
                               int offset) {
  for (const auto& [tag, variable] : variables) requireStorableUnits(*variable);
  insertVector(variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, QuantityVector*>& variables) {
  readVector(nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, QuantityVector*>& variables) {
  updateVector(nid, variables);
}

void PersistencySqlite::insert(const std::map<std::string, QuantityMatrix*>& variables,
                               int offset) {
  for (const auto& [tag, variable] : variables) requireStorableUnits(*variable);
  insertVector(variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, QuantityMatrix*>& variables) {
  readVector(nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, QuantityMatrix*>& variables) {
  updateVector(nid, variables);
}

void PersistencySqlite::insert(const std::map<std::string, StringVector*>& variables, int offset) {
  insertVector(variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, StringVector*>& variables) {
  readVector(nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, StringVector*>& variables) {
  updateVector(nid, variables);
}
