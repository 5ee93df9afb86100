#include "orvan/user/ListingJson.h"

#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/user/JsonText.h"
#include "orvan/utility/EnumeratorInterface.h"

namespace Orvan::User {

namespace {

using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::QuantityOption;
using Orvan::Persistency::StringOption;

void append(std::string& out, const IntegerOption& o) {
  out += "{\"name\":";
  appendJsonString(out, o.name);
  out += ",\"description\":";
  appendJsonString(out, o.description);
  out += ",\"value\":" + std::to_string(o.value) + ",\"min\":" + std::to_string(o.min) +
         ",\"max\":" + std::to_string(o.max) + "}";
}

void append(std::string& out, const StringOption& o) {
  out += "{\"name\":";
  appendJsonString(out, o.name);
  out += ",\"description\":";
  appendJsonString(out, o.description);
  out += ",\"value\":";
  appendJsonString(out, o.value);
  out += ",\"enumerator\":";
  appendJsonString(out, o.enumerator);
  out += "}";
}

void append(std::string& out, const QuantityOption& o) {
  out += "{\"fulltag\":";
  appendJsonString(out, o.fulltag);
  out += ",\"description\":";
  appendJsonString(out, o.description);
  out += ",\"value\":" + jsonNumber(o.value) + ",\"unit\":";
  appendJsonString(out, o.unit);
  out += "}";
}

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

std::string enumeratorJson(const Orvan::Utility::EnumeratorInterface& e) {
  std::string out = "{\"name\":";
  appendJsonString(out, e.name());
  out += ",\"description\":";
  appendJsonString(out, e.description());
  out += ",\"options\":[";
  for (const Orvan::Utility::Option* o = e.options_cbegin(); o != e.options_cend(); ++o) {
    if (o != e.options_cbegin()) out += ',';
    out += "{\"name\":";
    appendJsonString(out, o->name());
    out += ",\"description\":";
    appendJsonString(out, o->description());
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace Orvan::User
