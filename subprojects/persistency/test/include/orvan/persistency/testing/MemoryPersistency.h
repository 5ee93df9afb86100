/*
 * Implements the storage interface on ordered maps, so a tree can be stored and restored without a
 * database. Scalars take one row; vectors and matrices take a header row plus one element row per
 * value, linked through `ref`. Changes go straight into the live state, and row writes first pass
 * `written`, where a failure can be injected. A transaction adds only the way back, so rows
 * written before a failure stay until rollback_transaction is called. Variable reads match rows by
 * node id and tag and leave variables without a row untouched.
 */
#pragma once

// A store held in memory, for tests of the persistent tree and of every layer above it.
// It keeps the twelve tables as ordered maps, begins a transaction by taking a
// snapshot and rolls back by restoring it, counts begins, commits and rollbacks, and can
// be told to fail at the n-th write. Header-only, so tests of other modules can include
// it by path. Missing node rows leave the outputs of retrieveObject alone (as the SQLite
// store does).

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Persistency.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/persistency/bound.h"
#include "orvan/utility/Error.h"

class MemoryPersistency : public Persistency {
public:
  // `range` is the number of ids the node's subtree takes up, counted from `id`; getId and
  // removeObject rely on it.
  struct NodeRow {
    int id = 0, parent = 0, root = 0, range = 0;
    std::string uuid, tag, description, type, fullTag;
    double created = 0.0, updated = 0.0;
  };
  // One row of a variable or element table; `ref` is NID, VID or MID.
  struct Row {
    // One struct serves all variable and element tables, and each fills just the fields it needs:
    // `text` for strings, `number` for quantities, `rows` for matrix headers.
    int id = 0, ref = 0;
    std::string tag, description, text, unit;
    double number = 0.0;
    int integer = 0;
    bool input = false, output = false;
    int64_t rows = 0;
  };
  struct State {
    std::map<int, NodeRow> nodes;
    std::map<std::string, std::map<int, Row>> tables;
    // Numbers the rows of all variable and element tables together. Being part of the state, it is
    // set back by a rollback too.
    int nextRow = 1;
  };

  // Counted for the outermost transaction; nested push and pop pairs leave them alone.
  int begins = 0, commits = 0, rollbacks = 0;
  // When positive, the write that brings it to 0 fails with an Error.
  int failAfterWrites = 0;

  const State& state() const { return state_; }
  State& state() { return state_; }
  bool inTransaction() const { return snapshot_.has_value(); }
  // Rows of a table ("N" included).
  size_t rows(const std::string& table) const {
    if (table == "N") return state_.nodes.size();
    auto it = state_.tables.find(table);
    return it == state_.tables.end() ? 0 : it->second.size();
  }
  // Every row of the twelve tables.
  size_t totalRows() const {
    size_t n = state_.nodes.size();
    for (const auto& t : state_.tables) n += t.second.size();
    return n;
  }

  int push_transaction() override {
    // The snapshot is a full copy, taken at depth 0. A nested call just raises the depth, so a
    // rollback goes back to the outermost begin and not to the nested one.
    if (transactionDepth_ == 0) {
      snapshot_ = state_;
      ++begins;
    }
    return ++transactionDepth_;
  }
  void pop_transaction() override {
    // An unmatched pop does nothing. That matters after a rollback, which sets the depth to 0
    // while outer callers may still pop.
    if (transactionDepth_ < 1) return;
    if (--transactionDepth_ == 0) {
      snapshot_.reset();
      ++commits;
    }
  }
  void rollback_transaction() noexcept override {
    // All nesting levels end at once. Without a snapshot the state is left alone and no rollback
    // is counted.
    if (snapshot_) {
      state_ = std::move(*snapshot_);
      snapshot_.reset();
      ++rollbacks;
    }
    transactionDepth_ = 0;
  }

  int getId() override {
    int next = 0;
    // The next free id lies behind the furthest subtree: node 0 with range 7 and node 7 with range
    // 3 give 10. An empty store gives 0.
    for (const auto& [id, row] : state_.nodes) next = std::max(next, row.id + row.range);
    return next;
  }

