#include "orvan/core/XmlElement.h"

#include <mxml.h>

#include <cstdio>

#include "orvan/utility/Assert.h"

int readElement(mxml_node_t* node, const char* name, const char** text) {
  mxml_node_t* element = mxmlFindElement(node, node, name, nullptr, nullptr, MXML_DESCEND);
  if (element == nullptr) {
    std::fprintf(stderr, "error retrieving %s\n", name);
    return -1;
  }
  // A nested element, a comment or a CDATA section first is no readable content; the
  // file is refused like an empty element instead of stopping the process.
  mxml_node_t* child = mxmlGetFirstChild(element);
  const char* content =
      child != nullptr && mxmlGetType(child) == MXML_TEXT ? mxmlGetText(child, nullptr) : nullptr;
  if (content == nullptr) {
    std::fprintf(stderr, "error retrieving %s content\n", name);
    return -1;
  }
  *text = content;
  return 0;
}

int readAttribute(mxml_node_t* element, const char* name, const char** text) {
  const char* value = mxmlElementGetAttr(element, name);
  *text = value != nullptr ? value : "";
  return 0;
}

void printElement(mxml_node_t* node) {
  ORVAN_ASSERT(mxmlGetType(node) == MXML_ELEMENT);
  std::printf("%s\n", mxmlGetElement(node));
}

void printSimpleElement(mxml_node_t* node) {
  ORVAN_ASSERT(mxmlGetType(node) == MXML_ELEMENT);
  ORVAN_ASSERT(mxmlGetType(mxmlGetFirstChild(node)) == MXML_TEXT);
  std::printf("%s = [%s]\n", mxmlGetElement(node), mxmlGetText(mxmlGetFirstChild(node), nullptr));
}
