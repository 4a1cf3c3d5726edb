#include "ui/main_window/WindowTexts.h"

#include "core/TextHelpers.h"

namespace ui::window_texts {

std::string UndeletedQuestion(std::int64_t undeletedCount, const std::string& question) {
  return "La liste contient " + std::to_string(undeletedCount) +
         core::PluralS(" fichier", undeletedCount) + " non" +
         core::PluralS(" détruit", undeletedCount) + "\n\r" + question;
}

}  // namespace ui::window_texts
