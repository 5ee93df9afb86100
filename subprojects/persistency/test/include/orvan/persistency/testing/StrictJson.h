#pragma once

// A JSON text read back as a strict reader takes it, for the tests of the JSON writers.
// Header only: the tests that include it link JsonCpp themselves.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "orvan/utility/UtfConverter.h"

namespace testing_json {

// The one value of text; the test fails when text is no JSON text: not UTF-8 throughout
// (RFC 8259 8.1), or not exactly one value that JsonCpp's strict mode reads.
inline Json::Value strictlyParsed(const std::string& text) {
  EXPECT_NO_THROW(UtfConverter::FromUtf8(text)) << text;
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors))
      << errors << "\n"
      << text;
  return root;
}

}  // namespace testing_json
