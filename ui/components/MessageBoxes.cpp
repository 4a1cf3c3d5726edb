/*
 * Shows plain strings in modal Qt boxes. Each text first passes through MessageText, which settles
 * its line breaks, and the box is set to plain text. The three one-button boxes share ShowWithOk,
 * and Confirm builds its own with two answers. ReportError also runs its message through
 * ErrorReportText.
 */
#include "ui/components/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

void ShowWithOk(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                const std::string& text) {
  QMessageBox box(icon, title, MessageText(text), QMessageBox::NoButton, parent);
  // With Qt's automatic format, a message holding something like "<b>" could be rendered as markup
  // instead of being shown literally.
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

MessageBoxes::~MessageBoxes() = default;

std::string ErrorReportText(const std::string& message) {
  // The last byte is compared unsigned, so a UTF-8 accented letter at the end, whose byte is above
  // 0x7F, counts as after '.'. "Disk full" gains a full stop, while "Done." and "Done!" stay as
  // they are, and an empty message stays empty.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

QString MessageText(const std::string& text) {
  const QString source = QString::fromStdString(text);
  QString shown;
  shown.reserve(source.size());
  for (qsizetype position = 0; position < source.size(); ++position) {
    const QChar character = source[position];
    if (character != u'\n' && character != u'\r') {
      shown.append(character);
      continue;
    }
    shown.append(u'\n');
    // Only two different characters form a pair. "a\n\r\nb" gives two line feeds, one for the pair
    // and one for the lone "\n", and "\n\n" also keeps both.
    const qsizetype next = position + 1;
    if (next < source.size() && (source[next] == u'\n' || source[next] == u'\r') &&
        source[next] != character) {
      position = next;
    }
  }
  return shown;
}

QtMessageBoxes::QtMessageBoxes(QWidget* parent) : m_parent(parent) {}

bool QtMessageBoxes::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), MessageText(text),
                  QMessageBox::NoButton, m_parent);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtMessageBoxes::Inform(const std::string& text) {
  ShowWithOk(m_parent, QMessageBox::Information, QStringLiteral("Information"), text);
}

void QtMessageBoxes::Warn(const std::string& text) {
  ShowWithOk(m_parent, QMessageBox::Warning, QStringLiteral("Avertissement"), text);
}

void QtMessageBoxes::ReportError(const std::string& message) {
  ShowWithOk(m_parent, QMessageBox::Critical, QStringLiteral("Vignetrix"),
             ErrorReportText(message));
}

}  // namespace ui
