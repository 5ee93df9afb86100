/*
 * Gives tests a ready Object subclass and a small tree of its instances. Both Sample constructors
 * finish with registerAll, which hands the object's own members to the base through addVariable
 * and addVectorVariable. SampleTree registers the type first and then grows its children by type
 * name through addChild.
 */
#pragma once

// An object with one variable of every kind, for the tests of Object.

#include <vector>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/value/Value.h"

class Sample : public Object {
public:
  Sample(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
         Persistent* root)
      : Object(std::move(defaults), id, store, parent, root),
        n("n", "count", 3, nullptr),
        v("v", "integers", 2, 7, nullptr),
        T("T", "temperature", 300.0, "K", nullptr),
        P("P", "pressure", 1e5, "Pa", nullptr),
        x("x", "fractions", 3, Value(0.0), nullptr),
        m("m", "matrix", std::pair<int, int>(2, 3), Value(0.0), nullptr),
        s("s", "text", "abc", nullptr),
        sv("sv", "texts", 2, "t", nullptr) {
    typeText_ = "Sample";
    for (int k = 0; k < 3; ++k) x.value[k] = 0.1 * (k + 1);
    // The values 10 to 15 tell the elements apart: (1, 2) sits at 1 + 2 * 2 = 5 and holds 15.
    for (int k = 0; k < 6; ++k) m.value[k] = 10.0 + k;  // by columns: (i, j) at i + 2 j
    registerAll();
  }
  Sample(const Sample& other)
      : Object(other),
        n(other.n),
        v(other.v),
        T(other.T),
        P(other.P),
        x(other.x),
        m(other.m),
        s(other.s),
        sv(other.sv),
        y(other.y) {
    // The copy registers anew because its members are objects of their own, distinct from those of
    // other.
    registerAll();
  }
  // Only the quantity values travel, as for every object.
  Sample& operator=(const Sample& other) {
    // No member is assigned here, so what gets copied is decided by the base assignment alone.
    Object::operator=(other);
    return *this;
  }

  Integer n;
  IntegerVector v;
  Quantity T;
  Quantity P;
  QuantityVector x;
  QuantityMatrix m;
  String s;
  StringVector sv;
  std::vector<Quantity> y;

private:
  void registerAll() {
    addVariable(n);
    addVariable(v);
    addVariable(T);
    addVariable(P);
    addVariable(x);
    addVariable(m);
    addVariable(s);
    addVariable(sv);
    addVectorVariable(y, "y", "fraction", 3, Value(0.5));
  }
};

inline void registerSampleType() {
  // Every SampleTree calls this, so the check keeps a second tree from registering the name again.
  if (!NodeFactory::registered("Sample"))
    NodeFactory::registerType<Sample>("Sample", "object with every kind of variable", "option",
                                      true, {{"n", "count", 3, 0, 10}}, {{"s", "text", "abc"}}, {});
}

// A root Sample tagged R with the children A (holding A1) and B, all Samples.
struct SampleTree {
  Sample root{Orvan::Persistency::Defaults("R", "root"), 0, nullptr, nullptr, nullptr};
  Sample* a;
  Sample* a1;
  Sample* b;
  SampleTree() {
    registerSampleType();
    // The cast gives null for a node that is not a Sample, and the next line uses a at once, so
    // "Sample" must be registered before this. The destructor deletes none of the three pointers.
    a = dynamic_cast<Sample*>(root.addChild("Sample", Orvan::Persistency::Defaults("A")));
    a1 = dynamic_cast<Sample*>(a->addChild("Sample", Orvan::Persistency::Defaults("A1")));
    b = dynamic_cast<Sample*>(root.addChild("Sample", Orvan::Persistency::Defaults("B")));
  }
};
