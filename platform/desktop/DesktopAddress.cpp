/*
 * Parses the text in Qt's tolerant mode, which mends small mistakes such as stray spaces, before
 * opening it.
 */
#include "platform/desktop/DesktopAddress.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform::desktop {

void OpenUrl(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
}

}  // namespace platform::desktop
