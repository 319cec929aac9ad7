// A fixed-capacity in-memory stream: writes land at the current position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class MemoryStream {
 public:
  // Capacity in bytes; a write that would pass it grows the stream.
  void SetSize(std::int64_t size);
  std::int64_t Size() const;
  // Position counted from the beginning; returns the new position.
  std::int64_t Seek(std::int64_t offset);
  std::int64_t Position() const;
  void Write(const void* data, std::size_t count);
  const unsigned char* Data() const { return data_.data(); }

 private:
  std::vector<unsigned char> data_;
  std::int64_t position_ = 0;
};

}  // namespace platform
