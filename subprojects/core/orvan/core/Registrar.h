#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The start-up banner's product list: every product built into the program (the library
// itself, the kernel's membrane types, the kernel descriptor) enters a name line, a
// licence line and a sort order. The list is created by the library start-up object
// (OrvanInitializer) before any product is added. Registrar has no state of its own;
// use it through its static members or a temporary.
class Registrar {
public:
  struct Product {
    std::string name;  // centred in a line of asterisks
    std::string text;  // printed unchanged below the name
    int order;         // products are printed by ascending order
  };

  // Appends copies of both texts, so the caller's buffers need not outlive the call.
  // Neither text may be null and the list must exist.
  static void addProduct(const char* name, const char* text, int order);

  // The process-wide list (null before the library start-up object has run).
  std::vector<Product>* productList() const { return productList_; }

  // Sorts the list in place by ascending order and writes the banner to standard output.
  // Each call sorts again and prints the whole list.
  static void printBanner();
  static void printBanner(std::ostream& out);

  static std::vector<Product>* productList_;
};

// The banner's ordering: true when a comes before b.
bool smallerProduct(const Registrar::Product& a, const Registrar::Product& b);
