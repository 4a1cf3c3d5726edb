#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Shell.h"

class QPainter;

namespace about {

enum TURLType { utFile, utFtp, utGopher, utHttp, utHttps, utMailto, utNews, utTelnet, utWais };
enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A colour as the label's properties hold it: a fixed colour, or a role of the palette looked up
// when painting, so that the button-highlight colour follows the desktop's theme.
class TColor {
 public:
  explicit TColor(const QColor& fixed) : m_fixed(fixed) {}
  static TColor FromRole(QPalette::ColorRole role);

  QColor Resolve(const QPalette& palette) const;
  bool operator==(const TColor& other) const = default;

 private:
  QColor m_fixed;
  std::optional<QPalette::ColorRole> m_role;
};

TColor clBtnHighlight();

// A label that shows a caption with a one-colour drop shadow, takes a second colour under the
// mouse, shows a pointing hand, and opens its address through the shell when clicked. Like a
// plain label it never takes the focus itself: its accelerator hands the focus to FocusControl.
// It stays a light widget, painted on its parent's surface; nothing here asks for a native window.
class TASLink : public QWidget {
  Q_OBJECT

 public:
  TASLink(platform::Shell& shell, QWidget* parent);

  QWidget* FocusControl() const { return m_focusControl; }
  void SetFocusControl(QWidget* control);
  TAlignment Alignment() const { return m_alignment; }
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return m_autoSize; }
  void SetAutoSize(bool autoSize);
  TTextLayout Layout() const { return m_layout; }
  void SetLayout(TTextLayout layout);
  TColor ShadowColor() const { return m_shadowColor; }
  void SetShadowColor(const TColor& color);
  std::uint8_t ShadowSize() const { return m_shadowSize; }
  void SetShadowSize(std::uint8_t size);
  TShadowPosition ShadowPos() const { return m_shadowPos; }
  void SetShadowPos(TShadowPosition position);
  bool WordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool wordWrap);
  bool ShowAccelChar() const { return m_showAccelChar; }
  void SetShowAccelChar(bool show);
  bool ShowFocus() const { return m_showFocus; }
  void SetShowFocus(bool show);
  bool FocusControlFocused() const { return m_focusControlFocused; }
  QString URLAdr() const { return m_urlAdr; }
  void SetURLAdr(const QString& address);
  bool URLEnabled() const { return m_urlEnabled; }
  void SetURLEnabled(bool enabled);
  QString URLFile() const { return m_urlFile; }
  void SetURLFile(const QString& file);
  TURLType URLType() const { return m_urlType; }
  void SetURLType(TURLType type);
  bool URLTypeAdd() const { return m_urlTypeAdd; }
  void SetURLTypeAdd(bool add);
  QColor HoverSavedColor() const { return m_hoverSavedColor; }
  QColor LinkColor() const { return m_linkColor; }
  void SetLinkColor(const QColor& color);
  bool Transparent() const { return m_transparent; }
  void SetTransparent(bool transparent);

  QString Caption() const { return m_caption; }
  void SetCaption(const QString& caption);
  // The font colour, which hovering replaces; the disabled look keeps the palette's grey.
  QColor FontColor() const;
  void SetFontColor(const QColor& color);
  // The background painted when the label is not transparent.
  QColor Color() const;
  void SetColor(const QColor& color);

  // The address a click opens, built from URLType, URLTypeAdd, URLAdr and URLFile.
  QString LinkAddress() const;

  // The platform's click (OnClick), then the link, then a repaint.
  void Click();

 signals:
  void OnClick();
  void OnDblClick();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OpenLink();
  // Tells screen readers that the address read as the link's description has changed.
  void AddressChanged();
  // Draws the caption into `bounds`, or with `measure` only measures it; returns the extent of
  // caption and shadow together.
  QRect DrawLinkText(QPainter* painter, const QRect& bounds, int flags, bool measure) const;
  void FitToText();
  void FocusChanged(QWidget* now);
  void GrabAccelerator();
  void AcceleratorPressed();

  platform::Shell& m_shell;
  QPointer<QWidget> m_focusControl;
  TAlignment m_alignment = taLeftJustify;
  bool m_autoSize = true;
  TTextLayout m_layout = tlTop;
  TColor m_shadowColor = clBtnHighlight();
  std::uint8_t m_shadowSize = 1;
  TShadowPosition m_shadowPos = spLeftTop;
  bool m_wordWrap = false;
  bool m_showAccelChar = true;
  bool m_showFocus = false;
  bool m_focusControlFocused = false;
  QString m_urlAdr;
  bool m_urlEnabled = true;
  QString m_urlFile;
  TURLType m_urlType = utMailto;
  bool m_urlTypeAdd = true;
  QColor m_hoverSavedColor;
  QColor m_linkColor{0, 0, 255};
  bool m_transparent = true;
  QString m_caption;
  bool m_pressed = false;
  std::vector<int> m_shortcutIds;
};

}  // namespace about
