/*
 * Supplies a ready-made node type for the database tests and a builder for a small tree of such
 * nodes. The constructor files each variable by kind in a map keyed by tag, and the insert, update
 * and read overrides hand those maps to the store, so a new variable needs a member and a map
 * entry. Inserting passes the offset on to the store; updating and reading subtract it here to get
 * the stored node id.
 */
#pragma once

// A node type with a variable of every kind, stored and restored through the
// storage interface as objects do: node row, then the variables in the order Integer,
// IntegerVector, Quantity, QuantityVector, QuantityMatrix, String, StringVector; a
// restore reads the quantity kinds as variables and the others as parameters.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Persistency.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"

class TestObject : public Node {
public:
  TestObject(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root)
      : Node(std::move(defaults), id, store, parent, root) {
    if (!store) typeText_ = type_;
    // The maps point at this object's own members, which are already built when the constructor
    // body runs. A copy would carry pointers into the object it came from, so instances are to be
    // used in place.
    integers_ = {{count.tag(), &count}, {limit.tag(), &limit}};
    strings_ = {{name.tag(), &name}};
    integerVectors_ = {{stages.tag(), &stages}};
    quantities_ = {{pressure.tag(), &pressure}, {temperature.tag(), &temperature}};
    quantityVectors_ = {{flows.tag(), &flows}};
    matrices_ = {{table.tag(), &table}};
    stringVectors_ = {{labels.tag(), &labels}};
  }

  static void registerType() {
    // Registration is skipped when the type is known, so every fixture and tree builder in a
    // process can call this.
    if (!NodeFactory::registered(type_))
      NodeFactory::registerType<TestObject>(type_, "node with variables", "option", true, {}, {},
                                            {});
  }

  void insertStuff(Persistency* store, int offset) const override {
    // The pause is static and applies to every instance in the process. `insertAtOnce` sets it in
    // the forked child, which leaves the parent's value as it was.
    if (pauseOnInsert) std::this_thread::sleep_for(std::chrono::milliseconds(pauseOnInsert));
    store->insert(integers_, offset);
    store->insert(integerVectors_, offset);
    store->insert(quantities_, offset);
    store->insert(quantityVectors_, offset);
    store->insert(matrices_, offset);
    store->insert(strings_, offset);
    store->insert(stringVectors_, offset);
  }
  void updateStuff(Persistency* store, int offset) const override {
    // Id 12 with offset 10 is stored as 2. The plain update that comes first addresses the node
    // row, the others its variables.
    const int nid = static_cast<int>(id_) - offset;
    store->update(nid);
    store->update(nid, integers_);
    store->update(nid, integerVectors_);
    store->update(nid, quantities_);
    store->update(nid, quantityVectors_);
    store->update(nid, matrices_);
    store->update(nid, strings_);
    store->update(nid, stringVectors_);
  }
  void readVariables(Persistency* store) override {
    const int nid = static_cast<int>(id_) - offset_;
    store->read(nid, quantities_);
    store->read(nid, quantityVectors_);
    store->read(nid, matrices_);
  }
  void readParameters(Persistency* store) override {
    // Covers the kinds that readVariables leaves out, so an object has all its stored values only
    // after both have run.
    const int nid = static_cast<int>(id_) - offset_;
    store->read(nid, integers_);
    store->read(nid, integerVectors_);
    store->read(nid, strings_);
    store->read(nid, stringVectors_);
  }

  Integer count{"count", "a count", 0, this};
  Integer limit{"limit", "a limit", -1, this};
  String name{"name", "a name", "", this};
  // Size 0 by default: until a test fills `value`, an insert writes a header row and no elements.
  IntegerVector stages{"stages", "stage numbers", 0, 0, this};
  StringVector labels{"labels", "stage labels", 0, "", this};
  Quantity pressure{"pressure", "a pressure", 101325.0, "Pa", this};
  Quantity temperature{"temperature", "a temperature", 300.0, "K", this};
  QuantityVector flows{"flows", "flows", 0, Value(0.0, "kmol/h"), this};
  QuantityMatrix table{"table", "a table", {2, 2}, Value(0.0, "K"), this};

  // Milliseconds to wait before writing the variables, to widen the window between
  // allocating the ids and committing.
  static inline int pauseOnInsert = 0;
  static inline const std::string type_ = "PgTestObject";

private:
  // std::map keeps its keys sorted, so variables of one kind reach the store in tag order, `count`
  // before `limit`.
  std::map<std::string, Integer*> integers_;
  std::map<std::string, String*> strings_;
  std::map<std::string, IntegerVector*> integerVectors_;
  std::map<std::string, StringVector*> stringVectors_;
  std::map<std::string, Quantity*> quantities_;
  std::map<std::string, QuantityVector*> quantityVectors_;
  std::map<std::string, QuantityMatrix*> matrices_;
};

// Seven nodes of the test type: `tag` with A (A1, A2), B (B1) and C.
inline std::unique_ptr<TestObject> sevenNodeTree(const std::string& tag) {
  // The type has to be registered before addChild can create nodes by its name.
  TestObject::registerType();
  auto r = std::make_unique<TestObject>(Orvan::Persistency::Defaults(tag, "root " + tag), 0,
                                        nullptr, nullptr, nullptr);
  // The subtrees differ in size: A spans 3 nodes, B 2 and C 1, which with the root makes 7.
  Node* a = r->addChild(TestObject::type_, Orvan::Persistency::Defaults("A", "first"));
  a->addChild(TestObject::type_, Orvan::Persistency::Defaults("A1"));
  a->addChild(TestObject::type_, Orvan::Persistency::Defaults("A2"));
  Node* b = r->addChild(TestObject::type_, Orvan::Persistency::Defaults("B"));
  b->addChild(TestObject::type_, Orvan::Persistency::Defaults("B1"));
  r->addChild(TestObject::type_, Orvan::Persistency::Defaults("C"));
  return r;
}
