#pragma once

#include <QDialog>

#include "platform/Shell.h"

class QLabel;
class QPushButton;

namespace about {

class BevelPanel;
class LoweredBox;
class TASLink;

// The About box: program icon, product name, the maker's line, the link to the home page and a
// hint about the filters file. Closing it destroys it.
class TAbout : public QDialog {
  Q_OBJECT

 public:
  TAbout(QWidget* owner, platform::Shell& shell);

  BevelPanel* Panel1() const { return m_panel1; }
  QLabel* ProductName() const { return m_productName; }
  QLabel* Copyright() const { return m_copyright; }
  TASLink* LinkWeb() const { return m_linkWeb; }
  QLabel* Label3() const { return m_label3; }
  QLabel* Image1() const { return m_image1; }
  QPushButton* BtnOk() const { return m_btnOk; }

 private:
  void CreatePanelContents(platform::Shell& shell);

  BevelPanel* m_panel1;
  LoweredBox* m_bevel1 = nullptr;
  QLabel* m_icon = nullptr;
  QLabel* m_productName = nullptr;
  QLabel* m_copyright = nullptr;
  TASLink* m_linkWeb = nullptr;
  QLabel* m_label3 = nullptr;
  QLabel* m_image1 = nullptr;
  QPushButton* m_btnOk;
};

}  // namespace about
