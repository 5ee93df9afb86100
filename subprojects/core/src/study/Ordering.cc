#include "orvan/core/Ordering.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"

namespace {

// The number of grid points, after the refusals that keep every id an int: no axis, an
// axis without points, or a product of 2^31 or more (taken in 64 bits, so it cannot wrap).
int gridPoints(const std::vector<int>& m) {
  const char* function = "Ordering::Ordering(const std::vector<int>&)";
  if (m.empty()) throw ErrorRunTime(function, "Grid not defined: no axis");
  std::int64_t n = 1;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m[i] < 1)
      throw ErrorRunTime(function, "Grid not defined: axis " + std::to_string(i) + " has " +
                                       std::to_string(m[i]) + " points");
    n *= m[i];
    if (n >= Ordering::maximumPoints)
      throw ErrorRunTime(function, "Grid too large: " + std::to_string(Ordering::maximumPoints) +
                                       " points or more");
  }
  return static_cast<int>(n);
}

}  // namespace

Ordering::Ordering(const std::vector<int>& m)
    : k_(static_cast<int>(m.size())), m_(m), text_{}, n_(gridPoints(m)) {
  x_.assign(m.size(), 0);
  y_.assign(m.size(), 0);
}

Ordering::~Ordering() = default;

void Ordering::toInternalRepresentation_(int id, std::vector<int>& x) const {
  for (int i = 0; i < k_; ++i) {
    x[static_cast<std::size_t>(i)] = id % m_[static_cast<std::size_t>(i)];
    id /= m_[static_cast<std::size_t>(i)];
  }
}

int Ordering::fromInternalRepresentation_(const std::vector<int>& x) const {
  int r = x[static_cast<std::size_t>(k_ - 1)];
  for (int i = k_ - 2; i >= 0; --i)
    r = r * m_[static_cast<std::size_t>(i)] + x[static_cast<std::size_t>(i)];
  return r;
}

void Ordering::incrementInternalRepresentation_() const {
  for (int i = 0; i < k_; ++i) {
    const auto j = static_cast<std::size_t>(i);
    if (++x_[j] < m_[j]) return;
    x_[j] = 0;
  }
}

int Ordering::localIdFromId(int id, int i) const {
  toInternalRepresentation_(id, x_);
  return x_[static_cast<std::size_t>(k_ - 1 - i)];
}

int Ordering::distance(int a, int b) const {
  toInternalRepresentation_(a, x_);
  toInternalRepresentation_(b, y_);
  int d = 0;
  for (int i = 0; i < k_; ++i) {
    const int e = std::abs(x_[static_cast<std::size_t>(i)] - y_[static_cast<std::size_t>(i)]);
    if (e > d) d = e;
  }
  return d;
}

const char* Ordering::digits() const {
  std::string text = "(";
  for (int i = k_ - 1; i >= 0; --i) {
    if (i < k_ - 1) text += ' ';
    text += std::to_string(x_[static_cast<std::size_t>(i)]);
  }
  text += ')';
  std::snprintf(text_, sizeof text_, "%s", text.c_str());
  return text_;
}

void Ordering::print() const {
  std::printf("Printing %s with %d digits and radices: (%d", name(), k_,
              m_[static_cast<std::size_t>(k_ - 1)]);
  for (int i = k_ - 2; i >= 0; --i) std::printf(" %d", m_[static_cast<std::size_t>(i)]);
  std::printf(")\n\n");
  std::printf(
      "Mixed radix representation of id\tround\tid\tround computed from id\tid computed from "
      "round\tdistance from previous\tdistance from initial\n");
  // The table walks the iteration protocol, which moves the ordering's state forward; the
  // state is scratch (see the header), so a const ordering may print itself.
  Ordering& self = const_cast<Ordering&>(*this);
  int id = initial();
  int previous = id;
  idFromRound(0);
  int round = 0;
  int longer = 0;
  int backward = 0;
  int longest = 1;
  int previousFromInitial = 0;
  while (!lastId()) {
    std::printf("%s", digits());
    const int id2 = idFromRound(round);
    const int round2 = roundFromId(id);
    const int l = distance(id, previous);
    const int t = distance(id, initial());
    if (l > 1) {
      ++longer;
      if (l > longest) longest = l;
    }
    if (previousFromInitial > t) ++backward;
    std::printf("\t%d\t%d\t%d\t%d\t%d\t%d\n", round, id, round2, id2, l, t);
    ORVAN_ASSERT(id2 == id);
    ORVAN_ASSERT(round2 == round);
    id = self.nextId();
    ++round;
    previous = id2;
    previousFromInitial = t;
  }
  ORVAN_ASSERT(round == maxRound());
  std::fflush(stdout);
  std::cout << "steps longer than one = " << longer << " backward steps = " << backward
            << " longest step = " << longest << std::endl;
}

OrderingLexicographical::OrderingLexicographical(const std::vector<int>& m) : Ordering(m) {}

int OrderingLexicographical::nextId() {
  ++round_;
  toInternalRepresentation_(round_, x_);
  return round_;
}

int OrderingLexicographical::localIdFromRound(int round, int i) const {
  toInternalRepresentation_(round, x_);
  return x_[static_cast<std::size_t>(k_ - 1 - i)];
}

OrderingReflectedGray::OrderingReflectedGray(const std::vector<int>& m) : Ordering(m) {
  m_.push_back(m_.back());
  x_.push_back(0);
  s_.assign(m.size() + 1, 1);
}

int OrderingReflectedGray::idFromRound(int round) const {
  toInternalRepresentation_(round, x_);
  // P: the digits above i read as a mixed-radix number; its parity says whether digit i
  // runs forward or backward.
  int p = 0;
  for (int i = k_ - 1; i >= 0; --i) {
    const auto j = static_cast<std::size_t>(i);
    y_[j] = p % 2 == 0 ? x_[j] : m_[j] - 1 - x_[j];
    p = p * m_[j] + x_[j];
  }
  return fromInternalRepresentation_(y_);
}

int OrderingReflectedGray::roundFromId(int id) const {
  toInternalRepresentation_(id, x_);
  // The sum of the Gray digits above i has the parity of P above.
  int s = 0;
  for (int i = k_ - 1; i >= 0; --i) {
    const auto j = static_cast<std::size_t>(i);
    y_[j] = s % 2 == 0 ? x_[j] : m_[j] - 1 - x_[j];
    s += x_[j];
  }
  return fromInternalRepresentation_(y_);
}

int OrderingReflectedGray::nextId() { return grayInternalRepresentation_(); }

int OrderingReflectedGray::grayInternalRepresentation_() {
  // A digit that would leave its range stays and reverses; the next one moves instead.
  // Past the last point the carry reaches the sentinel, which lastId() then sees.
  std::size_t j = 0;
  int v = x_[0] + s_[0];
  while (v < 0 || v > m_[j] - 1) {
    if (j == static_cast<std::size_t>(k_)) break;
    s_[j] = -s_[j];
    ++j;
    v = x_[j] + s_[j];
  }
  x_[j] = v;
  return fromInternalRepresentation_(x_);
}

int OrderingReflectedGray::localIdFromRound(int round, int i) const {
  idFromRound(round);
  return y_[static_cast<std::size_t>(k_ - 1 - i)];
}
