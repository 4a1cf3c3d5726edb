#pragma once

#include <QString>
#include <string>

class QWidget;

namespace ui {

// Every message to the user goes through this, so that tests can answer and read them.
class MessageBoxes {
 public:
  virtual ~MessageBoxes();

  // Titled "Confirmation", buttons "&Oui" (the default) and "&Non"; Escape answers No. True on
  // Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // Titled "Information", one "OK" button.
  virtual void Inform(const std::string& text) = 0;
  // Titled "Avertissement", one "OK" button.
  virtual void Warn(const std::string& text) = 0;
  // The application's error report: titled "Vignetrix", the message with a full stop added when
  // its last character sorts after ".".
  virtual void ReportError(const std::string& message) = 0;
};

// The text an error report shows for `message`.
std::string ErrorReportText(const std::string& message);

// A message as a label shows it. The program's texts break lines with "\n\r" and "\r\n" pairs;
// each pair (and any lone carriage return) becomes one line feed, so no glyph stands for the
// carriage return and no pair doubles a blank line.
QString MessageText(const std::string& text);

// Real modal message boxes over `parent`.
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent);

  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;
  void ReportError(const std::string& message) override;

 private:
  QWidget* m_parent;
};

}  // namespace ui
