#pragma once

// Small Mini-XML reading functions shared by the definition readers. The tree must have
// been loaded with text content (no type callback), so an element's text is its first
// word.

typedef struct _mxml_node_s mxml_node_t;

// The text of the first element called name anywhere below node, in document order.
// Returns -1 after writing "error retrieving <name>" (no such element) or "error
// retrieving <name> content" (no child, or a first child that is not text: an element,
// a comment, a CDATA section) to standard error; otherwise sets *text and returns 0.
int readElement(mxml_node_t* node, const char* name, const char** text);

// The value of the attribute, or the empty text when the element has none. Returns 0.
int readAttribute(mxml_node_t* element, const char* name, const char** text);

// Diagnostics: the element's name, or "name = [text]" for an element whose first child
// is text, on standard output. Other nodes are a programming error.
void printElement(mxml_node_t* node);
void printSimpleElement(mxml_node_t* node);
