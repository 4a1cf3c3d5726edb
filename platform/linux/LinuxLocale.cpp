/*
 * Changes case, compares text and gives the digit group separator by the rules of Qt. Case mapping
 * does not depend on the locale: ASCII text takes a short path, other text goes through Unicode
 * code points. Comparison and the separator follow the default QLocale at the time of the call,
 * and comparisons share one cached collator.
 */
#include "platform/linux/LinuxLocale.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

#include "platform/TextTools.h"

namespace platform::linux_fs {

namespace {

bool IsPureAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char character) { return static_cast<unsigned char>(character) < 0x80; });
}

std::string MapAscii(std::string text, bool toUpper) {
  for (char& character : text) {
    character = toUpper ? AsciiUpper(character) : AsciiLower(character);
  }
  return text;
}

std::string MapCase(const std::string& text, bool toUpper) {
  if (IsPureAscii(text)) {
    return MapAscii(text, toUpper);
  }
  // Stateless makes a sequence cut off at the end of the text an error, instead of input kept for
  // a later call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  // Text that is not valid UTF-8 changes only in its ASCII letters, so its other bytes survive.
  if (decoder.hasError()) {
    return MapAscii(text, toUpper);
  }
  // Whole code points, so a character outside the basic plane is not split into surrogates. Each
  // maps to exactly one: "ß" stays "ß" in upper case.
  QList<uint> codePoints = decoded.toUcs4();
  for (uint& codePoint : codePoints) {
    codePoint = toUpper ? QChar::toUpper(char32_t{codePoint}) : QChar::toLower(char32_t{codePoint});
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                           codePoints.size())
      .toStdString();
}

}  // namespace

// The collator of the default locale, made again only when a test changes the default.
struct LinuxLocale::Collation {
  std::optional<QCollator> collator;

  const QCollator& ForDefaultLocale() {
    const QLocale current;
    if (!collator || collator->locale() != current) {
      collator.emplace(current);
      collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
  }
};

LinuxLocale::LinuxLocale() : m_collation(std::make_unique<Collation>()) {}

// Defined here because destroying the collation needs its complete type.
LinuxLocale::~LinuxLocale() = default;

std::string LinuxLocale::ToLower(const std::string& text) {
  return MapCase(text, false);
}

std::string LinuxLocale::ToUpper(const std::string& text) {
  return MapCase(text, true);
}

int LinuxLocale::CompareIgnoreCase(const std::string& left, const std::string& right) {
  return m_collation->ForDefaultLocale().compare(QString::fromStdString(left),
                                                 QString::fromStdString(right));
}

// The result is UTF-8 and may take several bytes, as a no-break space does.
std::string LinuxLocale::ThousandsSeparator() {
  return QLocale().groupSeparator().toStdString();
}

}  // namespace platform::linux_fs