  int insertObject(const Persistent& element, int offset) override {
    written();
    NodeRow row;
    row.id = static_cast<int>(element.id()) - offset;
    if (state_.nodes.count(row.id))
      throw ErrorRunTime(__PRETTY_FUNCTION__, "duplicate key ID " + std::to_string(row.id));
    row.uuid = element.uuid();
    row.tag = element.tag();
    row.description = element.description();
    row.type = element.type();
    row.fullTag = element.fullTag();
    // Parent and root are shifted by the same offset as the id, so links inside the stored tree
    // still match.
    row.parent = static_cast<int>(element.parentId()) - offset;
    row.root = static_cast<int>(element.rootId()) - offset;
    row.range = static_cast<int>(element.range());
    row.created = element.created_at();
    row.updated = now();
    element.updated_at(row.updated);
    state_.nodes[row.id] = row;
    return row.id;
  }

  void retrieveObject(int id, std::string& uuid, std::string& tag, std::string& description,
                      std::string& type, int& parent, int& root, double& created,
                      double& updated) override {
    auto it = state_.nodes.find(id);
    if (it == state_.nodes.end()) return;
    const NodeRow& r = it->second;
    uuid = r.uuid, tag = r.tag, description = r.description, type = r.type;
    parent = r.parent, root = r.root, created = r.created, updated = r.updated;
  }

  void retrieveObject(const std::string& uuid, int& id, std::string& tag, std::string& description,
                      std::string& type, int& parent, int& root, double& created,
                      double& updated) override {
    for (const auto& [key, r] : state_.nodes)
      if (r.uuid == uuid) {
        id = r.id, tag = r.tag, description = r.description, type = r.type;
        parent = r.parent, root = r.root, created = r.created, updated = r.updated;
        return;
      }
  }

  void retrieveChildren(int id, Children& children) override {
    // A node that names itself as parent is not listed as its own child. Children come in id order
    // because the map is sorted.
    for (const auto& [key, r] : state_.nodes)
      if (r.parent == id && r.id != id) children.emplace_back(r.id, r.type);
  }

  int retrieveRange(int id) override {
    auto it = state_.nodes.find(id);
    return it == state_.nodes.end() ? 0 : it->second.range;
  }

  void removeObject(int id) override {
    written();
    auto it = state_.nodes.find(id);
    if (it == state_.nodes.end()) return;
    // The subtree is the id block from `id` up to but excluding `end`: id 3 with range 4 removes
    // nodes 3 to 6. The whole removal counts as one write.
    const int end = id + it->second.range;
    std::set<int> nodes;
    for (auto n = state_.nodes.lower_bound(id); n != state_.nodes.end() && n->first < end;)
      nodes.insert(n->first), n = state_.nodes.erase(n);
    for (const auto& [header, elements] : headerTables()) {
      std::set<int> headers;
      // The predicate has a side effect: it notes the id of each header it removes. Element rows
      // refer to a header and not to a node, so they can be picked out only after the headers have
      // been gone through.
      eraseIf(header, [&](const Row& r) {
        return nodes.count(r.ref) ? (headers.insert(r.id), true) : false;
      });
      eraseIf(elements, [&](const Row& r) { return headers.count(r.ref) != 0; });
    }
    for (const char* table : {"I", "Q", "S"})
      eraseIf(table, [&](const Row& r) { return nodes.count(r.ref) != 0; });
  }

  void update(int id) override {
    written();
    auto it = state_.nodes.find(id);
    if (it != state_.nodes.end()) it->second.updated = now();
  }

  // Locking is not modelled: the three calls return 0 and leave the text alone.
  int try_lock(int, std::string&, int) override { return 0; }
  int check_lock(int, std::string&) override { return 0; }
  int release_lock(int, std::string&) override { return 0; }

