/*
 * Turns textual paths such as "col[1].T" into references to objects, quantities, integers and
 * strings. The forms taking a whole path cut the bracket off its last component and pass tag and
 * index to the indexed forms. Those walk down the dotted tag one object at a time through split_,
 * then look for a single variable stored under the indexed name before they try a vector or matrix
 * element. The writable forms run the constant lookup and cast the result back, for quantities
 * only after writable() has ruled out the shared placeholders.
 */
#include <charconv>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/TextUtilities.h"

namespace {

// The index text inside brackets: an optional sign and decimal digits that fit an int.
// Anything else ("+", "-", "a", "1x") is refused rather than read as 0, so that a typing
// error in a path never silently designates element 0.
int parseIndex(const std::string& text, const char* function) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars takes a minus sign but no plus, so one leading plus is skipped: "+3" gives 3.
  // In "+-3" and in a lone "+" it stays and makes the parse fail.
  if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-') ++begin;
  int value = 0;
  auto [stop, error] = std::from_chars(begin, end, value);
  // The three tests refuse empty text, a number that is malformed or too large for an int, and
  // trailing characters as in "1x". A negative index such as "-1" passes and is left to the
  // callers.
  if (begin == end || error != std::errc() || stop != end)
    throw ErrorRunTime(function, "incorrect square bracket syntax: invalid index " + text);
  return value;
}

// Splits "tag[inside]..." of a path at the brackets of its last component, so that the
// objects on the way may carry indices of their own ("multiReactions[0].coeffv[0,1]" is
// tag "multiReactions[0].coeffv", inside "0,1"); false when the last component has no
// bracket (as in "col[1].T").
bool brackets(const std::string& path, const char* function, std::string& tag,
              std::string& inside) {
  // The search starts behind the last dot. In "col[1].T" that is position 7, so the bracket of
  // "col[1]" is not seen and the result is false, with tag and inside left untouched.
  const auto dot = path.rfind('.');
  const auto start = dot == std::string::npos ? 0 : dot + 1;
  const auto open = path.find('[', start);
  if (open == std::string::npos) return false;
  const auto close = path.find(']', start);
  if (close == std::string::npos)
    throw ErrorRunTime(function, "incorrect square bracket syntax: missing closing bracket");
  if (close < open)
    throw ErrorRunTime(function, "incorrect square bracket syntax: wrong bracket order");
  tag = path.substr(0, open);
  inside = path.substr(open + 1, close - open - 1);
  return true;
}

// The placeholders a plain object answers for a component-selected element. Never
// handed out writable (see the non-constant Q forms).
const Value& placeholder(int which) {
  // Static objects keep one address for the whole run, which is what writable() compares against.
  static const Value one(Zero);
  static const Value two(Zero);
  return which == 0 ? one : two;
}

// Compares addresses, not values, so a stored quantity that happens to be zero can still be
// written.
Value& writable(const Value& value, const char* function) {
  if (&value == &placeholder(0) || &value == &placeholder(1))
    throw ErrorRunTime(function,
                       "component elements of an object without components cannot "
                       "be written");
  return const_cast<Value&>(value);
}

}  // namespace

// Tests characters only, to tell an index from a component name. Text like "1-2" passes and is
// then refused by parseIndex; empty text counts as a name.
bool is_integer(const std::string& text) {
  if (text.empty()) return false;
  return text.find_first_not_of("0123456789+-") == std::string::npos;
}

// ---- nodes ----------------------------------------------------------------------

Object& Object::at(const std::string& path) {
  // The pointer form of dynamic_cast yields null for a node of another type, which becomes an
  // error below.
  Object* object = dynamic_cast<Object*>(Node::at(path));
  if (object == nullptr) throw ErrorRunTime("Object::at", "Node is not an Object");
  return *object;
}

const Object& Object::at(const std::string& path) const {
  return const_cast<Object*>(this)->at(path);
}

// An indexed child is looked up by a tag that includes the index: at("col", 1) searches for
// "col[1]".
Object& Object::at(const std::string& tag, int i) {
  return at(tag + "[" + std::to_string(i) + "]");
}

const Object& Object::at(const std::string& tag, int i) const {
  return const_cast<Object*>(this)->at(tag, i);
}

// Peels off the first component only: "a.b.T" returns the object at "a" and sets name to "b.T".
// Getting *this back means that no dot was left; callers test for that by address and otherwise
// repeat the call on the returned object.
const Object& Object::split_(const std::string& tag, std::string& name) const {
  const auto dot = tag.find('.');
  if (dot == std::string::npos) {
    name = tag;
    return *this;
  }
  name = tag.substr(dot + 1);
  return at(tag.substr(0, dot));
}

// Follows the dots recursively and searches the map for kind T only in the last object. The result
// refers to the stored variable itself, so the writable forms can change it through a cast.
template <class T>
const T& Object::element(const std::string& path) const {
  const auto dot = path.find('.');
  if (dot == std::string::npos) {
    const Map<T>& map = elements<T>();
    auto it = map.find(path);
    if (it == map.end()) throw ErrorRunTime("Object::element", "non-existant tag " + path);
    return *it->second;
  }
  return at(path.substr(0, dot)).element<T>(path.substr(dot + 1));
}

template const Integer& Object::element<Integer>(const std::string&) const;
template const IntegerVector& Object::element<IntegerVector>(const std::string&) const;
template const Quantity& Object::element<Quantity>(const std::string&) const;
template const QuantityVector& Object::element<QuantityVector>(const std::string&) const;
template const QuantityMatrix& Object::element<QuantityMatrix>(const std::string&) const;
template const String& Object::element<String>(const std::string&) const;
template const StringVector& Object::element<StringVector>(const std::string&) const;

