/*
 * Prints the values as a bracketed list: 1 and 2 give [1, 2], an empty vector gives [].
 */
#include "orvan/persistency/IntegerVector.h"

#include <ostream>

const std::string IntegerVector::type_ = "IntegerVector";

std::ostream& IntegerVector::print(std::ostream& out) const {
  out << "[";
  for (size_t i = 0; i < value.size(); ++i) {
    if (i) out << ", ";
    out << value[i];
  }
  return out << "]";
}
