// Integer, quantity and string variables of the SQLite store: one row per variable in
// I, Q or S, found again by the owning node's stored id and the tag.

#include <iostream>
#include <limits>
#include <map>
#include <string>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/bound.h"
#include "orvan/utility/Log.h"
#include "sqlite/SqliteStatement.h"

using Statement = PersistencySqlite::Statement;

// The row handlers of the reads: each gets the object's map and one row, and returns 0
// to go on or a negative code that stops the read. Static rather than in an anonymous
// namespace, so that their lines carry their own names.

// The lines of the row handlers depend on the global verbosity alone; "skipping " is
// written at every verbosity that is not turned right down.
#define ORVAN_LOG_SKIPPING(tag) ORVAN_LOG_IF(verbosityGlobal >= -10, 0, "skipping " << (tag))

// One row of I: TAG, VALUE. An integer NULL or one out of range stops the read.
static int ReadICallback(std::map<std::string, Integer*>& variables, const Statement& row) {
  if (row.columns() != 2) return -1;
  if (row.null(0)) return -2;
  if (row.null(1)) return -3;
  const std::string tag = row.text(0);
  auto found = variables.find(tag);
  if (found == variables.end()) {
    ORVAN_LOG_SKIPPING(tag);
    return 0;
  }
  int value = 0;
  if (!row.integer(1, value)) return -3;
  ORVAN_LOG_IF(verbosityGlobal >= 3, 4, "reading " << tag << " = " << value);
  found->second->value = value;
  return 0;
}

// One row of S: TAG, VALUE; a NULL value is the empty text.
static int ReadSCallback(std::map<std::string, String*>& variables, const Statement& row) {
  if (row.columns() != 2) return -1;
  if (row.null(0)) return -2;
  const std::string tag = row.text(0);
  auto found = variables.find(tag);
  if (found == variables.end()) {
    ORVAN_LOG_SKIPPING(tag);
    return 0;
  }
  found->second->value = row.text(1);
  ORVAN_LOG_IF(verbosityGlobal >= 3, 4, "reading " << tag << " = " << found->second->value);
  return 0;
}

// One row of Q: TAG, VALUE, trimmed UNIT, INPUT, OUTPUT. A NULL value is the NaN
// that SQLite stored as NULL. A stored 0 never clears a flag. The Value is built before
// the quantity changes, so a unit of another dimension fails with the quantity as it was.
static int ReadQCallback(std::map<std::string, Quantity*>& variables, const Statement& row) {
  if (row.columns() != 5) {
    std::cerr << "argc != 5 in ReadQCallback\n";
    return -1;
  }
  if (row.null(0)) {
    std::cerr << "argv[0] is null in ReadQCallback\n";
    return -2;
  }
  const std::string tag = row.text(0);
  auto found = variables.find(tag);
  if (found == variables.end()) {
    ORVAN_LOG_SKIPPING(tag);
    return 0;
  }
  const double number = row.null(1) ? std::numeric_limits<double>::quiet_NaN() : row.number(1);
  const std::string unit = row.text(2);
  int flag = 0;
  const bool input = !row.null(3) && row.integer(3, flag) && flag == 1;
  const bool output = !row.null(4) && row.integer(4, flag) && flag == 1;
  ORVAN_LOG_IF(verbosityGlobal >= 3, 4,
               "reading " << tag << " = " << number << " " << unit
                          << " input = " << (input ? "true" : "false")
                          << " output = " << (output ? "true" : "false"));
  const Value value(number, unit);
  Quantity& quantity = *found->second;
  quantity = value;
  if (input) quantity.setInput();
  if (output) quantity.setOutput();
  return 0;
}

#undef ORVAN_LOG_SKIPPING

