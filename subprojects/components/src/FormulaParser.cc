#include "orvan/components/FormulaParser.h"

#include <cstdint>
#include <iostream>

#include "AtomicWeightTable.h"
#include "orvan/value/Value.h"

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Built on first use, so that a parser constructed during another unit's static
// initialisation never meets an unconstructed table.
FormulaParser::Table& FormulaParser::table() {
  static Table atoms;
  return atoms;
}

void FormulaParser::fillAtoms() {
  Table& atoms = table();
  for (std::size_t i = 0; i < atomicWeightTableSize; ++i)
    atoms[atomicWeightTable[i].symbol] = atomicWeightTable[i].weight;
}

FormulaParser::FormulaParser(const std::string& formula) {
  if (table().empty()) fillAtoms();
  if (formula.empty()) std::cout << "========== wmpty formula" << std::endl;

  const std::size_t n = formula.size();
  std::size_t i = 0;
  while (i < n && isUpper(formula[i])) {
    std::string symbol(1, formula[i++]);
    if (i < n && isLower(formula[i])) symbol.push_back(formula[i++]);

    // A count is read only when it fits in 32 unsigned bits; longer digit runs end the
    // formula and leave the element with count 1.
    double count = 1.0;
    bool stop = false;
    if (i < n && isDigit(formula[i])) {
      std::size_t j = i;
      std::uint64_t number = 0;
      bool fits = true;
      while (j < n && isDigit(formula[j])) {
        number = number * 10 + static_cast<std::uint64_t>(formula[j] - '0');
        if (number > UINT32_MAX) fits = false;
        if (!fits) number = UINT32_MAX + std::uint64_t{1};  // keep it from wrapping
        ++j;
      }
      if (fits) {
        count = static_cast<double>(number);
        i = j;
      } else {
        stop = true;
      }
    }
    elements_[symbol] += count;
    if (stop) break;
  }
}

double FormulaParser::mw() const {
  const Table& atoms = table();
  double sum = 0.0;
  for (const auto& [symbol, count] : elements_) {
    auto it = atoms.find(symbol);
    if (it != atoms.end()) sum = count * it->second + sum;
  }
  return sum;
}

double FormulaParser::count(const std::string& symbol) const {
  auto it = elements_.find(symbol);
  return it == elements_.end() ? 0.0 : it->second;
}

template <class T>
void FormulaParser::chno(std::array<T, 4>& out) const {
  out[0] = count("C");
  out[1] = count("H");
  out[2] = count("N");
  out[3] = count("O");
}

template void FormulaParser::chno<double>(std::array<double, 4>&) const;
template void FormulaParser::chno<Value>(std::array<Value, 4>&) const;
