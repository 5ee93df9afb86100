#pragma once
// Molar mass and element counts of a chemical formula written as element symbols with
// counts ("H2O", "C6H5OH"). Reading stops silently at the first character that does not
// start an element (parentheses, blanks, lower case), so "Ca(OH)2" is read as "Ca".
#include <array>
#include <map>
#include <string>

class FormulaParser {
public:
  using Table = std::map<std::string, double>;

  explicit FormulaParser(const std::string& formula);

  // kg/kmol, a plain number: symbols missing from the weight table add nothing.
  double mw() const;
  // Counts of C, H, N and O in this order; 0 for an element not in the formula.
  // Instantiated for double and Value (a Value must be dimensionless or unset).
  template <class T>
  void chno(std::array<T, 4>& out) const;

  // Element symbol -> count, each symbol once.
  const Table& elements() const { return elements_; }

  // The shared table of atomic weights in kg/kmol; empty until the first parser fills it.
  static const Table& atoms() { return table(); }
  // (Re)assigns every weight of the table.
  static void fillAtoms();

private:
  static Table& table();
  double count(const std::string& symbol) const;

  Table elements_;
};
