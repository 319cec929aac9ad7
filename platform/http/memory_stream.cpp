/*
 * A byte vector with a cursor. Writes go in at the position and grow the vector past its end.
 * SetSize truncates or zero-extends the vector and pulls the position back inside it.
 */
#include "platform/http/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace platform {

void MemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  position_ = std::min<std::int64_t>(position_, Size());
}

std::int64_t MemoryStream::Size() const { return static_cast<std::int64_t>(data_.size()); }

std::int64_t MemoryStream::Seek(std::int64_t offset) {
  position_ = std::max<std::int64_t>(offset, 0);
  return position_;
}

std::int64_t MemoryStream::Position() const { return position_; }

void MemoryStream::Write(const void* data, std::size_t count) {
  if (count == 0) return;
  const auto end = static_cast<std::size_t>(position_) + count;
  // Seeking past the end and then writing leaves a zero-filled gap: with Size 4, Seek(10) and then
  // a 2-byte write give Size 12.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, data, count);
  position_ = static_cast<std::int64_t>(end);
}

}  // namespace platform
