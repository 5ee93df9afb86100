#pragma once

#include <cstddef>
#include <cstdint>

// A range of code points, both ends included.
struct UnicodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

// The code points that tags may begin with: sorted ascending, disjoint.
extern const UnicodeRange unicodeLetterRanges[];
extern const std::size_t unicodeLetterRangeCount;
