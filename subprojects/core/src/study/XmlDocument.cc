/*
 * Loads an XML definition file into a Mini-XML tree and reads its texts and numbers strictly, so
 * that a malformed number is refused instead of becoming another value. A caller takes an element
 * from root(), then walks its variables with nextVariable or reads its fields through Fields.
 * Numbers from attributes and from fields both end in Numbers::integer or Numbers::real, which
 * name the file and the place in their errors. Texts handed out point into the tree, so the
 * XmlDocument must outlive them.
 */
#include "study/XmlDocument.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "orvan/core/XmlElement.h"
#include "orvan/utility/Error.h"

namespace study {

namespace {
// unique_ptr calls its deleter for a non-null pointer alone, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

XmlDocument::XmlDocument(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "r"));
  if (!file) {
    status_ = Status::notOpened;
    return;
  }
  // No type callback: text content split at white space, so an element's first text
  // node is its first word.
  tree_ = mxmlLoadFile(nullptr, file.get(), MXML_NO_CALLBACK);
  // With tree_ null, root() answers null and the destructor releases nothing, so a failed load
  // needs no further handling there.
  if (tree_ == nullptr) status_ = Status::notXml;
}

XmlDocument::~XmlDocument() {
  if (tree_ != nullptr) mxmlDelete(tree_);
}

mxml_node_t* XmlDocument::root(const char* name) const {
  if (tree_ == nullptr) return nullptr;
  return mxmlFindElement(tree_, tree_, name, nullptr, nullptr, MXML_DESCEND_FIRST);
}

mxml_node_t* nextVariable(mxml_node_t* list, mxml_node_t* previous) {
  if (previous == nullptr)
    return mxmlFindElement(list, list, "variable", nullptr, nullptr, MXML_DESCEND_FIRST);
  // The walk goes on depth-first from previous and is bounded by list, so variables of a following
  // list are not reached, while one nested inside previous is.
  return mxmlFindElement(previous, list, "variable", nullptr, nullptr, MXML_DESCEND);
}

const char* variableText(mxml_node_t* variable) {
  mxml_node_t* child = mxmlGetFirstChild(variable);
  if (child == nullptr || mxmlGetType(child) != MXML_TEXT) return nullptr;
  const char* text = mxmlGetText(child, nullptr);
  if (text == nullptr || *text == '\0') return nullptr;
  return text;
}

namespace {

// Whether only blanks follow end: the conversion read the whole text.
bool readWhole(const char* end) {
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  return *end == '\0';
}

bool blank(const char* text) { return readWhole(text); }

}  // namespace

void Numbers::refuse(const char* text, const std::string& where, const char* what) const {
  throw ErrorRunTime(function_, "invalid XML input file " + path_ + ", " + where + ": \"" + text +
                                    "\" is " + what);
}

int Numbers::integer(const char* text, const std::string& where) const {
  // Blank text must leave here: strtol would convert nothing and put end at text, and the test
  // below would refuse it.
  if (blank(text)) return 0;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (end == text || !readWhole(end)) refuse(text, where, "not a whole number");
  // Where long has 64 bits, 3000000000 converts and fails the INT_MAX comparison; where it has 32,
  // strtol clamps it to LONG_MAX, which equals INT_MAX, and errno alone tells.
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX)
    refuse(text, where, "not a number of 32 bits");
  return static_cast<int>(number);
}

double Numbers::real(const char* text, const std::string& where) const {
  if (blank(text)) return 0;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  if (end == text || !readWhole(end)) refuse(text, where, "not a number");
  // strtod itself reads "inf" and "nan", and gives infinity for 1e999, so these get past the test
  // above.
  if (!std::isfinite(number)) refuse(text, where, "not a finite number");
  return number;
}

int Numbers::integerAttribute(mxml_node_t* variable, const char* name,
                              const std::string& of) const {
  const char* text = nullptr;
  readAttribute(variable, name, &text);
  return integer(text, "attribute " + std::string(name) + " of " + of);
}

double Numbers::realAttribute(mxml_node_t* variable, const char* name,
                              const std::string& of) const {
  const char* text = nullptr;
  readAttribute(variable, name, &text);
  return real(text, "attribute " + std::string(name) + " of " + of);
}

void Numbers::requireKnownAttributes(mxml_node_t* variable,
                                     std::initializer_list<const char*> known,
                                     const std::string& of) const {
  for (int i = 0; i < mxmlElementGetAttrCount(variable); ++i) {
    const char* name = nullptr;
    mxmlElementGetAttrByIndex(variable, i, &name);
    bool found = false;
    // strcmp compares the characters; == would compare the addresses of the two names.
    for (const char* k : known) found = found || std::strcmp(name, k) == 0;
    if (found) continue;
    std::string names;
    for (const char* k : known) names += std::string(names.empty() ? "" : ", ") + k;
    throw ErrorRunTime(function_, "invalid XML input file " + path_ + ", " + of +
                                      ": the attribute " + name + " is none it takes (" + names +
                                      ")");
  }
}

const char* Fields::text(const char* field) {
  const char* value = nullptr;
  if (readElement(element_, field, &value) != 0)
    throw ErrorRunTime(numbers_.function(),
                       "invalid XML input file, could not read " + std::string(field) + " field");
  return value;
}

const char* Fields::number(const char* field) {
  // text() must come first: it throws unless the element exists and begins with text, which the
  // lookups below rely on for a non-null element and child.
  const char* word = text(field);
  // The text is split at blanks: a second piece is text the number does not hold.
  mxml_node_t* element = mxmlFindElement(element_, element_, field, nullptr, nullptr, MXML_DESCEND);
  // The content "10 20" becomes two text nodes: word is "10", and the sibling "20" has the pair
  // refused instead of being dropped unseen.
  mxml_node_t* next = mxmlGetNextSibling(mxmlGetFirstChild(element));
  if (next != nullptr) {
    std::string content;
    for (mxml_node_t* n = mxmlGetFirstChild(element); n != nullptr; n = mxmlGetNextSibling(n)) {
      const char* piece = mxmlGetType(n) == MXML_TEXT ? mxmlGetText(n, nullptr) : "…";
      content += (content.empty() ? "" : " ") + std::string(piece ? piece : "");
    }
    throw ErrorRunTime(numbers_.function(), "invalid XML input file " + numbers_.path() +
                                                ", element " + field + ": \"" + content +
                                                "\" is more than one number");
  }
  return word;
}

int Fields::integer(const char* field) {
  return numbers_.integer(number(field), "element " + std::string(field));
}

double Fields::real(const char* field) {
  return numbers_.real(number(field), "element " + std::string(field));
}

}  // namespace study
