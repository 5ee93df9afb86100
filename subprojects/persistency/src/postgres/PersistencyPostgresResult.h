#pragma once

// Internal to the PostgreSQL store's sources: the one place that includes libpq.

#include <libpq-fe.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "orvan/persistency/PersistencyPostgres.h"

// Owns one PGresult and reads its cells as text.
class PersistencyPostgres::Result {
public:
  explicit Result(PGresult* result = nullptr) : result_(result) {}
  Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      if (result_) PQclear(result_);
      result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() {
    if (result_) PQclear(result_);
  }

  PGresult* get() const { return result_; }
  ExecStatusType status() const { return PQresultStatus(result_); }
  int rows() const { return PQntuples(result_); }
  bool null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  // A NULL cell reads as the empty text.
  const char* text(int row, int column) const { return PQgetvalue(result_, row, column); }
  // Base-10 integer; a NULL cell or one without digits gives 0.
  int integer(int row, int column) const {
    return static_cast<int>(std::strtol(text(row, column), nullptr, 10));
  }
  // Decimal number, "NaN" and "Infinity" included; NULL or no digits give 0.
  double number(int row, int column) const { return std::strtod(text(row, column), nullptr); }
  // Number of rows a command changed.
  int changed() const { return static_cast<int>(std::strtol(PQcmdTuples(result_), nullptr, 10)); }

private:
  PGresult* result_;
};
