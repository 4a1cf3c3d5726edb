#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <string>

namespace ui {

// The window's status bar: one plain-text panel. A search sets its text once per folder, so
// SetText only stores the text; the panel repaints at most once per screen frame and always ends
// showing the latest text.
class StatusBar : public QWidget {
  Q_OBJECT

 public:
  explicit StatusBar(QWidget* parent);

  void SetText(const std::string& text);
  // A path: stored as given, drawn so that no name in it can hide or reorder the others.
  void SetPath(const std::string& path);
  const std::string& Text() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowLatestText();
  void ScheduleRepaint();

  std::string m_text;
  bool m_textIsPath = false;
  QString m_shownText;
  std::string m_shownPath;  // the path shown, when the text shown is one
  QTimer m_frameTimer;
  QElapsedTimer m_sinceLastRepaint;
};

}  // namespace ui
