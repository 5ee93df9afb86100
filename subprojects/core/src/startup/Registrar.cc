#include "orvan/core/Registrar.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "orvan/utility/Assert.h"

std::vector<Registrar::Product>* Registrar::productList_ = nullptr;

namespace {
// A name line is " * " followed by 76 characters when the name fits in 72.
constexpr double width = 72;

std::string stars(double n) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), '*') : std::string();
}
}  // namespace

bool smallerProduct(const Registrar::Product& a, const Registrar::Product& b) {
  return a.order < b.order;
}

void Registrar::addProduct(const char* name, const char* text, int order) {
  ORVAN_ASSERT(name != nullptr);
  ORVAN_ASSERT(text != nullptr);
  ORVAN_ASSERT(productList_ != nullptr);
  productList_->push_back(Product{name, text, order});
}

void Registrar::printBanner() { printBanner(std::cout); }

void Registrar::printBanner(std::ostream& out) {
  if (productList_) {
    std::stable_sort(productList_->begin(), productList_->end(), smallerProduct);
    for (const Product& p : *productList_) {
      // Centred; an odd remainder puts the extra asterisk on the right. A name too wide
      // for the banner loses its asterisks instead of being cut.
      const double half = (width - static_cast<double>(p.name.size())) / 2;
      out << " * " << stars(std::floor(half) + 1) << ' ' << p.name << ' '
          << stars(std::ceil(half) + 1) << '\n';
      out << " * " << p.text << '\n';
    }
  }
  const std::string rule = " * " + std::string(76, '*') + '\n';
  out << rule << " * \n" << rule << '\n';
  out.flush();
}