// ---- quantities -------------------------------------------------------------------

const Value& Object::Q(const std::string& path) const {
  // Works on a copy in which "m[1][2]" becomes "m[1,2]", so both spellings of a matrix index end
  // up in one pair of brackets.
  std::string p = path;
  replace(p, "][", ",");
  std::string tag, inside;
  if (!brackets(p, "Object::Q", tag, inside)) return element<Quantity>(p);
  // Without a comma, "x[3]" is an index and "x[abc]" a component. With one, the first part must be
  // an integer, while the second may again be either: "x[3,1]" or "x[3,abc]".
  const auto comma = inside.find(',');
  if (comma == std::string::npos) {
    if (is_integer(inside)) return Q(tag, parseIndex(inside, "Object::Q"));
    return Q(tag, inside);
  }
  const int i = parseIndex(inside.substr(0, comma), "Object::Q");
  const std::string second = inside.substr(comma + 1);
  if (is_integer(second)) return Q(tag, i, parseIndex(second, "Object::Q"));
  return Q(tag, i, second);
}

const Value& Object::Q(const std::string& tag, int i) const {
  std::string name;
  const Object& object = split_(tag, name);
  // A deeper path is resolved by the object it leads to.
  if (&object != this) return object.Q(name, i);
  // A quantity stored on its own under the tag "x[3]" takes precedence over element 3 of a vector
  // "x".
  auto it = quantities_.find(name + "[" + std::to_string(i) + "]");
  if (it != quantities_.end()) return *it->second;
  return element<QuantityVector>(name).at(i);
}

const Value& Object::Q(const std::string& tag, int i, int j) const {
  std::string name;
  const Object& object = split_(tag, name);
  if (&object != this) return object.Q(name, i, j);
  // Separately stored elements are searched under the double-bracket name "m[1][2]", not the comma
  // form used while parsing.
  auto it = quantities_.find(name + "[" + std::to_string(i) + "][" + std::to_string(j) + "]");
  if (it != quantities_.end()) return *it->second;
  const QuantityMatrix& matrix = element<QuantityMatrix>(name);
  // Has to precede the casts, which would turn -1 into a huge unsigned index.
  if (i < 0 || j < 0) throwIndexOutOfRange();
  return matrix(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
}

const Value& Object::Q(const std::string& tag, const std::string& component) const {
  return Q_(tag, component);
}

const Value& Object::Q(const std::string& tag, int i, const std::string& component) const {
  return Q_(tag, i, component);
}

// Both forms ignore their arguments, so a misspelt tag or component is not reported here.
const Value& Object::Q_(const std::string&, const std::string&) const { return placeholder(0); }

const Value& Object::Q_(const std::string&, int, const std::string&) const {
  return placeholder(1);
}

// The cast to const selects the constant overload; without it the function would call itself
// without end.
Value& Object::Q(const std::string& path) {
  return writable(static_cast<const Object&>(*this).Q(path), "Object::Q");
}

Value& Object::Q(const std::string& tag, int i) {
  return writable(static_cast<const Object&>(*this).Q(tag, i), "Object::Q");
}

Value& Object::Q(const std::string& tag, int i, int j) {
  return writable(static_cast<const Object&>(*this).Q(tag, i, j), "Object::Q");
}

Value& Object::Q(const std::string& tag, const std::string& component) {
  return writable(static_cast<const Object&>(*this).Q(tag, component), "Object::Q");
}

Value& Object::Q(const std::string& tag, int i, const std::string& component) {
  return writable(static_cast<const Object&>(*this).Q(tag, i, component), "Object::Q");
}

// ---- integers and texts -------------------------------------------------------------

const int& Object::I(const std::string& path) const {
  std::string tag, inside;
  if (!brackets(path, "Object::I", tag, inside)) return element<Integer>(path).value;
  // Only one index is possible here: "n[1,2]" is refused by parseIndex because of the comma.
  return I(tag, parseIndex(inside, "Object::I"));
}

const int& Object::I(const std::string& tag, int i) const {
  std::string name;
  const Object& object = split_(tag, name);
  if (&object != this) return object.I(name, i);
  auto it = integers_.find(name + "[" + std::to_string(i) + "]");
  if (it != integers_.end()) return it->second->value;
  return element<IntegerVector>(name).at(i);
}

// Needs no check like writable(), since integer lookups have no placeholder and end at a stored
// variable.
int& Object::I(const std::string& path) {
  return const_cast<int&>(static_cast<const Object&>(*this).I(path));
}

int& Object::I(const std::string& tag, int i) {
  return const_cast<int&>(static_cast<const Object&>(*this).I(tag, i));
}

const std::string& Object::S(const std::string& path) const {
  std::string tag, inside;
  if (!brackets(path, "Object::S", tag, inside)) return element<String>(path).value;
  return S(tag, parseIndex(inside, "Object::S"));
}

// Same order as for integers: a String stored as "s[0]" comes before element 0 of a StringVector
// "s".
const std::string& Object::S(const std::string& tag, int i) const {
  std::string name;
  const Object& object = split_(tag, name);
  if (&object != this) return object.S(name, i);
  auto it = strings_.find(name + "[" + std::to_string(i) + "]");
  if (it != strings_.end()) return it->second->value;
  return element<StringVector>(name).at(i);
}

std::string& Object::S(const std::string& path) {
  return const_cast<std::string&>(static_cast<const Object&>(*this).S(path));
}

std::string& Object::S(const std::string& tag, int i) {
  return const_cast<std::string&>(static_cast<const Object&>(*this).S(tag, i));
}
