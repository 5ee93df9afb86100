/*
 * Provides the parts of a store that are common to its back ends: checks of table names and units,
 * reading of single values, and scope objects for transactions and tree reads. Public functions
 * that take a table name verify it against the fixed list before they hand it to the matching
 * back-end function.
 */
#include "orvan/persistency/Persistency.h"

#include <algorithm>
#include <map>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/utility/Error.h"
#include "orvan/value/ErrorUnit.h"
#include "orvan/value/UnitEngine.h"

namespace {

// Throws unless `table` is one of the twelve schema names: back ends may then use it
// as an identifier in statement text.
const std::string& checkedTable(const std::string& table, const char* function) {
  if (!Persistency::isTable(table))
    throw ErrorRunTime(function, ("unknown table " + table).c_str());
  return table;
}

}  // namespace

void Persistency::requireStorableUnit(const std::string& unit) {
  // The call below is made for its exception alone; the converted number and the exponents are
  // dropped.
  UnitArray exponents(unsetUnitExponent);
  unitEngine.toSI(0.0, unit, exponents);  // throws ErrorUnit "unsupported unit [...]"
}

namespace {
template <class V>
void requireOneUnit(const V& variable, const char* function) {
  // Elements are compared with the first one, so the loop starts at 1. Units m, m, s are reported
  // at index 2.
  for (std::size_t i = 1; i < variable.value.size(); ++i)
    if (!(variable.value[i].unit() == variable.value.front().unit()))
      throw ErrorUnit(function, variable.tag() + ": elements of different units, [" +
                                    variable.value.front().getUnit() + "] first and [" +
                                    variable.value[i].getUnit() + "] at " + std::to_string(i));
  Persistency::requireStorableUnit(variable.unit());
}
}  // namespace

void Persistency::requireStorableUnits(const QuantityVector& variable) {
  requireOneUnit(variable, __PRETTY_FUNCTION__);
}
void Persistency::requireStorableUnits(const QuantityMatrix& variable) {
  requireOneUnit(variable, __PRETTY_FUNCTION__);
}

// purgeAll() empties the tables in the order of this list.
const std::vector<std::string>& Persistency::tables() {
  static const std::vector<std::string> names{"I",   "IVV", "IV", "Q",   "QMV", "QM",
                                              "QVV", "QV",  "S",  "SVV", "SV",  "N"};
  return names;
}

bool Persistency::isTable(const std::string& name) {
  const auto& names = tables();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void Persistency::purge(const std::string& table, int nid) {
  purgeTable(checkedTable(table, "Persistency::purge"), nid);
}

int Persistency::countRows(const std::string& table, int id) {
  return countTableRows(checkedTable(table, "Persistency::countRows"), id);
}

void Persistency::remove(int id, const std::string& table) {
  removeRow(id, checkedTable(table, "Persistency::remove"));
}

int Persistency::countCID(int nid, const std::string& table) {
  return countTableNid(nid, checkedTable(table, "Persistency::countCID"));
}

// An exception from one purge skips the commit, and the transaction's destructor then rolls back
// the purges already made.
void Persistency::purgeAll() try {
  Transaction transaction(*this);
  for (const auto& table : tables()) purge(table, -1);
  transaction.commit();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Persistency::readInteger(int nid, const std::string& tag) {
  // A temporary variable in a map of one entry lets the ordinary map read do the work. It starts
  // at -1, which Object::retrieveInteger takes as not given.
  Integer value(tag, "", -1, nullptr);
  std::map<std::string, Integer*> variables{{tag, &value}};
  read(nid, variables);
  return value.value;
}

std::string Persistency::readString(int nid, const std::string& tag) {
  String value(tag, "", "", nullptr);
  std::map<std::string, String*> variables{{tag, &value}};
  read(nid, variables);
  return value.value;
}

Persistency::Transaction::Transaction(Persistency& store) : store_(store) {
  store_.push_transaction();
}

// Leaving the scope without a commit, by return or by exception, undoes the work.
Persistency::Transaction::~Transaction() {
  if (!done_) store_.rollback_transaction();
}

void Persistency::Transaction::commit() {
  store_.pop_transaction();
  // Set only after the pop has succeeded; if that throws, the destructor still rolls back.
  done_ = true;
}

// Ties beginTreeRead and endTreeRead to a scope, so the end call also runs when reading throws.
Persistency::TreeRead::TreeRead(Persistency& store, int id) : store_(store) {
  store_.beginTreeRead(id);
}

Persistency::TreeRead::~TreeRead() { store_.endTreeRead(); }
