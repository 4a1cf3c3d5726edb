/*
 * Cuts a byte buffer into RIFF chunks and reads little-endian numbers from it. The chunks are
 * views into the caller's buffer, which must outlive them.
 */
#include "ui/components/RiffChunks.h"

namespace ui {

namespace {
constexpr std::size_t HeaderSize = 8;
}

// The caller must ensure that four bytes exist from `offset`; the subscripts are not checked.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + index]))
             << (8 * index);
  }
  return value;
}

std::uint16_t LittleEndian16(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::optional<std::vector<RiffChunk>> SplitRiffChunks(std::string_view bytes) {
  std::vector<RiffChunk> chunks;
  std::size_t position = 0;
  while (position < bytes.size()) {
    if (bytes.size() - position < HeaderSize) {
      return std::nullopt;
    }
    const std::uint32_t size = LittleEndian32(bytes, position + 4);
    const std::size_t dataStart = position + HeaderSize;
    // Comparing with the bytes left, rather than adding the size to the position, cannot overflow.
    if (size > bytes.size() - dataStart) {
      return std::nullopt;
    }
    chunks.push_back({bytes.substr(position, 4), bytes.substr(dataStart, size)});
    // A chunk at 0 with 5 data bytes ends at 13, so the next starts at 14. If the last padding
    // byte is missing, the position passes the end and the loop stops.
    position = dataStart + size + (size % 2);
  }
  return chunks;
}

}  // namespace ui
