#include "orvan/user/CaseDescriptor.h"

#include <json/json.h>

#include <memory>
#include <utility>

#include "orvan/user/JsonText.h"
#include "orvan/utility/Error.h"

namespace Orvan::User {

CaseDescriptor::CaseDescriptor(std::string type, std::string tag, std::string description)
    : Defaults(tag, description), type_(std::move(type)) {}

CaseDescriptor::CaseDescriptor(const std::string& json) { set(json); }

void CaseDescriptor::addQuantity(std::string path, double value) {
  quantities_.emplace(std::move(path), value);  // keeps an existing value
}

std::string CaseDescriptor::json() const {
  std::string out = "{ \"type\":";
  appendJsonString(out, type_);
  out += ",\"tag\":";
  appendJsonString(out, tag());
  out += ",\"description\":";
  appendJsonString(out, description());
  out += ",\"stringOptions\":{";
  bool first = true;
  for (const auto& [name, value] : mss()) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, name);
    out += ':';
    appendJsonString(out, value);
  }
  out += "},\"integerOptions\":{";
  first = true;
  for (const auto& [name, value] : msi()) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, name);
    out += ':' + std::to_string(value);
  }
  out += "},\"quantities\":{";
  first = true;
  for (const auto& [path, value] : quantities_) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, path);
    out += ':' + jsonNumber(value);
  }
  out += "} }";
  return out;
}

namespace {

// Calls add(name, value) for each member of a section. An absent section and one that is
// a plain value add nothing; an array with elements has no names to add under.
template <class Add>
void forEachMember(const Json::Value& root, const char* section, Add add) {
  const Json::Value& s = root[section];
  if (s.isArray() && !s.empty())
    throw ErrorJson(__PRETTY_FUNCTION__,
                    std::string("Invalid Case descriptor: \"") + section + "\" is an array");
  if (!s.isObject()) return;
  for (const std::string& name : s.getMemberNames()) add(name, s[name]);
}

}  // namespace

void CaseDescriptor::set(const std::string& text) {
  if (text.empty()) return;
  Json::Value root;
  std::string errors;
  {
    Json::CharReaderBuilder builder;
    // Text after the value means the descriptor is not what the caller meant to send.
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
      while (!errors.empty() && errors.back() == '\n') errors.pop_back();
      throw ErrorJson(__PRETTY_FUNCTION__, "Failed to parse Case descriptor: " + errors);
    }
  }
  if (!root.isObject() && !root.isNull())
    throw ErrorJson(__PRETTY_FUNCTION__, "Invalid Case descriptor: not a JSON object");

  // Built on a copy, so that a member of the wrong kind found late leaves this one as it was.
  CaseDescriptor next(*this);
  try {
    const Json::Value& r = root;
    if (r.isMember("type")) next.type_ = r["type"].asString();
    const std::string tag = r.isMember("tag") ? r["tag"].asString() : next.tag();
    const std::string description =
        r.isMember("description") ? r["description"].asString() : next.description();
    static_cast<Defaults&>(next) = next.relay(tag, description);
    forEachMember(r, "stringOptions", [&next](const std::string& name, const Json::Value& v) {
      next.addStringOption(name, v.asString());
    });
    forEachMember(r, "integerOptions", [&next](const std::string& name, const Json::Value& v) {
      next.addIntegerOption(name, v.asInt());
    });
    forEachMember(r, "quantities", [&next](const std::string& name, const Json::Value& v) {
      next.addQuantity(name, v.asDouble());
    });
  } catch (const Json::Exception& e) {
    throw ErrorJson(__PRETTY_FUNCTION__, std::string("Invalid Case descriptor: ") + e.what());
  }
  *this = std::move(next);
}

bool CaseDescriptor::operator==(const CaseDescriptor& other) const {
  // Map equality compares the doubles as numbers: NaN differs from itself, 0 equals -0.
  return type_ == other.type_ && tag() == other.tag() && description() == other.description() &&
         mss() == other.mss() && msi() == other.msi() && quantities_ == other.quantities_;
}

}  // namespace Orvan::User
