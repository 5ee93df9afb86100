#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "orvan/persistency/Node.h"

#include "orvan/value/ValueFwd.h"

class Integer;
class IntegerVector;
class Quantity;
class QuantityVector;
class QuantityMatrix;
class String;
class StringVector;

// A node carrying typed, named variables. The variables are data members of the derived
// class, registered in its constructor; the maps below point at them and never own them.
// Any variable of the object or of a descendant is reached by path: a node path (child
// tags joined by ":"), ".", and the variable tag, with "[i]" for a vector element and
// "[i][j]" or "[i,j]" for a matrix element.
class Object : public Node {
public:
  template <class T>
  using Map = std::map<std::string, T*>;

  Object(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
         Persistent* root);
  // Copies start without registrations: the registered pointers of the source point into
  // the source, so the derived class registers its own members again.
  Object(const Object& other);
  Object(Object&& other);
  // Assignments copy the quantity values by tag; this object's registrations stay.
  Object& operator=(const Object& other);
  Object& operator=(Object&& other);
  Node& operator=(const Node& other) override;
  Node& operator=(Node&& other) override;
  ~Object() override;

  // ---- storage (ObjectStorage.cc) ----------------------------------------------
  void insertStuff(Persistency* store, int offset) const override;
  void updateStuff(Persistency* store, int offset) const override;
  void readVariables(Persistency* store) override;
  void readParameters(Persistency* store) override;

  // An integer option from the store (when given) or from the defaults; a negative value
  // means "not set" and gives defaultValue. The bounds are exclusive on both sides.
  int retrieveInteger(const Orvan::Persistency::Defaults& defaults, uint32_t id, Persistency* store,
                      std::string name, int min, int max, int defaultValue);
  // A text option from the store (when given) or from the defaults; empty means "not set".
  std::string retrieveString(const Orvan::Persistency::Defaults& defaults, uint32_t id,
                             Persistency* store, std::string name, std::string defaultValue);
  // The object's tag, description and current option values, as its type publishes them.
  Orvan::Persistency::Defaults defaults() const;

  // ---- JSON, comparison, saved values (ObjectJson.cc, ObjectSaved.cc) -----------
  std::ostream& printJson(std::ostream& out, int level) const override;
  bool operator==(const Object& other) const;
  bool operator!=(const Object& other) const { return !(*this == other); }
  bool compareParameters(const Object& other) const;
  // Saves the SI numbers of every quantity of the subtree; pop returns to them.
  void push() const;
  void pop();
  void clear() const;
  // Number of saved states of this object.
  std::size_t savedStates() const { return saved_.size(); }

  // ---- registration ----------------------------------------------------------
  // Enters the variable under its tag (rebinding an existing entry) and makes this
  // object its parent.
  void addVariable(Integer& variable);
  void addVariable(IntegerVector& variable);
  void addVariable(Quantity& variable);
  void addVariable(QuantityVector& variable);
  void addVariable(QuantityMatrix& variable);
  void addVariable(String& variable);
  void addVariable(StringVector& variable);
  // Fills an empty vector with n variables tagged tag[i] and registers them. A vector
  // that already holds exactly n elements is registered again as it is; any other
  // non-empty vector is refused, since growing it would move the registered elements.
  void addVectorVariable(std::vector<Integer>& vector, const std::string& tag,
                         const std::string& description, uint32_t n, int value);
  void addVectorVariable(std::vector<Quantity>& vector, const std::string& tag,
                         const std::string& description, uint32_t n, Value value);
  void addVectorVariable(std::vector<String>& vector, const std::string& tag,
                         const std::string& description, uint32_t n, std::string value);
  void cleanVariables();
  // Copies the quantity, quantity-vector and quantity-matrix values of source by tag.
  void copyVariables(const Object& source);
  template <class T>
  void copy(const Map<T>& source);

  // ---- lookup by tag ---------------------------------------------------------
  template <class T>
  const Map<T>& elements() const;
  bool existsQ(const std::string& tag) const;
  bool existsI(const std::string& tag) const;
  bool existsS(const std::string& tag) const;

  // ---- lookup by path (ObjectLookup.cc) ----------------------------------------
  Object& at(const std::string& path);
  const Object& at(const std::string& path) const;
  Object& at(const std::string& tag, int i);
  const Object& at(const std::string& tag, int i) const;
  // The registered variable of kind T at a variable path.
  template <class T>
  const T& element(const std::string& path) const;

