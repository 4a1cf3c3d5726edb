#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

// One chunk of a RIFF file: its four-character id and its data, which lies inside the buffer
// the chunk was read from.
struct RiffChunk {
  std::string_view id;
  std::string_view data;
};

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t offset);
std::uint16_t LittleEndian16(std::string_view bytes, std::size_t offset);

// The chunks that fill `bytes` one after another (each padded to an even length; the padding of
// the last may be missing). Nothing when a chunk header is cut or a chunk overruns `bytes`.
std::optional<std::vector<RiffChunk>> SplitRiffChunks(std::string_view bytes);

}  // namespace ui
