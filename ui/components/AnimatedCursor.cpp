#include "ui/components/AnimatedCursor.h"

#include <QImage>
#include <QPixmap>
#include <string_view>

#include "ui/components/RiffChunks.h"

namespace ui {

namespace {

constexpr std::size_t HeaderSize = 36;
constexpr std::uint32_t MaximumFrames = 1024;
constexpr std::uint32_t MaximumSteps = 4096;
constexpr std::uint32_t FramesAreIcons = 0x1;
constexpr std::uint32_t HasSequence = 0x2;
// Rates count sixtieths of a second; a step longer than a minute is not a busy cursor's.
constexpr std::uint32_t MaximumJiffies = 60 * 60;
constexpr int MaximumImageSide = 256;
constexpr std::size_t IconDirectorySize = 6;
constexpr std::size_t IconEntrySize = 16;
constexpr std::size_t BitmapHeaderSize = 40;
constexpr std::string_view PngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t PngHeaderEnd = 24;

struct Header {
  std::uint32_t frames = 0;
  std::uint32_t steps = 0;
  std::uint32_t jiffies = 0;
  std::uint32_t flags = 0;
};

std::optional<Header> ReadHeader(std::string_view data) {
  if (data.size() < HeaderSize || LittleEndian32(data, 0) != HeaderSize) {
    return std::nullopt;
  }
  Header header{LittleEndian32(data, 4), LittleEndian32(data, 8), LittleEndian32(data, 28),
                LittleEndian32(data, 32)};
  if (header.frames == 0 || header.frames > MaximumFrames || header.steps == 0 ||
      header.steps > MaximumSteps || (header.flags & FramesAreIcons) == 0) {
    return std::nullopt;
  }
  return header;
}

std::optional<std::vector<std::uint32_t>> ReadStepValues(std::string_view data,
                                                         std::uint32_t steps) {
  if (data.size() != std::size_t{4} * steps) {
    return std::nullopt;
  }
  std::vector<std::uint32_t> values(steps);
  for (std::size_t step = 0; step < steps; ++step) {
    values[step] = LittleEndian32(data, 4 * step);
  }
  return values;
}

bool ImageSideFits(std::int64_t side) {
  return side > 0 && side <= MaximumImageSide;
}

// Checks the sizes an image claims before Qt allocates anything for it.
bool ImageSizesAreSane(std::string_view image) {
  if (image.starts_with(PngSignature)) {
    if (image.size() < PngHeaderEnd) {
      return false;
    }
    auto bigEndian = [&](std::size_t offset) {
      return std::uint32_t{static_cast<unsigned char>(image[offset])} << 24 |
             std::uint32_t{static_cast<unsigned char>(image[offset + 1])} << 16 |
             std::uint32_t{static_cast<unsigned char>(image[offset + 2])} << 8 |
             std::uint32_t{static_cast<unsigned char>(image[offset + 3])};
    };
    return ImageSideFits(bigEndian(16)) && ImageSideFits(bigEndian(20));
  }
  if (image.size() < BitmapHeaderSize || LittleEndian32(image, 0) < BitmapHeaderSize) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(LittleEndian32(image, 4));
  const auto doubledHeight = static_cast<std::int32_t>(LittleEndian32(image, 8));
  return ImageSideFits(width) && doubledHeight > 0 && ImageSideFits(doubledHeight / 2);
}

// One frame: a .cur (hot spot in its first directory entry) or .ico (hot spot in the middle).
std::optional<QCursor> DecodeFrame(std::string_view file) {
  if (file.size() < IconDirectorySize + IconEntrySize || LittleEndian16(file, 0) != 0) {
    return std::nullopt;
  }
  const std::uint16_t type = LittleEndian16(file, 2);
  const std::uint16_t count = LittleEndian16(file, 4);
  if ((type != 1 && type != 2) || count == 0 ||
      IconDirectorySize + IconEntrySize * count > file.size()) {
    return std::nullopt;
  }
  const std::size_t entry = IconDirectorySize;
  const std::uint32_t imageSize = LittleEndian32(file, entry + 8);
  const std::uint32_t imageOffset = LittleEndian32(file, entry + 12);
  if (imageOffset > file.size() || imageSize > file.size() - imageOffset ||
      !ImageSizesAreSane(file.substr(imageOffset, imageSize))) {
    return std::nullopt;
  }
  const QImage image = QImage::fromData(
      QByteArrayView(reinterpret_cast<const uchar*>(file.data()), qsizetype(file.size())), "ICO");
  if (image.isNull()) {
    return std::nullopt;
  }
  int hotX = image.width() / 2;
  int hotY = image.height() / 2;
  if (type == 2) {
    hotX = std::min<int>(LittleEndian16(file, entry + 4), image.width() - 1);
    hotY = std::min<int>(LittleEndian16(file, entry + 6), image.height() - 1);
  }
  return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

int JiffiesToMilliseconds(std::uint32_t jiffies) {
  return static_cast<int>((std::max<std::uint32_t>(jiffies, 1) * 1000 + 30) / 60);
}

// The chunks of an ACON body that matter here, each still unchecked against the header.
struct AconChunks {
  std::optional<Header> header;
  std::optional<std::string_view> rates;
  std::optional<std::string_view> sequence;
  std::vector<std::string_view> frames;
};

std::optional<AconChunks> CollectChunks(std::string_view file) {
  if (file.size() < 12 || !file.starts_with("RIFF") || file.substr(8, 4) != "ACON") {
    return std::nullopt;
  }
  const std::uint32_t riffSize = LittleEndian32(file, 4);
  if (riffSize < 4 || riffSize > file.size() - 8) {
    return std::nullopt;
  }
  const auto chunks = SplitRiffChunks(file.substr(12, riffSize - 4));
  if (!chunks) {
    return std::nullopt;
  }
  AconChunks found;
  for (const RiffChunk& chunk : *chunks) {
    if (chunk.id == "anih" && !found.header) {
      found.header = ReadHeader(chunk.data);
      if (!found.header) {
        return std::nullopt;
      }
    } else if (chunk.id == "rate") {
      found.rates = chunk.data;
    } else if (chunk.id == "seq ") {
      found.sequence = chunk.data;
    } else if (chunk.id == "LIST" && chunk.data.starts_with("fram")) {
      const auto icons = SplitRiffChunks(chunk.data.substr(4));
      if (!icons) {
        return std::nullopt;
      }
      for (const RiffChunk& icon : *icons) {
        if (icon.id == "icon") {
          found.frames.push_back(icon.data);
        }
      }
    }
  }
  if (!found.header || found.frames.size() != found.header->frames ||
      ((found.header->flags & HasSequence) != 0 && !found.sequence)) {
    return std::nullopt;
  }
  return found;
}

std::optional<std::vector<int>> StepFrames(const AconChunks& chunks) {
  const Header& header = *chunks.header;
  std::vector<int> frames;
  if (!chunks.sequence) {
    if (header.steps > header.frames) {
      return std::nullopt;
    }
    for (std::uint32_t step = 0; step < header.steps; ++step) {
      frames.push_back(static_cast<int>(step));
    }
    return frames;
  }
  const auto sequence = ReadStepValues(*chunks.sequence, header.steps);
  if (!sequence) {
    return std::nullopt;
  }
  for (std::uint32_t frame : *sequence) {
    if (frame >= header.frames) {
      return std::nullopt;
    }
    frames.push_back(static_cast<int>(frame));
  }
  return frames;
}

std::optional<std::vector<int>> StepDurations(const AconChunks& chunks) {
  const Header& header = *chunks.header;
  const auto rates = chunks.rates ? ReadStepValues(*chunks.rates, header.steps)
                                  : std::vector<std::uint32_t>(header.steps, header.jiffies);
  if (!rates) {
    return std::nullopt;
  }
  std::vector<int> durations;
  for (std::uint32_t jiffies : *rates) {
    if (jiffies > MaximumJiffies) {
      return std::nullopt;
    }
    durations.push_back(JiffiesToMilliseconds(jiffies));
  }
  return durations;
}

}  // namespace

std::optional<AnimatedCursor> ReadAnimatedCursor(const QByteArray& bytes) {
  const auto chunks =
      CollectChunks(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!chunks) {
    return std::nullopt;
  }
  auto sequence = StepFrames(*chunks);
  auto durations = StepDurations(*chunks);
  if (!sequence || !durations) {
    return std::nullopt;
  }
  AnimatedCursor cursor{{}, std::move(*sequence), std::move(*durations)};
  for (std::string_view frameFile : chunks->frames) {
    auto frame = DecodeFrame(frameFile);
    if (!frame) {
      return std::nullopt;
    }
    cursor.frames.push_back(std::move(*frame));
  }
  return cursor;
}

}  // namespace ui
