#pragma once

// A definition file loaded as a Mini-XML tree, owned: the tree is released when the
// document goes out of scope, also when an error passes.

#include <mxml.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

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

// The numbers of a definition file, read whole: the standard conversions (strtol in base
// 10, strtod) must read the whole text, blanks around it aside; the empty text (an absent
// attribute) reads as 0. A text they do not read whole ("ten", "10,5", "1e1x", "3.7" for
// an integer), an integer beyond 32 bits and a real that is not finite are refused with
// ErrorRunTime naming the file, what was read (where) and the text found.
class Numbers {
public:
  Numbers(std::string path, const char* function) : path_(std::move(path)), function_(function) {}
  int integer(const char* text, const std::string& where) const;
  double real(const char* text, const std::string& where) const;
  // The attribute of a variable element, where names the variable.
  int integerAttribute(mxml_node_t* variable, const char* name, const std::string& of) const;
  double realAttribute(mxml_node_t* variable, const char* name, const std::string& of) const;

  // Refuses an attribute of a variable element that is none of known, naming it and the
  // variable: a misspelt attribute ("Start") would otherwise read as an absent one, 0.
  void requireKnownAttributes(mxml_node_t* variable, std::initializer_list<const char*> known,
                              const std::string& of) const;

  const std::string& path() const { return path_; }
  const char* function() const { return function_; }

private:
  [[noreturn]] void refuse(const char* text, const std::string& where, const char* what) const;

  std::string path_;
  const char* function_;
};

// The text fields of one definition element, refused with the messages users see: a
// missing field, or a number field that Numbers refuses or whose content has more words
// than the number.
class Fields {
public:
  Fields(mxml_node_t* element, const Numbers& numbers) : element_(element), numbers_(numbers) {}
  const char* text(const char* field);
  int integer(const char* field);
  double real(const char* field);

private:
  const char* number(const char* field);

  mxml_node_t* element_;
  const Numbers& numbers_;
};

}  // namespace study
