#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

#include "platform/IniFile.h"

class QWidget;

namespace ui {

// Keeps a window's placement (normal rectangle, maximised or not) in section "Interface" of the
// options file, under the keys the program has always used, so an options file written by an
// older copy still places the window.
class FormPlacement : public QObject {
  Q_OBJECT

 public:
  FormPlacement(QWidget& form, QObject* parent);

  void SetIniFile(std::function<platform::TIniFile()> openFile);
  void SetActive(bool active);
  bool Active() const;

  // Restores the stored placement; done by itself when the form is first shown. A maximised
  // window comes back maximised; a rectangle that no screen shows any more (a monitor unplugged
  // since) comes back centred on the primary screen. Nothing happens while inactive or when
  // nothing is stored.
  void RestoreFormPlacement();

  // Writes the placement. Throws platform::IniWriteError when the file cannot be written.
  void SaveFormPlacement();

  // A rectangle that can be grabbed on some screen stays where it is; any other is moved, at
  // most as large as the primary screen's work area, to its centre.
  static QRect OnSomeScreen(const QRect& rectangle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_form;
  std::function<platform::TIniFile()> m_openFile;
  bool m_active = false;
  bool m_restoredOnShow = false;
};

}  // namespace ui
