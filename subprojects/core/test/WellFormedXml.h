#pragma once

// Whether a document is well-formed XML, as Mini-XML reads it: one root element, matched
// tags, terminated entities, quoted attributes. Mini-XML accepts a root element left open
// at the end of the text, so that is checked here as well.

#include <mxml.h>

#include <string>

namespace wellformed {

inline std::string& errors() {
  static std::string text;
  return text;
}

inline void collect(const char* message) { errors() += std::string(message) + "\n"; }

// "" when the text is well formed, else what is wrong with it.
inline std::string problems(const std::string& text) {
  errors().clear();
  mxmlSetErrorCallback(collect);
  mxml_node_t* tree = mxmlLoadString(nullptr, text.c_str(), MXML_OPAQUE_CALLBACK);
  std::string result = errors();
  if (tree == nullptr && result.empty()) result = "not parsed\n";
  if (tree != nullptr) {
    // The declaration and processing instructions come as elements named "?..."; comments
    // and CDATA sections as "!...". The root is the first other element.
    const char* root = nullptr;
    for (mxml_node_t* n = tree; n != nullptr && root == nullptr;
         n = mxmlWalkNext(n, tree, MXML_DESCEND))
      if (mxmlGetType(n) == MXML_ELEMENT && mxmlGetElement(n)[0] != '?' &&
          mxmlGetElement(n)[0] != '!')
        root = mxmlGetElement(n);
    if (root == nullptr) {
      result += "no root element\n";
    } else {
      const std::string name(root);
      const std::string close = "</" + name + ">";
      const auto end = text.find_last_not_of(" \n\r\t");
      const auto start = text.find("<" + name);
      const bool selfClosed = end != std::string::npos && end > 0 &&
                              text.compare(end - 1, 2, "/>") == 0 &&
                              text.find('<', start + 1) == std::string::npos;
      const bool closed = end != std::string::npos && end + 1 >= close.size() &&
                          text.compare(end + 1 - close.size(), close.size(), close) == 0;
      if (!selfClosed && !closed) result += "root element " + name + " not closed at the end\n";
    }
    mxmlDelete(tree);
  }
  mxmlSetErrorCallback(nullptr);
  return result;
}

}  // namespace wellformed
