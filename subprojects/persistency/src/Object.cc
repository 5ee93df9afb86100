/*
 * Extends a node with named variables of seven kinds, one map per kind from tag to pointer. The
 * variables are not owned: they live elsewhere, are entered through addVariable() or
 * addVectorVariable(), and must keep their address while registered. For this reason copying or
 * moving an object never carries registrations over; a new object starts with empty maps, and
 * assignment transfers values between variables that both sides have registered under the same
 * tag. A separate linked list of observers is told when an object is destroyed.
 */
#include "orvan/persistency/Object.h"

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Error.h"

Object::Object(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root)
    : Node(std::move(defaults), id, store, parent, root) {
  typeText_ = "Object";
}

// The source's maps point at the source's variables, so the copy starts with none and its own
// variables have to be registered anew.
Object::Object(const Object& other) : Node(other) {
  typeText_ = other.type();
  cleanVariables();
}

Object::Object(Object&& other) : Node(std::move(other)) {
  typeText_ = other.type();
  cleanVariables();
}

// The node part goes first and handles the children; the variables of this object follow.
Object& Object::operator=(const Object& other) {
  if (this == &other) return *this;
  Node::operator=(static_cast<const Node&>(other));
  copyVariables(other);
  typeText_ = other.type();
  return *this;
}

// The source is left intact: only values are taken over, never registrations.
Object& Object::operator=(Object&& other) { return *this = static_cast<const Object&>(other); }

// Node's assignment reaches this overload when it assigns matching children through Node
// references, so a child's variable values are copied too.
Node& Object::operator=(const Node& other) {
  if (this == &other) return *this;
  Node::operator=(other);
  typeText_ = other.type();
  // A plain node has no variables: its node part and type are all there is to copy.
  if (const Object* source = dynamic_cast<const Object*>(&other)) copyVariables(*source);
  return *this;
}

// Goes through the copying overload, so the source keeps its children and values.
Node& Object::operator=(Node&& other) { return *this = static_cast<const Node&>(other); }

namespace {
// Constant-initialised, so observers may come and go during static initialisation and
// destruction in any order.
constinit ObjectObserver* firstObserver = nullptr;
}  // namespace

// Links itself in at the front of the list, which needs no allocation; the observers are not owned
// by it.
ObjectObserver::ObjectObserver() : next_(firstObserver) {
  if (next_) next_->previous_ = this;
  firstObserver = this;
}

ObjectObserver::~ObjectObserver() {
  if (previous_)
    previous_->next_ = next_;
  else
    firstObserver = next_;
  if (next_) next_->previous_ = previous_;
}

// Derived parts are already destroyed when this runs, so an observer must not use the pointer to
// reach members of a derived class.
Object::~Object() {
  for (ObjectObserver* o = firstObserver; o != nullptr;) {
    ObjectObserver* next = o->next_;  // an observer may unlink itself while told
    o->objectDestroyed(this);
    o = next;
  }
}

// ---- registration ------------------------------------------------------------

template <>
Object::Map<Integer>& Object::map_<Integer>() {
  // These specialisations tie a variable type to its map, letting the templates below serve all
  // kinds. A new kind needs one here, plus an elements() instantiation and a line in
  // cleanVariables().
  return integers_;
}
template <>
Object::Map<IntegerVector>& Object::map_<IntegerVector>() {
  return integerVectors_;
}
template <>
Object::Map<Quantity>& Object::map_<Quantity>() {
  return quantities_;
}
template <>
Object::Map<QuantityVector>& Object::map_<QuantityVector>() {
  return quantityVectors_;
}
template <>
Object::Map<QuantityMatrix>& Object::map_<QuantityMatrix>() {
  return quantityMatrices_;
}
template <>
Object::Map<String>& Object::map_<String>() {
  return strings_;
}
template <>
Object::Map<StringVector>& Object::map_<StringVector>() {
  return stringVectors_;
}

template <class T>
const Object::Map<T>& Object::elements() const {
  // The cast lets const callers share the same accessors; the map is handed out as const again.
  return const_cast<Object*>(this)->map_<T>();
}

// The template body is visible in this source file alone, so the versions used elsewhere must be
// instantiated here.
template const Object::Map<Integer>& Object::elements<Integer>() const;
template const Object::Map<IntegerVector>& Object::elements<IntegerVector>() const;
template const Object::Map<Quantity>& Object::elements<Quantity>() const;
template const Object::Map<QuantityVector>& Object::elements<QuantityVector>() const;
template const Object::Map<QuantityMatrix>& Object::elements<QuantityMatrix>() const;
template const Object::Map<String>& Object::elements<String>() const;
template const Object::Map<StringVector>& Object::elements<StringVector>() const;