namespace {

template <class V>
struct Scalar;

template <>
struct Scalar<Integer> {
  static constexpr const char* table = "I";
  static constexpr const char* insert =
      "INSERT INTO I(NID, TAG, DESCRIPTION, VALUE) values(?, ?, ?, ?)";
  static constexpr const char* read = "select TAG, VALUE from I where NID = ?";
  // The columns after NID, TAG and DESCRIPTION.
  static void bindColumns(Statement& statement, const Integer& variable) {
    statement.bind(4, variable.value, "VALUE", table);
  }
  static void bindValue(Statement& statement, const Integer& variable) {
    statement.bind(1, variable.value, "VALUE", table);
  }
  static constexpr auto callback = ReadICallback;
};

template <>
struct Scalar<String> {
  static constexpr const char* table = "S";
  static constexpr const char* insert =
      "INSERT INTO S(NID, TAG, DESCRIPTION, VALUE) values(?, ?, ?, ?)";
  static constexpr const char* read = "select TAG, VALUE from S where NID = ?";
  static void bindColumns(Statement& statement, const String& variable) {
    statement.bind(4, variable.value, "VALUE", table);
  }
  static void bindValue(Statement& statement, const String& variable) {
    statement.bind(1, variable.value, "VALUE", table);
  }
  static constexpr auto callback = ReadSCallback;
};

template <>
struct Scalar<Quantity> {
  static constexpr const char* table = "Q";
  static constexpr const char* insert =
      "INSERT INTO Q(NID, TAG, DESCRIPTION, VALUE, UNIT, INPUT, OUTPUT) "
      "values(?, ?, ?, ?, ?, ?, ?)";
  static constexpr const char* read =
      "select TAG, VALUE, TRIM(UNIT), INPUT, OUTPUT from Q where NID = ?";
  // The insert clamps the infinities and the tiniest numbers (bound); NaN stays NaN.
  static void bindColumns(Statement& statement, const Quantity& variable) {
    double value = variable.toDouble();
    bound(value);
    statement.bind(4, value, "VALUE", table);
    statement.bind(5, variable.getUnit(), "UNIT", table);
    statement.bind(6, variable.input(), "INPUT", table);
    statement.bind(7, variable.output(), "OUTPUT", table);
  }
  // An update writes the SI value as it is.
  static void bindValue(Statement& statement, const Quantity& variable) {
    statement.bind(1, variable.toDouble(), "VALUE", table);
  }
  static constexpr auto callback = ReadQCallback;
};

}  // namespace

template <class V>
void PersistencySqlite::insertScalars(const char* function,
                                      const std::map<std::string, V*>& variables, int offset) {
  if (variables.empty()) return;
  const char* table = Scalar<V>::table;
  Transaction transaction(*this);
  lock();
  Statement statement(db_, Scalar<V>::insert, function,
                      std::string("insert statement table ") + table);
  for (const auto& [tag, variable] : variables) {
    statement.reset(table);
    if (!variable->parent()) throw ErrorSqlite(function, "element has no parent");
    statement.bind(1, static_cast<int>(variable->parent()->id()) - offset, "NID", table);
    statement.bind(2, variable->tag(), "TAG", table);
    statement.bind(3, variable->description(), "DESCRIPTION", table);
    Scalar<V>::bindColumns(statement, *variable);
    statement.run(std::string("can't execute statement for table ") + table);
  }
  unlock();
  transaction.commit();
}

template <class V>
void PersistencySqlite::readScalars(const char* function, int nid,
                                    std::map<std::string, V*>& variables) {
  if (variables.empty()) return;
  const char* table = Scalar<V>::table;
  lock();
  Statement statement(db_, Scalar<V>::read, function,
                      std::string("select statement table ") + table);
  statement.bind(1, nid, "NID", table);
  statement.each(std::string("can't read for table ") + table,
                 [&](const Statement& row) { return Scalar<V>::callback(variables, row); });
  unlock();
}

template <class V>
void PersistencySqlite::updateScalars(const char* function, int nid,
                                      const std::map<std::string, V*>& variables) {
  if (variables.empty()) return;
  const char* table = Scalar<V>::table;
  // The table name comes from the fixed list above; values and the node are parameters.
  const std::string sql = std::string("UPDATE ") + table + " SET VALUE=? WHERE TAG=? AND NID=?";
  Transaction transaction(*this);
  lock();
  Statement statement(db_, sql, function, std::string("update statement table ") + table);
  for (const auto& [tag, variable] : variables) {
    statement.reset(table);
    Scalar<V>::bindValue(statement, *variable);
    statement.bind(2, tag, "TAG", table);
    statement.bind(3, nid, "NID", table);
    // A variable without a row updates nothing.
    statement.run(std::string("can't execute statement for table ") + table);
  }
  unlock();
  transaction.commit();
}

void PersistencySqlite::insert(const std::map<std::string, Integer*>& variables, int offset) {
  insertScalars(__PRETTY_FUNCTION__, variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, Integer*>& variables) {
  readScalars(__PRETTY_FUNCTION__, nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, Integer*>& variables) {
  updateScalars("PersistencySqlite::update", nid, variables);
}

void PersistencySqlite::insert(const std::map<std::string, Quantity*>& variables, int offset) {
  for (const auto& [tag, variable] : variables) requireStorableUnit(variable->getUnit());
  insertScalars(__PRETTY_FUNCTION__, variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, Quantity*>& variables) {
  readScalars(__PRETTY_FUNCTION__, nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, Quantity*>& variables) {
  updateScalars("PersistencySqlite::update", nid, variables);
}

void PersistencySqlite::insert(const std::map<std::string, String*>& variables, int offset) {
  insertScalars(__PRETTY_FUNCTION__, variables, offset);
}
void PersistencySqlite::read(int nid, std::map<std::string, String*>& variables) {
  readScalars(__PRETTY_FUNCTION__, nid, variables);
}
void PersistencySqlite::update(int nid, const std::map<std::string, String*>& variables) {
  updateScalars("PersistencySqlite::update", nid, variables);
}
