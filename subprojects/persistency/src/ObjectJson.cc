/*
 * Writes an object tree as JSON text and decides whether two such trees are equal. Printing emits
 * the object's own header, then one block for each non-empty variable map, then recurses into the
 * children with a deeper indentation. Both comparisons run through sameTrees, which takes two
 * callbacks: one compares the variable maps of a pair of objects, the other recurses into a pair
 * of children. That lets the full comparison and the one without quantities share a single tree
 * walk.
 */
#include <ostream>

#include "ObjectCompare.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/JsonString.h"

namespace {

// Tags, types and texts are escaped: a String may hold quotes, backslashes, control
// characters or bytes that are no UTF-8, and the dump must still be JSON.
using Orvan::Utility::jsonString;

// Writes one block of entries; printValue writes an entry's value part.
template <class T, class F>
void block(std::ostream& out, const std::string& ind, const char* key,
           const std::map<std::string, T*>& map, F printValue, bool closeOnSameLine = false) {
  // An empty map leaves out its key as well. The comma that opens a block can therefore be written
  // here, because the header before it ends without one.
  if (map.empty()) return;
  out << "," << std::endl << ind << "  " << jsonString(key) << ": {" << std::endl;
  bool first = true;
  for (const auto& [tag, variable] : map) {
    // The separator goes before each entry but the first, since JSON allows no comma after the
    // last one.
    if (!first) out << "," << std::endl;
    first = false;
    out << ind << "    " << jsonString(tag) << ": ";
    printValue(*variable);
  }
  // Affects the layout only: the brace follows the last value directly instead of standing on its
  // own line.
  if (closeOnSameLine)
    out << "}";
  else
    out << std::endl << ind << "  }";
}

}  // namespace

// The level counts steps of two spaces. At level 1 the object's keys stand at column 4 and its
// children's tags at column 6, so a child is printed with level 3, whose base indentation is again
// 6.
std::ostream& Object::printJson(std::ostream& out, int level) const {
  // Checked before the cast below, which would turn a negative level into an enormous string
  // length.
  ORVAN_ASSERT(level >= 0);
  const std::string ind(static_cast<std::size_t>(2 * level), ' ');
  out << "{" << std::endl;
  out << ind << "  " << jsonString("fullTag") << ": " << jsonString(fullTag()) << "," << std::endl;
  out << ind << "  " << jsonString("type") << ": " << jsonString(type()) << "," << std::endl;
  out << ind << "  " << jsonString("id") << ": " << id() << "," << std::endl;
  // Ends without a comma or newline, because each optional block below starts with its own.
  out << ind << "  " << jsonString("parent") << ": " << parentId();

  // Single integers are written in quotes, so a reader of the dump gets the text "5" and not the
  // number 5.
  block(out, ind, "I", integers_, [&](const Integer& v) { out << '"' << v.value << '"'; });
  block(out, ind, "IV", integerVectors_, [&](const IntegerVector& v) { v.print(out); });
  block(out, ind, "Q", quantities_, [&](const Quantity& v) {
    out << '"';
    v.print_(out);
    out << '"';
  });
  block(out, ind, "QV", quantityVectors_, [&](const QuantityVector& v) { v.print(out); });
  block(
      out, ind, "QM", quantityMatrices_, [&](const QuantityMatrix& v) { v.print(out); }, true);
  block(out, ind, "S", strings_, [&](const String& v) { out << jsonString(v.value); });
  block(out, ind, "SV", stringVectors_, [&](const StringVector& v) {
    // The layout of TypeVector::print, with every element escaped.
    out << "[";
    for (std::size_t i = 0; i < v.value.size(); ++i)
      out << (i ? ", " : "") << jsonString(v.value[i]);
    out << "]";
  });

  if (children().size() > 0) {
    out << "," << std::endl << ind << "  " << jsonString("children") << ": {" << std::endl;
    bool first = true;
    for (const Node& child : children()) {
      if (!first) out << "," << std::endl;
      first = false;
      out << ind << "    " << jsonString(child.tag()) << ": ";
      child.printJson(out, level + 2);
    }
    out << std::endl << ind << "  }";
  }
  // No newline follows the closing brace: in the recursive case the parent still has to put a
  // comma or its own line end there.
  out << std::endl << ind << "}";
  return out;
}

// ---- comparison -----------------------------------------------------------------------

