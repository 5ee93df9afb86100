#pragma once

// A definition file loaded as a Mini-XML tree, owned: the tree is released when the
// document goes out of scope, also when an error passes.

#include <mxml.h>

#include <cstdio>
#include <string>

namespace study {

class XmlDocument {
public:
  enum class Status { ok, notOpened, notXml };

  // Loads the whole file with text content; the file is closed before returning.
  explicit XmlDocument(const std::string& path);
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  Status status() const { return status_; }
  // The element called name among the top-level nodes below the document's top node,
  // the XML declaration; null when it is missing or the file has no declaration.
  mxml_node_t* root(const char* name) const;

private:
  mxml_node_t* tree_ = nullptr;
  Status status_ = Status::ok;
};

// The next variable element of list (a controlled or monitored element) after
// previous, or the first direct child called variable when previous is null.
mxml_node_t* nextVariable(mxml_node_t* list, mxml_node_t* previous);

// The full tag of a variable element: its first word of text; null when it has none
// (no child, an empty text, or a first child that is not text).
const char* variableText(mxml_node_t* variable);

// The text fields of one definition element, refused with the messages users see: a
// missing field, or an integer field that does not fit in 32 bits. function is the
// reader that names itself in the errors.
class Fields {
public:
  Fields(mxml_node_t* element, const char* function) : element_(element), function_(function) {}
  const char* text(const char* field);
  int integer(const char* field);

private:
  mxml_node_t* element_;
  const char* function_;
};

// strtol in base 10 of an element or attribute text; false when the number does not fit
// in 32 bits.
bool toInt(const char* text, int& value);

}  // namespace study
