/*
 * Reads Content-Length from header lines one at a time: AddHeaderLine matches the name, ParseValue
 * reads the digits, and the three fields keep whether a line came, whether any was bad or
 * disagreed, and the last value. Reset between answers.
 */
#include "platform/http/content_length.h"

#include <limits>

namespace platform {
namespace {

constexpr std::string_view kName = "content-length";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()))) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void ContentLengthReader::Reset() { *this = ContentLengthReader(); }

void ContentLengthReader::AddHeaderLine(std::string_view line) {
  if (line.size() <= kName.size() || line[kName.size()] != ':') return;
  for (std::size_t i = 0; i < kName.size(); ++i)
    if (lower(line[i]) != kName[i]) return;
  const std::int64_t v = ParseValue(line.substr(kName.size() + 1));
  // Once set, invalid_ stays until Reset.
  if (v < 0 || (seen_ && v != value_)) invalid_ = true;
  seen_ = true;
  value_ = v;
}

std::int64_t ContentLengthReader::Value() const {
  return (seen_ && !invalid_) ? value_ : -1;
}

std::int64_t ContentLengthReader::ParseValue(std::string_view value) {
  value = trim(value);
  if (value.empty()) return -1;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    const int digit = c - '0';
    // Example: result 922337203685477580 accepts digit 7 (giving the maximum) but rejects 8.
    if (result > (kMax - digit) / 10) return -1;  // would not fit
    result = result * 10 + digit;
  }
  return result;
}

}  // namespace platform