  const Value& Q(const std::string& path) const;
  const Value& Q(const std::string& tag, int i) const;
  const Value& Q(const std::string& tag, int i, int j) const;
  const Value& Q(const std::string& tag, const std::string& component) const;
  const Value& Q(const std::string& tag, int i, const std::string& component) const;
  Value& Q(const std::string& path);
  Value& Q(const std::string& tag, int i);
  Value& Q(const std::string& tag, int i, int j);
  Value& Q(const std::string& tag, const std::string& component);
  Value& Q(const std::string& tag, int i, const std::string& component);
  const int& I(const std::string& path) const;
  const int& I(const std::string& tag, int i) const;
  int& I(const std::string& path);
  int& I(const std::string& tag, int i);
  const std::string& S(const std::string& path) const;
  const std::string& S(const std::string& tag, int i) const;
  std::string& S(const std::string& path);
  std::string& S(const std::string& tag, int i);

  // Element selected by a component name. A plain object knows no components and
  // answers with a shared zero; models look the name up in the component list.
  virtual const Value& Q_(const std::string& tag, const std::string& component) const;
  virtual const Value& Q_(const std::string& tag, int i, const std::string& component) const;

  // ---- iteration over the registered quantities -------------------------------
  class IteratorQuantities {
  public:
    IteratorQuantities(Object* object, int begin);
    IteratorQuantities& operator++() {
      ++it_;
      return *this;
    }
    Quantity& operator*() const { return *it_->second; }
    Quantity* operator->() const { return it_->second; }
    bool operator!=(const IteratorQuantities& other) const { return it_ != other.it_; }

  private:
    Map<Quantity>::iterator it_;
  };
  class ConstIteratorQuantities {
  public:
    ConstIteratorQuantities(const Object* object, int begin);
    ConstIteratorQuantities& operator++() {
      ++it_;
      return *this;
    }
    const Quantity& operator*() const { return *it_->second; }
    const Quantity* operator->() const { return it_->second; }
    bool operator!=(const ConstIteratorQuantities& other) const { return it_ != other.it_; }

  private:
    Map<Quantity>::const_iterator it_;
  };
  class RangeQuantities {
  public:
    explicit RangeQuantities(Object* object) : object_(object) {}
    IteratorQuantities begin() const { return IteratorQuantities(object_, 1); }
    IteratorQuantities end() const { return IteratorQuantities(object_, 0); }
    std::size_t size() const { return object_->quantities_.size(); }

  private:
    Object* object_;
  };
  class ConstRangeQuantities {
  public:
    explicit ConstRangeQuantities(const Object* object) : object_(object) {}
    ConstIteratorQuantities begin() const { return ConstIteratorQuantities(object_, 1); }
    ConstIteratorQuantities end() const { return ConstIteratorQuantities(object_, 0); }
    std::size_t size() const { return object_->quantities_.size(); }

  private:
    const Object* object_;
  };
  RangeQuantities quantities() { return RangeQuantities(this); }
  ConstRangeQuantities quantities() const { return ConstRangeQuantities(this); }

private:
  template <class T>
  Map<T>& map_();
  template <class T>
  void register_(T& variable);
  template <class T, class V>
  void addVector_(std::vector<T>& vector, const std::string& tag, const std::string& description,
                  uint32_t n, const V& value);
  // The object a "node.rest" tag designates and the rest, or this object and the tag.
  const Object& split_(const std::string& tag, std::string& name) const;

  mutable std::deque<std::map<std::string, double>> saved_;
  Map<Integer> integers_;
  Map<IntegerVector> integerVectors_;
  Map<Quantity> quantities_;
  Map<QuantityVector> quantityVectors_;
  Map<QuantityMatrix> quantityMatrices_;
  Map<String> strings_;
  Map<StringVector> stringVectors_;
};

// Told when an object is destroyed, so that whoever holds pointers to its variables
// (a recorder, say) can let go of them. Observers link themselves in for their lifetime.
class ObjectObserver {
public:
  ObjectObserver();
  virtual ~ObjectObserver();
  ObjectObserver(const ObjectObserver&) = delete;
  ObjectObserver& operator=(const ObjectObserver&) = delete;

  // Called from the object's destructor: its variables are gone, only its address is
  // left to compare with.
  virtual void objectDestroyed(const Object* object) = 0;

private:
  friend class Object;
  ObjectObserver* next_ = nullptr;
  ObjectObserver* previous_ = nullptr;
};

// True when text is not empty and made only of the characters "0123456789+-".
bool is_integer(const std::string& text);