  // ---- scalars ----
  void insert(const std::map<std::string, Integer*>& variables, int offset) override {
    for (const auto& [tag, v] : variables) {
      // nidOf runs before add, so a variable without parent throws with no row added and no write
      // counted. Rows of variables earlier in the map remain until a rollback.
      Row& r = add("I", nidOf(*v, offset), *v);
      r.integer = v->value;
    }
  }
  void read(int nid, std::map<std::string, Integer*>& variables) override {
    for (const auto& [id, r] : table("I"))
      if (r.ref == nid)
        if (auto it = variables.find(r.tag); it != variables.end()) it->second->value = r.integer;
  }
  void update(int nid, const std::map<std::string, Integer*>& variables) override {
    // A tag without a row is passed over and counts no write, whereas the Postgres store raises an
    // error for a missing scalar record.
    for (const auto& [tag, v] : variables)
      if (Row* r = find("I", nid, tag)) written(), r->integer = v->value;
  }

  void insert(const std::map<std::string, String*>& variables, int offset) override {
    for (const auto& [tag, v] : variables) add("S", nidOf(*v, offset), *v).text = v->value;
  }
  void read(int nid, std::map<std::string, String*>& variables) override {
    for (const auto& [id, r] : table("S"))
      if (r.ref == nid)
        if (auto it = variables.find(r.tag); it != variables.end()) it->second->value = r.text;
  }
  void update(int nid, const std::map<std::string, String*>& variables) override {
    for (const auto& [tag, v] : variables)
      if (Row* r = find("S", nid, tag)) written(), r->text = v->value;
  }

  // ---- vectors of integers and texts ----
  void insert(const std::map<std::string, IntegerVector*>& variables, int offset) override {
    for (const auto& [tag, v] : variables) {
      const int header = add("IV", nidOf(*v, offset), *v).id;
      for (int x : v->value) element("IVV", header).integer = x;
    }
  }
  void read(int nid, std::map<std::string, IntegerVector*>& variables) override {
    readVectors("IV", "IVV", nid, variables,
                [](IntegerVector& v, size_t i, const Row& r) { v.value[i] = r.integer; });
  }
  void update(int nid, const std::map<std::string, IntegerVector*>& variables) override {
    for (const auto& [tag, v] : variables)
      if (Row* h = find("IV", nid, tag)) {
        // Elements are replaced as a whole under the same header and get new row ids. Clearing is
        // not counted as a write, so updating to three elements costs three writes and to none
        // costs none.
        clearElements("IVV", h->id);
        for (int x : v->value) element("IVV", h->id).integer = x;
      }
  }

  void insert(const std::map<std::string, StringVector*>& variables, int offset) override {
    for (const auto& [tag, v] : variables) {
      const int header = add("SV", nidOf(*v, offset), *v).id;
      for (const auto& x : v->value) element("SVV", header).text = x;
    }
  }
  void read(int nid, std::map<std::string, StringVector*>& variables) override {
    readVectors("SV", "SVV", nid, variables,
                [](StringVector& v, size_t i, const Row& r) { v.value[i] = r.text; });
  }
  void update(int nid, const std::map<std::string, StringVector*>& variables) override {
    for (const auto& [tag, v] : variables)
      if (Row* h = find("SV", nid, tag)) {
        clearElements("SVV", h->id);
        for (const auto& x : v->value) element("SVV", h->id).text = x;
      }
  }

  // ---- quantities: numbers in SI through bound, the unit's exponent text, the flags ----
  void insert(const std::map<std::string, Quantity*>& variables, int offset) override {
    for (const auto& [tag, v] : variables) {
      Row& r = add("Q", nidOf(*v, offset), *v);
      r.number = stored(v->toDouble());
      r.unit = v->getUnit();
      r.input = v->input();
      r.output = v->output();
    }
  }
  void read(int nid, std::map<std::string, Quantity*>& variables) override {
    for (const auto& [id, r] : table("Q")) {
      if (r.ref != nid) continue;
      auto it = variables.find(r.tag);
      if (it == variables.end()) continue;
      Quantity& q = *it->second;
      // Number and unit both come from the row. Each flag is then set or cleared, so flags set
      // earlier on the variable do not survive the read.
      q = Value(r.number, r.unit);
      r.input ? q.setInput() : q.unSetInput();
      r.output ? q.setOutput() : q.unSetOutput();
    }
  }
  void update(int nid, const std::map<std::string, Quantity*>& variables) override {
    for (const auto& [tag, v] : variables)
      if (Row* r = find("Q", nid, tag)) written(), r->number = stored(v->toDouble());
  }

