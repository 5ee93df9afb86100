/*
 * Stores a matrix of values column by column in the flat vector of its base class. Only the number
 * of rows is kept beside it; the number of columns follows from the vector's size, so rows_ and
 * the vector must change together in moves. Element access and printing both rely on the index row
 * + column * rows_.
 */
#include "orvan/persistency/QuantityMatrix.h"

#include <ostream>

#include "orvan/utility/Error.h"

const std::string QuantityMatrix::type_ = "QuantityMatrix";

namespace {
// Rows times columns in 64 bits; a negative factor is an error (two negative factors
// would otherwise make a positive count).
int64_t elementCount(std::pair<int, int> size) {
  if (size.first < 0 || size.second < 0)
    throw ErrorRunTime("QuantityMatrix::QuantityMatrix",
                       "cannot create a matrix of negative size " + std::to_string(size.first) +
                           " x " + std::to_string(size.second));
  // Widened before multiplying: 50000 x 50000 is 2500000000, more than a 32-bit int holds.
  return static_cast<int64_t>(size.first) * static_cast<int64_t>(size.second);
}
}  // namespace

QuantityMatrix::QuantityMatrix(const std::string& tag, const std::string& description,
                               std::pair<int, int> size, const Value& value, Persistent* parent)
    : TypeVector<Value>(tag, description, elementCount(size), value, parent),
      rows_(static_cast<uint64_t>(size.first)) {}

QuantityMatrix::QuantityMatrix(QuantityMatrix&& other) noexcept
    : TypeVector<Value>(std::move(other)),
      rows_(other.rows_),
      input_(other.input_),
      output_(other.output_) {
  // With no rows the moved-from matrix rejects every index and prints as "[]".
  other.rows_ = 0;
}

QuantityMatrix& QuantityMatrix::operator=(QuantityMatrix&& other) noexcept {
  // Without this test a self-move would set its own rows_ to 0 below.
  if (this == &other) return *this;
  rows_ = other.rows_;
  input_ = other.input_;
  output_ = other.output_;
  TypeVector<Value>::operator=(std::move(other));
  other.rows_ = 0;
  return *this;
}

std::string QuantityMatrix::unit() const {
  return value.empty() ? std::string() : value.front().getUnit();
}

// Zeros in the unit of the first element. Without elements the zeros get no unit at
// all, so that the values read into an empty variable bring their own.
void QuantityMatrix::resize(size_t n) {
  // rows_ stays as it is, so growth appends whole columns: 2 rows resized from 6 to 8 elements go
  // from 3 to 4 columns.
  value.resize(n, value.empty() ? Value() : Value(0.0, value.front().packedUnit()));
}

const Value& QuantityMatrix::operator()(size_t row, size_t column) const {
  if (row >= rows_)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "row index is outside range: index larger than number of rows");
  // In a 2 x 3 matrix, (1, 2) gives 1 + 2 * 2 = 5, the last of 6 elements. The sum may wrap for a
  // huge column, so the next line checks that before k is used; its division is defined because
  // row < rows_ rules out zero rows.
  const uint64_t k = row + column * rows_;
  if (column > (UINT64_MAX - row) / rows_ || k >= value.size()) throwIndexOutOfRange();
  return value[k];
}

Value& QuantityMatrix::operator()(size_t row, size_t column) {
  return const_cast<Value&>(static_cast<const QuantityMatrix&>(*this)(row, column));
}

std::ostream& QuantityMatrix::print(std::ostream& out) const {
  out << "[";
  if (rows_ > 0) {
    const uint64_t columns = value.size() / rows_;
    for (uint64_t i = 0; i < rows_; ++i) {
      if (i) out << ", ";
      out << "[";
      // Steps through one row by jumping rows_ elements: in a 2 x 3 matrix row 0 reads elements 0,
      // 2, 4.
      for (uint64_t j = 0; j < columns; ++j) {
        if (j) out << ", ";
        out << '"';
        value[i + j * rows_].print_(out);
        out << '"';
      }
      out << "]";
    }
  }
  return out << "]";
}
