// Any bytes read as an animated cursor: the reader never reads past them, and what it accepts
// is usable (every step names a frame and lasts a positive time).
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/components/AnimatedCursor.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<ui::AnimatedCursor> cursor = ui::ReadAnimatedCursor(bytes);
  if (!cursor) {
    return 0;
  }
  if (cursor->frames.empty() || cursor->sequence.size() != cursor->durationsMs.size()) {
    std::abort();
  }
  for (std::size_t step = 0; step < cursor->sequence.size(); ++step) {
    const int frame = cursor->sequence[step];
    if (frame < 0 || static_cast<std::size_t>(frame) >= cursor->frames.size() ||
        cursor->durationsMs[step] <= 0) {
      std::abort();
    }
  }
  return 0;
}
