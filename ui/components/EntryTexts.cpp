#include "ui/components/EntryTexts.h"

#include <QFontMetrics>
#include <string>
#include <vector>

#include "core/DeletionReasons.h"
#include "platform/DisplayText.h"

namespace ui {
namespace {

constexpr char Ellipsis[] = "…";
// Long enough for most paths, short enough for a tooltip on a small screen.
constexpr qsizetype ToolTipLineLength = 100;

QString Shown(std::string_view path) {
  return QString::fromStdString(platform::DisplayPath(path));
}

QString ReasonLine(const platform::DeleteResult& why) {
  return QStringLiteral("Non supprimé : ") + QString::fromStdString(core::NotRemovedReason(why));
}

// Breaks after the last backslash that keeps a line within ToolTipLineLength, or at that length
// when one name alone is longer.
QString BrokenIntoLines(const QString& text) {
  QString lines;
  qsizetype start = 0;
  while (text.size() - start > ToolTipLineLength) {
    qsizetype end = text.lastIndexOf(QLatin1Char('\\'), start + ToolTipLineLength - 1) + 1;
    if (end <= start) {
      end = start + ToolTipLineLength;
      // A surrogate pair stays whole.
      if (text.at(end - 1).isHighSurrogate()) {
        --end;
      }
    }
    lines += text.mid(start, end - start);
    lines += QLatin1Char('\n');
    start = end;
  }
  lines += text.mid(start);
  return lines;
}

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) {
      components.push_back(path.substr(start));
      return components;
    }
    components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
}

std::string Joined(const std::vector<std::string_view>& components, std::size_t first,
                   std::size_t last) {
  std::string joined;
  for (std::size_t index = first; index < last; ++index) {
    if (index > first) {
      joined += '\\';
    }
    joined += components[index];
  }
  return joined;
}

}  // namespace

QString EntryDescription(std::string_view path,
                         const std::optional<platform::DeleteResult>& notRemoved) {
  QString description = Shown(path);
  if (notRemoved) {
    description += QLatin1Char('\n') + ReasonLine(*notRemoved);
  }
  return description;
}

QString EntryToolTip(std::string_view path,
                     const std::optional<platform::DeleteResult>& notRemoved) {
  QString toolTip = BrokenIntoLines(Shown(path));
  if (notRemoved) {
    toolTip += QLatin1Char('\n') + ReasonLine(*notRemoved);
  }
  return toolTip;
}

QString ElidedPath(std::string_view path, const QFontMetrics& metrics, int width) {
  const QString whole = Shown(path);
  if (metrics.horizontalAdvance(whole) <= width) {
    return whole;
  }
  const std::vector<std::string_view> components = Components(path);
  const std::size_t count = components.size();
  // Each name's width is measured once; the widths of the names kept are then added up.
  std::vector<int> widths(count);
  for (std::size_t index = 0; index < count; ++index) {
    widths[index] = metrics.horizontalAdvance(Shown(components[index]) + QLatin1Char('\\'));
  }
  const int ellipsis = metrics.horizontalAdvance(QString::fromUtf8(Ellipsis) + QLatin1Char('\\'));
  std::size_t head = 1;
  std::size_t tail = 1;
  int used = widths[0] + ellipsis + widths[count - 1];
  if (count < 3 || used > width) {
    const QString shownName = QString::fromStdString(platform::VisibleName(components[count - 1]));
    const int room = width - ellipsis;
    const QString name = metrics.elidedText(shownName, Qt::ElideMiddle, std::max(room, 0));
    return Shown(std::string(Ellipsis) + "\\" + name.toStdString());
  }
  // Folders near the file say more about it than those near the drive: the tail grows first.
  bool grew = true;
  while (grew && head + tail < count) {
    grew = false;
    if (head + tail < count && used + widths[count - 1 - tail] <= width) {
      used += widths[count - 1 - tail];
      ++tail;
      grew = true;
    }
    if (head + tail < count && used + widths[head] <= width) {
      used += widths[head];
      ++head;
      grew = true;
    }
  }
  const std::string shortened = Joined(components, 0, head) + "\\" + Ellipsis + "\\" +
                                Joined(components, count - tail, count);
  return Shown(shortened);
}

}  // namespace ui