namespace {

bool sameValue(const Integer& a, const Integer& b) { return a.value == b.value; }
bool sameValue(const IntegerVector& a, const IntegerVector& b) { return a.value == b.value; }
bool sameValue(const String& a, const String& b) { return a.value == b.value; }
bool sameValue(const StringVector& a, const StringVector& b) { return a.value == b.value; }
// The casts restrict the test to the Value part; compare() checks the Item part separately.
bool sameValue(const Quantity& a, const Quantity& b) {
  return !(static_cast<const Value&>(a) != static_cast<const Value&>(b));
}
template <class V>
bool sameValues(const V& a, const V& b) {
  // Must come before the loop, which runs over the size of a and would read past the end of a
  // shorter b.
  if (a.value.size() != b.value.size()) return false;
  for (std::size_t i = 0; i < a.value.size(); ++i)
    if (!(a.value[i] == b.value[i])) return false;
  return true;
}
bool sameValue(const QuantityVector& a, const QuantityVector& b) { return sameValues(a, b); }
bool sameValue(const QuantityMatrix& a, const QuantityMatrix& b) { return sameValues(a, b); }

}  // namespace

// Equal sizes and each tag of a being found in b together imply the same set of tags, because map
// keys are unique. With tags {x, y} against {x, z} the sizes agree, but the search for y fails.
template <class T>
bool compare(const std::map<std::string, T*>& a, const std::map<std::string, T*>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [tag, x] : a) {
    auto it = b.find(tag);
    if (it == b.end()) return false;
    const T* y = it->second;
    // A null entry makes the maps unequal, even when both sides are null.
    if (x == nullptr || y == nullptr) return false;
    if (static_cast<const Item&>(*x) != static_cast<const Item&>(*y)) return false;
    if (!sameValue(*x, *y)) return false;
  }
  return true;
}

// The header only declares the template, so other source files link against these instantiations.
// A further variable kind needs a sameValue overload and an entry here.
template bool compare(const std::map<std::string, Integer*>&,
                      const std::map<std::string, Integer*>&);
template bool compare(const std::map<std::string, IntegerVector*>&,
                      const std::map<std::string, IntegerVector*>&);
template bool compare(const std::map<std::string, Quantity*>&,
                      const std::map<std::string, Quantity*>&);
template bool compare(const std::map<std::string, QuantityVector*>&,
                      const std::map<std::string, QuantityVector*>&);
template bool compare(const std::map<std::string, QuantityMatrix*>&,
                      const std::map<std::string, QuantityMatrix*>&);
template bool compare(const std::map<std::string, String*>&, const std::map<std::string, String*>&);
template bool compare(const std::map<std::string, StringVector*>&,
                      const std::map<std::string, StringVector*>&);

namespace {

// The parts shared by both comparisons: item, root tag and children (compared by
// `same` where both are objects).
template <class Maps, class Same>
bool sameTrees(const Object& a, const Object& b, Maps maps, Same same) {
  // The cast limits this test to the Item part; the object's own operator== is built on this
  // function.
  if (static_cast<const Item&>(a) != static_cast<const Item&>(b)) return false;
  const Persistent* ra = a.root();
  const Persistent* rb = b.root();
  // A missing root counts as an empty tag, so two trees without a root agree here.
  if ((ra ? ra->tag() : std::string()) != (rb ? rb->tag() : std::string())) return false;
  if (!maps()) return false;
  if (a.children().size() != b.children().size()) return false;
  // Children are matched by tag, so their order plays no part.
  for (const Node& child : a.children()) {
    if (!b.existsChild(child.tag())) return false;
    const Node* other = b.child(child.tag());
    const Object* x = dynamic_cast<const Object*>(&child);
    const Object* y = dynamic_cast<const Object*>(other);
    // Two objects recurse through the callback, an object against a plain node is unequal, and two
    // plain nodes use their own comparison.
    if (x && y) {
      if (!same(*x, *y)) return false;
    } else if (x || y) {
      return false;
    } else if (child != *other) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool Object::operator==(const Object& other) const {
  auto maps = [&] {
    return compare(integers_, other.integers_) && compare(integerVectors_, other.integerVectors_) &&
           compare(quantities_, other.quantities_) &&
           compare(quantityVectors_, other.quantityVectors_) &&
           compare(quantityMatrices_, other.quantityMatrices_) &&
           compare(strings_, other.strings_) && compare(stringVectors_, other.stringVectors_);
  };
  return sameTrees(*this, other, maps, [](const Object& x, const Object& y) { return x == y; });
}

// Leaves out the three quantity maps, and the callback does the same for child objects. Two trees
// that differ only in the value of a Quantity are equal here but not under operator==.
bool Object::compareParameters(const Object& other) const {
  auto maps = [&] {
    return compare(integers_, other.integers_) && compare(integerVectors_, other.integerVectors_) &&
           compare(strings_, other.strings_) && compare(stringVectors_, other.stringVectors_);
  };
  return sameTrees(*this, other, maps,
                   [](const Object& x, const Object& y) { return x.compareParameters(y); });
}
