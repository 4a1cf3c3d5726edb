#pragma once

#include <QByteArray>
#include <QCursor>
#include <optional>
#include <vector>

namespace ui {

// A Windows animated cursor (RIFF form "ACON") as the screen shows it.
struct AnimatedCursor {
  std::vector<QCursor> frames;   // decoded frames, hot spots kept
  std::vector<int> sequence;     // frame index per step
  std::vector<int> durationsMs;  // duration per step
};

// Reads an animated cursor: chunk "anih", optional "rate" and "seq ", and a LIST "fram" of
// "icon" chunks holding .cur or .ico images. Gives nothing for a malformed file (a chunk that
// overruns its container, absurd counts or sizes, a frame that does not decode); never reads
// past `bytes`.
std::optional<AnimatedCursor> ReadAnimatedCursor(const QByteArray& bytes);

}  // namespace ui
