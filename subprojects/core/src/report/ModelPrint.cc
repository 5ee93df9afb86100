/*
 * Prints a model and its submodels as plain text, either with a choice of attribute kinds or with
 * the full form of the quantities alone. Both printers recurse depth first into the same stream
 * and return it for chaining. An Error passing through gains the function's name at each level it
 * leaves, so it arrives with a trace of the nesting.
 */
#include <ostream>

#include "orvan/core/Model.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Error.h"
#include "report/ModelReportWalk.h"
#include "study/StudyJson.h"

std::ostream& Model::print(std::ostream& out, bool strings, bool quantities, bool integers,
                           bool children) const try {
  const char* function = __PRETTY_FUNCTION__;
  out << "****** type = " << type() << " TAG = " << tag() << " << DESCRIPTION " << description()
      << "\n";
  if (strings) {
    out << "*** Begin String attributes\n";
    for (const auto& [key, s] : elements<String>()) {
      out << key << " = ";
      s->print(out) << " " << s->description() << "\n";
    }
    out << "*** Begin StringVector attributes\n";
    for (const auto& [key, v] : elements<StringVector>()) {
      out << key << " = [";
      // The separator follows every element, the last one too: a and b print as "[a, b, ] ".
      for (const std::string& element : v->value) out << element << ", ";
      out << "] " << v->description() << "\n";
    }
  }
  if (quantities) {
    out << "*** Begin Quantity attributes\n";
    for (const auto& [key, q] : elements<Quantity>()) {
      // In the fewest digits that read back to the same double, as the store holds it.
      out << key << " = " << study::exactReal(q->toDouble()) << " " << q->getUnit() << " "
          << q->description() << "\n";
    }
  }
  if (integers) {
    out << "*** Begin Integer  attributes\n";
    // Null entries are skipped, since both value and description are read through the pointer.
    for (const auto& [key, i] : elements<Integer>())
      if (i != nullptr) out << key << " = " << i->value << " " << i->description() << "\n";
  }
  if (children) {
    // The parameter children hides the method of the same name, hence this->.
    for (const Node& node : this->children()) {
      const Model* child = reportChild(node, function);
      out << "*** Begin " << child->tag() << " " << child->description() << "\n";
      // The selection flags pass down unchanged; children is known to be true here, so the whole
      // subtree is printed.
      child->print(out, strings, quantities, integers, true);
      out << "*** End " << child->tag() << " " << child->description() << "\n";
    }
  }
  out << "\n";
  return out;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  // A bare throw passes on the same exception object, keeping its dynamic type and the name just
  // appended.
  throw;
}

// Takes no flags: it covers quantities only and descends into all children.
std::ostream& Model::printFull(std::ostream& out) const try {
  const char* function = __PRETTY_FUNCTION__;
  out << "****** type = " << type() << " TAG = " << tag() << " << DESCRIPTION " << description()
      << "\n";
  out << "*** Begin Quantity attributes\n";
  for (const auto& [key, q] : elements<Quantity>())
    out << key << " = " << q->value().printFull() << " " << q->description() << "\n";
  for (const Node& node : this->children()) {
    const Model* child = reportChild(node, function);
    out << "*** Begin " << child->tag() << " " << child->description() << "\n";
    child->printFull(out);
    out << "*** End " << child->tag() << " " << child->description() << "\n";
  }
  out << "\n";
  return out;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
