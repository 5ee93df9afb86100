#include "study/XmlDocument.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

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

}  // namespace study
