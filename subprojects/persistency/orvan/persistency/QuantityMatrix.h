#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "orvan/persistency/TypeVector.h"
#include "orvan/value/Value.h"

// A stored matrix of Values, held by columns: element (i, j) is at i + j * rows.
// The number of columns is the element count divided by rows.
class QuantityMatrix : public TypeVector<Value> {
public:
  // size: (rows, columns); negative sizes raise an Error, the element count is computed
  // in 64 bits.
  QuantityMatrix(const std::string& tag, const std::string& description, std::pair<int, int> size,
                 const Value& value, Persistent* parent);
  QuantityMatrix(const QuantityMatrix& other) = default;
  QuantityMatrix(QuantityMatrix&& other) noexcept;
  QuantityMatrix& operator=(const QuantityMatrix& other) = default;
  QuantityMatrix& operator=(QuantityMatrix&& other) noexcept;

  const std::string& type() const override { return type_; }
  // One group of quoted elements per row.
  std::ostream& print(std::ostream& out) const override;
  // Changes the element count only; appends zeros as QuantityVector does.
  void resize(size_t n) override;

  // ErrorRunTime for a row at or beyond rows, then for an element beyond the vector.
  const Value& operator()(size_t row, size_t column) const;
  Value& operator()(size_t row, size_t column);

  uint64_t rows() const { return rows_; }
  void setRows(uint64_t rows) { rows_ = rows; }
  bool input() const { return input_; }
  bool output() const { return output_; }
  void setInput() { input_ = true; }
  void setOutput() { output_ = true; }
  std::string unit() const;

  static const std::string type_;

private:
  uint64_t rows_ = 0;
  bool input_ = false;
  bool output_ = false;
};
