/*
 * Finds or strips the ampersand marks in a caption.
 */
#include "ui/about/Accelerator.h"

namespace about {

std::optional<QChar> AcceleratorOf(const QString& caption) {
  std::optional<QChar> accelerator;
  for (qsizetype index = 0; index + 1 < caption.size(); ++index) {
    if (caption[index] != u'&') {
      continue;
    }
    if (caption[index + 1] != u'&') {
      // A later mark replaces an earlier one: "&Save E&xit" gives x.
      accelerator = caption[index + 1];
    }
    ++index;
  }
  return accelerator;
}

QString WithoutAcceleratorMarks(const QString& caption) {
  QString text;
  text.reserve(caption.size());
  for (qsizetype index = 0; index < caption.size(); ++index) {
    // "A && &B" becomes "A & B"; a trailing ampersand stays.
    if (caption[index] == u'&' && index + 1 < caption.size()) {
      ++index;
    }
    text.append(caption[index]);
  }
  return text;
}

}  // namespace about
