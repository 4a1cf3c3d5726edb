#include "ui/about/LinkAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <mutex>

#include "ui/about/ASLink.h"
#include "ui/about/Accelerator.h"

namespace about {

namespace {

class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TASLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return Link()->ShowAccelChar() ? WithoutAcceleratorMarks(Link()->Caption())
                                       : Link()->Caption();
      case QAccessible::Description:
      case QAccessible::Value:
        return Link()->LinkAddress();
      case QAccessible::Accelerator:
        return Accelerator();
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QStringList actionNames() const override {
    return Link()->isEnabled() ? QStringList{pressAction()} : QStringList{};
  }

  void doAction(const QString& actionName) override {
    if (actionName == pressAction() && Link()->isEnabled()) {
      Link()->Click();
    }
  }

 private:
  TASLink* Link() const { return static_cast<TASLink*>(widget()); }

  QString Accelerator() const {
    if (!Link()->ShowAccelChar()) {
      return {};
    }
    const auto accelerator = AcceleratorOf(Link()->Caption());
    return accelerator ? QKeySequence::mnemonic(QStringLiteral("&") + *accelerator)
                             .toString(QKeySequence::NativeText)
                       : QString{};
  }
};

QAccessibleInterface* CreateLinkAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TASLink::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new LinkAccessible(static_cast<TASLink*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallLinkAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(CreateLinkAccessible); });
}

}  // namespace about
