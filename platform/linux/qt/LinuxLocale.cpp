/*
 * Case mapping is delegated to the UnicodeCase functions and consults no locale here, while
 * comparison and the thousands separator read Qt's default QLocale at each call.
 */
#include "platform/linux/qt/LinuxLocale.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <optional>

#include "platform/linux/UnicodeCase.h"

namespace platform::linux_fs {

// The collator of the default locale, made again only when a test changes the default.
struct LinuxLocale::Collation {
  std::optional<QCollator> collator;

  const QCollator& ForDefaultLocale() {
    const QLocale current;
    if (!collator || collator->locale() != current) {
      collator.emplace(current);
      // A rebuilt collator starts from Qt's defaults, so the case setting has to be applied again
      // after each emplace.
      collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
  }
};

LinuxLocale::LinuxLocale() : m_collation(std::make_unique<Collation>()) {}

// Defined here, where Collation is complete, because unique_ptr must be able to delete it.
LinuxLocale::~LinuxLocale() = default;

std::string LinuxLocale::ToLower(const std::string& text) {
  return LowerCase(text);
}

std::string LinuxLocale::ToUpper(const std::string& text) {
  return UpperCase(text);
}

int LinuxLocale::CompareIgnoreCase(const std::string& left, const std::string& right) {
  return m_collation->ForDefaultLocale().compare(QString::fromStdString(left),
                                                 QString::fromStdString(right));
}

std::string LinuxLocale::ThousandsSeparator() {
  return QLocale().groupSeparator().toStdString();
}

}  // namespace platform::linux_fs
