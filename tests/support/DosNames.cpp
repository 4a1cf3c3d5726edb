/*
 * Compares file names in two ways that can disagree: by upper-casing each character, for sorting,
 * and by case folding, for matching.
 */
#include "tests/support/DosNames.h"

#include <QChar>
#include <QList>
#include <QString>

namespace test_support {

namespace {

QString UpperCased(const std::string& name) {
  // Whole code points, not UTF-16 units, so that letters stored as surrogate pairs are upper-cased
  // too.
  QList<uint> codePoints = QString::fromStdString(name).toUcs4();
  for (uint& codePoint : codePoints) {
    codePoint = QChar::toUpper(char32_t{codePoint});
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                           codePoints.size());
}

}  // namespace

int CompareUpperCased(const std::string& left, const std::string& right) {
  return UpperCased(left).compare(UpperCased(right), Qt::CaseSensitive);
}

bool SameNameIgnoringCase(const std::string& left, const std::string& right) {
  return QString::fromStdString(left).compare(QString::fromStdString(right), Qt::CaseInsensitive) ==
         0;
}

bool PrecedesInNtfsOrder(const std::string& left, const std::string& right) {
  const int comparison = CompareUpperCased(left, right);
  // "pod" and "POD" tie when upper-cased; their bytes then put "POD" first, so different names
  // never count as equal in a sort.
  return comparison != 0 ? comparison < 0 : left < right;
}

}  // namespace test_support
