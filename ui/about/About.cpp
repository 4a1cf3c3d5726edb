#include "ui/about/About.h"

#include <QLabel>
#include <QPushButton>

#include "ui/about/ASLink.h"
#include "ui/about/AboutResources.h"
#include "ui/about/Bevels.h"

namespace about {

namespace {

QFont InterfaceFont() {
  QFont font(QStringLiteral("Verdana"));
  // A pixel size keeps the text in step with the pixel geometry used throughout, whatever the
  // screen's DPI.
  font.setPixelSize(11);
  return font;
}

QLabel* CreateLabel(QWidget* parent, const char* name, int left, int top) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Keeps QLabel from detecting rich text, so markup characters appear literally.
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  return label;
}

}  // namespace

TAbout::TAbout(QWidget* owner, platform::Shell& shell)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_panel1(new BevelPanel(this)),
      m_btnOk(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName(QStringLiteral("About"));
  // The dialog must be created with new, and pointers to it or its children must not be kept after
  // OK, since accept also deletes it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("A propos de..."));
  setFont(InterfaceFont());
  setFixedSize(257, 197);

  m_panel1->setObjectName(QStringLiteral("Panel1"));
  m_panel1->setGeometry(8, 8, 243, 153);
  CreatePanelContents(shell);

  m_btnOk->setObjectName(QStringLiteral("BtnOk"));
  m_btnOk->setGeometry(175, 168, 75, 22);
  m_btnOk->setDefault(true);
  m_btnOk->setFocus();
  connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TAbout::CreatePanelContents(platform::Shell& shell) {
  m_bevel1 = new LoweredBox(m_panel1);
  m_bevel1->setObjectName(QStringLiteral("Bevel1"));
  m_bevel1->setGeometry(10, 95, 225, 11);

  m_icon = CreateLabel(m_panel1, "Icon", 8, 8);
  m_icon->setFixedSize(32, 32);
  m_icon->setScaledContents(true);
  m_icon->setPixmap(ProgramIcon(32));

  m_productName = CreateLabel(m_panel1, "ProductName", 45, 25);
  m_copyright = CreateLabel(m_panel1, "Copyright", 10, 45);
  // Gives text set later the full line: 10 + 223 ends at 233, inside the panel's 243.
  m_copyright->resize(223, m_copyright->height());

  m_linkWeb = new TASLink(shell, m_panel1);
  m_linkWeb->setObjectName(QStringLiteral("LinkWeb"));
  // Only a starting size: AutoSize is on by default, so setting a caption refits the label while
  // its left-aligned corner stays at 135, 70.
  m_linkWeb->setGeometry(135, 70, 99, 14);
  m_linkWeb->setFont(InterfaceFont());
  m_linkWeb->SetLinkColor(QColor(255, 0, 0));
  m_linkWeb->SetURLType(utHttp);

  m_label3 = CreateLabel(m_panel1, "Label3", 39, 115);
  m_label3->setFixedSize(197, 36);
  m_label3->setWordWrap(true);
  m_label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label3->setText(
      QStringLiteral("Ajoutez d'autres filtres au logiciel avec son fichier de configuration."));

  m_image1 = CreateLabel(m_panel1, "Image1", 10, 115);
  m_image1->setPixmap(SpeechBubble());
  m_image1->adjustSize();
}

}  // namespace about
