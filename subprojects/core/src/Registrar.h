#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The start-up banner's product list: every product built into the program (the library
// itself, the kernel, ...) enters a line. The list is created and destroyed by the
// library start-up objects (OrvanInitializer).
class Registrar {
public:
  struct Product {
    std::string name;
    std::string text;
    int order;
  };

  // Appends copies of both texts; neither may be null and the list must exist.
  static void addProduct(const char* name, const char* text, int order);

  // Sorts the list by order and writes the banner to standard output.
  static void printBanner();
  static void printBanner(std::ostream& out);

  static std::vector<Product>* productList_;
};