  void insert(const std::map<std::string, QuantityVector*>& variables, int offset) override {
    insertQuantities("QV", "QVV", variables, offset);
  }
  void read(int nid, std::map<std::string, QuantityVector*>& variables) override {
    readQuantities("QV", "QVV", nid, variables);
  }
  void update(int nid, const std::map<std::string, QuantityVector*>& variables) override {
    updateQuantities("QV", "QVV", nid, variables);
  }

  void insert(const std::map<std::string, QuantityMatrix*>& variables, int offset) override {
    insertQuantities("QM", "QMV", variables, offset);
  }
  void read(int nid, std::map<std::string, QuantityMatrix*>& variables) override {
    readQuantities("QM", "QMV", nid, variables);
  }
  void update(int nid, const std::map<std::string, QuantityMatrix*>& variables) override {
    updateQuantities("QM", "QMV", nid, variables);
  }

  using Persistency::update;

protected:
  void purgeTable(const std::string& name, int nid) override {
    written();
    if (name == "N") {
      if (nid == -1)
        state_.nodes.clear();
      else
        state_.nodes.erase(nid);
      return;
    }
    eraseIf(name, [nid](const Row& r) { return nid == -1 || r.ref == nid; });
  }
  int countTableRows(const std::string& name, int id) override {
    if (name == "N")
      return id < 0 ? static_cast<int>(state_.nodes.size())
                    : static_cast<int>(state_.nodes.count(id));
    const auto& t = table(name);
    // Looks for the row's own id, so with an id given the answer is 0 or 1; countTableNid is the
    // one that matches `ref`.
    return id < 0 ? static_cast<int>(t.size()) : static_cast<int>(t.count(id));
  }
  void removeRow(int id, const std::string& name) override {
    written();
    if (name == "N")
      state_.nodes.erase(id);
    else
      state_.tables[name].erase(id);
  }
  int countTableNid(int nid, const std::string& name) override {
    if (name == "N") return 0;
    int n = 0;
    for (const auto& [id, r] : table(name)) n += (nid < 0 || r.ref == nid);
    return n;
  }

private:
  static double now() { return static_cast<double>(std::time(nullptr)); }

  static std::vector<std::pair<const char*, const char*>> headerTables() {
    return {{"IV", "IVV"}, {"QV", "QVV"}, {"QM", "QMV"}, {"SV", "SVV"}};
  }

  static double stored(double x) {
    // `x` is a copy, so whatever bound does to it reaches the stored row but not the caller's
    // variable.
    bound(x);
    return x;
  }

  template <class V>
  void insertQuantities(const std::string& header, const std::string& elementTable,
                        const std::map<std::string, V*>& variables, int offset) {
    for (const auto& [tag, v] : variables) {
      Row& h = add(header, nidOf(*v, offset), *v);
      h.unit = v->unit();
      h.input = v->input();
      h.output = v->output();
      // Elements are stored as a flat list, so a matrix also keeps its row count, from which
      // readQuantities restores the shape.
      if constexpr (std::is_same_v<V, QuantityMatrix>) h.rows = static_cast<int64_t>(v->rows());
      const int id = h.id;
      for (const Value& x : v->value) element(elementTable, id).number = stored(x.toDouble());
    }
  }

