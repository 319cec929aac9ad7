// Content-Length of one HTTP answer, read from its raw header lines.
//
// Rules: the header name is matched without regard to case and must be
// followed directly by ':'; optional blanks (space, tab) around the value;
// the value is one or more decimal digits and nothing else (no sign, no
// list) and must fit in a signed 64-bit number. Absent or not such a whole
// number: -1. Several Content-Length lines count only when all carry the
// same valid value; lines that disagree, or any invalid one, give -1
// (a message with conflicting lengths has no trustworthy length).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class ContentLengthReader {
 public:
  // Starts a new answer (a status line was seen).
  void Reset();
  // One raw header line, with or without its line end.
  void AddHeaderLine(std::string_view line);
  // The length by the rules above; -1 when there is none.
  std::int64_t Value() const;
  // Content-Length lines were there but give no length: an invalid value,
  // or values that disagree.
  bool Invalid() const { return seen_ && invalid_; }

  // The value part alone: digits fitting in signed 64 bits, else -1.
  static std::int64_t ParseValue(std::string_view value);

 private:
  bool seen_ = false;
  bool invalid_ = false;
  std::int64_t value_ = -1;
};

}  // namespace platform
