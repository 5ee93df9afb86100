#include "study/XmlDocument.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "orvan/core/XmlElement.h"
#include "orvan/utility/Error.h"

namespace study {

namespace {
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
  return mxmlFindElement(previous, list, "variable", nullptr, nullptr, MXML_DESCEND);
}

const char* variableText(mxml_node_t* variable) {
  mxml_node_t* child = mxmlGetFirstChild(variable);
  if (child == nullptr || mxmlGetType(child) != MXML_TEXT) return nullptr;
  const char* text = mxmlGetText(child, nullptr);
  if (text == nullptr || *text == '\0') return nullptr;
  return text;
}

bool toInt(const char* text, int& value) {
  errno = 0;
  const long number = std::strtol(text, nullptr, 10);
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

const char* Fields::text(const char* field) {
  const char* value = nullptr;
  if (readElement(element_, field, &value) != 0)
    throw ErrorRunTime(function_,
                       "invalid XML input file, could not read " + std::string(field) + " field");
  return value;
}

int Fields::integer(const char* field) {
  const char* word = text(field);
  int value = 0;
  if (!toInt(word, value))
    throw ErrorRunTime(function_, "invalid XML input file, " + std::string(field) +
                                      " field out of range: " + word);
  return value;
}

}  // namespace study