template <class T>
void Object::register_(T& variable) {
  // The key is the tag at this moment and does not follow a later rename. Registering a second
  // variable with the same tag replaces the first pointer.
  map_<T>()[variable.tag()] = &variable;
  variable.setParent(this);
}

void Object::addVariable(Integer& variable) { register_(variable); }
void Object::addVariable(IntegerVector& variable) { register_(variable); }
void Object::addVariable(Quantity& variable) { register_(variable); }
void Object::addVariable(QuantityVector& variable) { register_(variable); }
void Object::addVariable(QuantityMatrix& variable) { register_(variable); }
void Object::addVariable(String& variable) { register_(variable); }
void Object::addVariable(StringVector& variable) { register_(variable); }

template <class T, class V>
void Object::addVector_(std::vector<T>& vector, const std::string& tag,
                        const std::string& description, uint32_t n, const V& value) {
  // A vector that already has n elements keeps its values and is merely registered again; with n =
  // 0 an empty vector stays empty.
  if (vector.size() != n) {
    // Appending to a registered vector would move its elements under the maps' feet.
    if (!vector.empty())
      throw ErrorRunTime(__PRETTY_FUNCTION__, "vector " + tag + " already holds " +
                                                  std::to_string(vector.size()) +
                                                  " elements instead of 0 or " + std::to_string(n));
    vector.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      const std::string index = std::to_string(i);
      // With tag "x" and n = 2 the elements are tagged "x[0]" and "x[1]", and each description
      // ends in its item number.
      vector.emplace_back(tag + "[" + index + "]", description + " of item " + index, value, this);
    }
  }
  // Copies of a registered vector arrive without parent: adopt them too.
  for (T& element : vector) {
    map_<T>()[element.tag()] = &element;
    element.setParent(this);
  }
}

void Object::addVectorVariable(std::vector<Integer>& vector, const std::string& tag,
                               const std::string& description, uint32_t n, int value) {
  addVector_(vector, tag, description, n, value);
}

void Object::addVectorVariable(std::vector<Quantity>& vector, const std::string& tag,
                               const std::string& description, uint32_t n, Value value) {
  addVector_(vector, tag, description, n, value);
}

void Object::addVectorVariable(std::vector<String>& vector, const std::string& tag,
                               const std::string& description, uint32_t n, std::string value) {
  addVector_(vector, tag, description, n, value);
}

// Forgets the registrations; the variables themselves are untouched.
void Object::cleanVariables() {
  integers_.clear();
  integerVectors_.clear();
  quantities_.clear();
  quantityVectors_.clear();
  quantityMatrices_.clear();
  strings_.clear();
  stringVectors_.clear();
}

template <class T>
void Object::copy(const Map<T>& source) {
  Map<T>& destination = map_<T>();
  if (destination.empty()) return;
  for (const auto& [tag, variable] : source) {
    // Tags known to one side alone are skipped, so objects with different sets of variables can be
    // assigned.
    auto it = destination.find(tag);
    if (it == destination.end()) continue;
    *it->second = *variable;
    // Keeps the variable attached to this object, whatever the assignment did to its parent.
    it->second->setParent(this);
  }
}

template void Object::copy<Quantity>(const Map<Quantity>&);
template void Object::copy<QuantityVector>(const Map<QuantityVector>&);
template void Object::copy<QuantityMatrix>(const Map<QuantityMatrix>&);

// Just the three quantity kinds are transferred; integers, strings and their vectors keep the
// values of the destination.
void Object::copyVariables(const Object& source) {
  copy(source.quantities_);
  copy(source.quantityVectors_);
  copy(source.quantityMatrices_);
}

// These look at this object's own registrations, not at those of its children.
bool Object::existsQ(const std::string& tag) const { return quantities_.count(tag) != 0; }
bool Object::existsI(const std::string& tag) const { return integers_.count(tag) != 0; }
bool Object::existsS(const std::string& tag) const { return strings_.count(tag) != 0; }

// A non-zero begin gives the first quantity in tag order, zero the end position.
Object::IteratorQuantities::IteratorQuantities(Object* object, int begin)
    : it_(begin ? object->quantities_.begin() : object->quantities_.end()) {}

Object::ConstIteratorQuantities::ConstIteratorQuantities(const Object* object, int begin)
    : it_(begin ? object->quantities_.cbegin() : object->quantities_.cend()) {}
