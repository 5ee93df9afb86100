/*
 * Writes the listings' JSON by appending to a single string. typeDescriptorJson puts a
 * descriptor's fields in a fixed order and gives its three option lists to appendArray, which
 * calls the append overload for the element type; an enumerator's text is taken from its own
 * json().
 */
#include "orvan/user/ListingJson.h"

#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/user/JsonText.h"
#include "orvan/utility/EnumeratorInterface.h"

namespace Orvan::User {

namespace {

using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::QuantityOption;
using Orvan::Persistency::StringOption;

// The options' own writers escape their texts and hold only whole numbers.
void append(std::string& out, const IntegerOption& o) { out += o.json(); }
void append(std::string& out, const StringOption& o) { out += o.json(); }

// Unlike QuantityOption::json, the value reads back exactly (non-finite ones as null).
void append(std::string& out, const QuantityOption& o) {
  out += "{\"fulltag\":";
  appendJsonString(out, o.fulltag);
  out += ",\"description\":";
  appendJsonString(out, o.description);
  out += ",\"value\":" + jsonNumber(o.value) + ",\"unit\":";
  appendJsonString(out, o.unit);
  out += "}";
}

// The append overloads must stay above this template: the option types come from another
// namespace, so an overload declared further down would not be found.
template <class Option>
void appendArray(std::string& out, const std::vector<Option>& options) {
  out += '[';
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (i) out += ',';
    append(out, options[i]);
  }
  out += ']';
}

}  // namespace

std::string typeDescriptorJson(const Orvan::Persistency::TypeDescriptor& d) {
  std::string out = "{\"name\":";
  appendJsonString(out, d.name);
  out += ", \"description\":";
  appendJsonString(out, d.description);
  out += ", \"category\":";
  appendJsonString(out, d.category);
  out += ", \"icon\":";
  // The category stands in for a missing icon: an empty icon with category "pump" gives
  // "pump.svg", and both empty give ".svg".
  appendJsonString(out, (d.icon.empty() ? d.category : d.icon) + ".svg");
  out += ", \"instantiable\":";
  out += d.instantiable ? "true" : "false";
  out += ", \"integerOptions\":";
  appendArray(out, d.integerOptions);
  out += ", \"stringOptions\":";
  appendArray(out, d.stringOptions);
  out += ", \"quantities\":";
  appendArray(out, d.quantities);
  out += " }";
  return out;
}

std::string enumeratorJson(const Orvan::Utility::EnumeratorInterface& e) { return e.json(); }

}  // namespace Orvan::User
