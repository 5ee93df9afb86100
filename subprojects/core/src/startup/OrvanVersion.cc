/*
 * Builds the version text at compile time from the version number and the compiler's date and
 * time. Because orvanVersion is then a constant pointer to constant storage, static constructors
 * in other units can read it before any dynamic initialisation has run.
 */
#include "orvan/core/OrvanVersion.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view version = "0.1.0";
constexpr std::string_view date = __DATE__;  // "Mmm dd yyyy", day padded with a blank
constexpr std::string_view time = __TIME__;  // "hh:mm:ss"

// The blank that pads a one-digit day counts as 0, so " 7" reads as 0 * 10 + 7 = 7.
constexpr int digit(char c) { return c == ' ' ? 0 : c - '0'; }

constexpr int month() {
  constexpr std::string_view names = "JanFebMarAprMayJunJulAugSepOctNovDec";
  for (int m = 0; m < 12; ++m)
    if (names.substr(static_cast<std::size_t>(3 * m), 3) == date.substr(0, 3)) return m + 1;
  return 1;
}

// Day of the week of the build date, 0 for Sunday (Sakamoto's method).
constexpr int weekday() {
  constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = digit(date[7]) * 1000 + digit(date[8]) * 100 + digit(date[9]) * 10 + digit(date[10]);
  const int m = month();
  const int d = digit(date[4]) * 10 + digit(date[5]);
  // January and February count with the previous year, so that a leap day falls at the end of the
  // counted year.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

// "ORVAN 0.1.0 [Www Mmm dd hh:mm:ss yyyy]"
constexpr auto build() {
  constexpr std::string_view days = "SunMonTueWedThuFriSat";
  // Zero-filled, so the 38 characters written are followed by a terminating null; a version of
  // more than 30 characters would leave no room for it.
  std::array<char, 64> text{};
  std::size_t n = 0;
  auto put = [&](std::string_view piece) {
    for (char c : piece) text[n++] = c;
  };
  put("ORVAN ");
  put(version);
  put(" [");
  put(days.substr(static_cast<std::size_t>(3 * weekday()), 3));
  put(" ");
  put(date.substr(0, 6));
  put(" ");
  put(time);
  put(" ");
  put(date.substr(7, 4));
  put("]");
  return text;
}

constexpr std::array<char, 64> text = build();

}  // namespace

const char* const orvanVersion = text.data();
