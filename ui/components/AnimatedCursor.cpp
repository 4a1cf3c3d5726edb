#include "ui/components/AnimatedCursor.h"

#include <QImage>
#include <QPixmap>
#include <string_view>

#include "ui/components/RiffChunks.h"

namespace ui {

namespace {

constexpr std::size_t kHeaderSize = 36;
constexpr std::uint32_t kMaximumFrames = 1024;
constexpr std::uint32_t kMaximumSteps = 4096;
constexpr std::uint32_t kFramesAreIcons = 0x1;
constexpr std::uint32_t kHasSequence = 0x2;
// Rates count sixtieths of a second; a step longer than a minute is not a busy cursor's.
constexpr std::uint32_t kMaximumJiffies = 60 * 60;
constexpr int kMaximumImageSide = 256;
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kPngHeaderEnd = 24;

struct Header {
  std::uint32_t frames = 0;
  std::uint32_t steps = 0;
  std::uint32_t jiffies = 0;
  std::uint32_t flags = 0;
};

std::optional<Header> ReadHeader(std::string_view data) {
  if (data.size() < kHeaderSize || LittleEndian32(data, 0) != kHeaderSize) {
    return std::nullopt;
  }
  Header header{LittleEndian32(data, 4), LittleEndian32(data, 8), LittleEndian32(data, 28),
                LittleEndian32(data, 32)};
  if (header.frames == 0 || header.frames > kMaximumFrames || header.steps == 0 ||
      header.steps > kMaximumSteps || (header.flags & kFramesAreIcons) == 0) {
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
  return side > 0 && side <= kMaximumImageSide;
}

// Checks the sizes an image claims before Qt allocates anything for it.
bool ImageSizesAreSane(std::string_view image) {
  if (image.starts_with(kPngSignature)) {
    if (image.size() < kPngHeaderEnd) {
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
  if (image.size() < kBitmapHeaderSize || LittleEndian32(image, 0) < kBitmapHeaderSize) {
    return false;
  }
  const auto width = static_cast<std::int32_t>(LittleEndian32(image, 4));
  const auto doubledHeight = static_cast<std::int32_t>(LittleEndian32(image, 8));
  return ImageSideFits(width) && doubledHeight > 0 && ImageSideFits(doubledHeight / 2);
}

// One frame: a .cur (hot spot in its first directory entry) or .ico (hot spot in the middle).
std::optional<QCursor> DecodeFrame(std::string_view file) {
  if (file.size() < kIconDirectorySize + kIconEntrySize || LittleEndian16(file, 0) != 0) {
    return std::nullopt;
  }
  const std::uint16_t type = LittleEndian16(file, 2);
  const std::uint16_t count = LittleEndian16(file, 4);
  if ((type != 1 && type != 2) || count == 0 ||
      kIconDirectorySize + kIconEntrySize * count > file.size()) {
    return std::nullopt;
  }
  const std::size_t entry = kIconDirectorySize;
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

}  // namespace

std::optional<AnimatedCursor> ReadAnimatedCursor(const QByteArray& bytes) {
  const std::string_view file(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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
  std::optional<Header> header;
  std::optional<std::vector<std::uint32_t>> rates;
  std::optional<std::vector<std::uint32_t>> sequence;
  std::string_view rateData;
  std::string_view sequenceData;
  bool hasRates = false;
  bool hasSequence = false;
  std::vector<std::string_view> frameFiles;
  for (const RiffChunk& chunk : *chunks) {
    if (chunk.id == "anih" && !header) {
      header = ReadHeader(chunk.data);
      if (!header) {
        return std::nullopt;
      }
    } else if (chunk.id == "rate") {
      hasRates = true;
      rateData = chunk.data;
    } else if (chunk.id == "seq ") {
      hasSequence = true;
      sequenceData = chunk.data;
    } else if (chunk.id == "LIST" && chunk.data.starts_with("fram")) {
      const auto icons = SplitRiffChunks(chunk.data.substr(4));
      if (!icons) {
        return std::nullopt;
      }
      for (const RiffChunk& icon : *icons) {
        if (icon.id == "icon") {
          frameFiles.push_back(icon.data);
        }
      }
    }
  }
  if (!header || frameFiles.size() != header->frames ||
      ((header->flags & kHasSequence) != 0 && !hasSequence)) {
    return std::nullopt;
  }

  AnimatedCursor cursor;
  if (hasSequence) {
    sequence = ReadStepValues(sequenceData, header->steps);
    if (!sequence) {
      return std::nullopt;
    }
    for (std::uint32_t frame : *sequence) {
      if (frame >= header->frames) {
        return std::nullopt;
      }
      cursor.sequence.push_back(static_cast<int>(frame));
    }
  } else {
    if (header->steps > header->frames) {
      return std::nullopt;
    }
    for (std::uint32_t step = 0; step < header->steps; ++step) {
      cursor.sequence.push_back(static_cast<int>(step));
    }
  }
  if (hasRates) {
    rates = ReadStepValues(rateData, header->steps);
    if (!rates) {
      return std::nullopt;
    }
  } else {
    rates = std::vector<std::uint32_t>(header->steps, header->jiffies);
  }
  for (std::uint32_t jiffies : *rates) {
    if (jiffies > kMaximumJiffies) {
      return std::nullopt;
    }
    cursor.durationsMs.push_back(JiffiesToMilliseconds(jiffies));
  }
  for (std::string_view frameFile : frameFiles) {
    auto frame = DecodeFrame(frameFile);
    if (!frame) {
      return std::nullopt;
    }
    cursor.frames.push_back(std::move(*frame));
  }
  return cursor;
}

}  // namespace ui