  template <class V>
  void readQuantities(const std::string& header, const std::string& elementTable, int nid,
                      std::map<std::string, V*>& variables) {
    for (const auto& [id, h] : table(header)) {
      if (h.ref != nid) continue;
      auto it = variables.find(h.tag);
      if (it == variables.end()) continue;
      V& v = *it->second;
      const auto rows = elements(elementTable, h.id);
      // Resizing comes first so that every index below exists; for a matrix, setRows follows once
      // the elements are in place.
      v.resize(rows.size());
      for (size_t i = 0; i < rows.size(); ++i) v.value[i] = Value(rows[i]->number, h.unit);
      if (h.input) v.setInput();
      if (h.output) v.setOutput();
      if constexpr (std::is_same_v<V, QuantityMatrix>) v.setRows(static_cast<uint64_t>(h.rows));
    }
  }

  template <class V>
  void updateQuantities(const std::string& header, const std::string& elementTable, int nid,
                        const std::map<std::string, V*>& variables) {
    for (const auto& [tag, v] : variables)
      if (Row* h = find(header, nid, tag)) {
        clearElements(elementTable, h->id);
        for (const Value& x : v->value) element(elementTable, h->id).number = stored(x.toDouble());
      }
  }

  void written() {
    // With 3 set, two writes pass and the third throws before it changes anything. The counter
    // then rests at 0, which switches the injection off, so a retry goes through.
    if (failAfterWrites > 0 && --failAfterWrites == 0)
      throw ErrorRunTime("MemoryPersistency::written", "injected failure");
  }

  static int nidOf(const Item& v, int offset) {
    if (v.parent() == nullptr)
      throw ErrorRunTime("MemoryPersistency::insert", "element has no parent");
    return static_cast<int>(v.parent()->id()) - offset;
  }

  // The lookup creates a missing table as an empty one, so callers need no check for a table that
  // was not written yet.
  std::map<int, Row>& table(const std::string& name) { return state_.tables[name]; }

  Row& add(const std::string& name, int nid, const Item& v) {
    written();
    Row r;
    r.id = state_.nextRow++;
    r.ref = nid;
    r.tag = v.tag();
    r.description = v.description();
    // std::map keeps references valid while other rows are inserted, so callers can fill in the
    // returned row and hold on to a header while adding its elements.
    return table(name)[r.id] = r;
  }

  Row& element(const std::string& name, int header) {
    written();
    Row r;
    r.id = state_.nextRow++;
    r.ref = header;
    return table(name)[r.id] = r;
  }

  Row* find(const std::string& name, int nid, const std::string& tag) {
    // Rows are scanned in id order, so if a node had two rows with the same tag, the one inserted
    // first would be found.
    for (auto& [id, r] : table(name))
      if (r.ref == nid && r.tag == tag) return &r;
    return nullptr;
  }

  std::vector<const Row*> elements(const std::string& name, int header) {
    std::vector<const Row*> result;
    // Ids grow with each insert, so id order is the order in which the elements were written, and
    // no position has to be stored.
    for (const auto& [id, r] : table(name))
      if (r.ref == header) result.push_back(&r);
    return result;
  }

  void clearElements(const std::string& name, int header) {
    eraseIf(name, [header](const Row& r) { return r.ref == header; });
  }

  template <class Predicate>
  void eraseIf(const std::string& name, Predicate predicate) {
    auto& t = table(name);
    // erase returns the iterator after the removed row; the erased iterator itself can no longer
    // be advanced.
    for (auto it = t.begin(); it != t.end();)
      it = predicate(it->second) ? t.erase(it) : std::next(it);
  }

  template <class V, class Set>
  void readVectors(const std::string& header, const std::string& elementTable, int nid,
                   std::map<std::string, V*>& variables, Set set) {
    for (const auto& [id, h] : table(header)) {
      if (h.ref != nid) continue;
      auto it = variables.find(h.tag);
      if (it == variables.end()) continue;
      const auto rows = elements(elementTable, h.id);
      // A header without elements gives size 0, so reading a stored empty vector clears what the
      // variable held before.
      it->second->resize(rows.size());
      for (size_t i = 0; i < rows.size(); ++i) set(*it->second, i, *rows[i]);
    }
  }

  State state_;
  // Holds a value while a transaction is open, which is what inTransaction reports.
  std::optional<State> snapshot_;
};
