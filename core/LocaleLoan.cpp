#include "core/LocaleLoan.h"

#include <mutex>
#include <shared_mutex>
#include <string>

#include "platform/Locale.h"

namespace core {

class LocaleLoan::Gate final : public platform::Locale {
 public:
  explicit Gate(platform::Locale& locale) : m_locale(&locale) {}

  void Close() {
    const std::unique_lock lock(m_mutex);
    m_locale = nullptr;
  }

  std::string ToLower(const std::string& text) override {
    const std::shared_lock lock(m_mutex);
    return m_locale != nullptr ? m_locale->ToLower(text) : text;
  }
  std::string ToUpper(const std::string& text) override {
    const std::shared_lock lock(m_mutex);
    return m_locale != nullptr ? m_locale->ToUpper(text) : text;
  }
  int CompareIgnoreCase(const std::string& left, const std::string& right) override {
    const std::shared_lock lock(m_mutex);
    return m_locale != nullptr ? m_locale->CompareIgnoreCase(left, right) : left.compare(right);
  }
  std::string ThousandsSeparator() override {
    const std::shared_lock lock(m_mutex);
    return m_locale != nullptr ? m_locale->ThousandsSeparator() : std::string();
  }

 private:
  std::shared_mutex m_mutex;
  platform::Locale* m_locale;
};

LocaleLoan::LocaleLoan(platform::Locale& locale) : m_gate(std::make_shared<Gate>(locale)) {}

LocaleLoan::~LocaleLoan() {
  m_gate->Close();
}

std::shared_ptr<platform::Locale> LocaleLoan::Lent() const {
  return m_gate;
}

}  // namespace core
