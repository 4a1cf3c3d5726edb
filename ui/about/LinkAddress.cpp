#include "ui/about/LinkAddress.h"

namespace about {

QString URLTypePrefix(TURLType type) {
  switch (type) {
    case utFile:
      return QStringLiteral("file://");
    case utFtp:
      return QStringLiteral("ftp://");
    case utGopher:
      return QStringLiteral("gopher://");
    case utHttp:
      return QStringLiteral("http://");
    case utHttps:
      return QStringLiteral("https://");
    case utMailto:
      return QStringLiteral("mailto:");
    case utNews:
      return QStringLiteral("news:");
    case utTelnet:
      return QStringLiteral("telnet:");
    case utWais:
      return QStringLiteral("wais:");
  }
  return {};
}

QString ComposeLinkAddress(TURLType type, bool addPrefix, const QString& address,
                           const QString& file) {
  QString composed = addPrefix ? URLTypePrefix(type) + address : address;
  if (!file.isEmpty()) {
    composed += u'/' + file;
  }
  return composed;
}

}  // namespace about
