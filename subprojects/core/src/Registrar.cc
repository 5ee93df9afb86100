/*
 * Collects product lines and prints them as a banner in ascending order. addProduct needs the list
 * to exist, whereas printBanner accepts a null list and then writes just the closing notice.
 */
#include "Registrar.h"

#include <algorithm>
#include <iostream>

#include "Assert.h"

std::vector<Registrar::Product>* Registrar::productList_ = nullptr;

namespace {
// Banner lines are " * " followed by 76 characters.
constexpr int width = 72;

std::string stars(int n) { return std::string(static_cast<std::size_t>(std::max(n, 1)), '*'); }
}  // namespace

void Registrar::addProduct(const char* name, const char* text, int order) {
  ORVAN_ASSERT(name != nullptr);
  ORVAN_ASSERT(text != nullptr);
  ORVAN_ASSERT(productList_ != nullptr);
  productList_->push_back(Product{name, text, order});
}

void Registrar::printBanner() { printBanner(std::cout); }

void Registrar::printBanner(std::ostream& out) {
  if (productList_) {
    // The stable sort keeps products of equal order in the sequence in which they were added.
    std::stable_sort(productList_->begin(), productList_->end(),
                     [](const Product& a, const Product& b) { return a.order < b.order; });
    for (const Product& p : *productList_) {
      // Centre the name; a name wider than the banner still gets one star on each side.
      const int free = width - static_cast<int>(p.name.size());
      // A name of 5 characters gives free = 67, so 34 stars go before it and 35 after; with the
      // name and two spaces that makes 76.
      const int before = (free >= 0 ? free / 2 : -((-free + 1) / 2)) + 1;
      const int after = (free >= 0 ? (free + 1) / 2 : -(-free / 2)) + 1;
      out << " * " << stars(before) << ' ' << p.name << ' ' << stars(after) << '\n';
      out << " * " << p.text << '\n';
    }
  }
  out << " * " << std::string(76, '*') << '\n';
  out << " * This program comes with no warranty; all rights not expressly granted are reserved."
      << '\n';
  out << " * " << std::string(76, '*') << '\n';
  out << std::endl;
}
