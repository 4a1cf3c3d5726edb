#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "tests/support/ScriptedMessageBoxes.h"
#include "ui/components/MessageBoxes.h"

namespace {

struct TextCase {
  std::string text;
  QString shown;
};

// Two different break characters side by side form one pair, in either order, read from the left:
// "a\r\n\r\nb" is two pairs and gives two line feeds. Two equal characters are no pair, so
// "a\n\nb" keeps both, and a lone carriage return becomes a line feed.
TEST(MessageText, EachLineBreakPairBecomesOneLineFeed) {
  const TextCase cases[] = {
      {"\n\rAucun fichier sélectionné pour la suppression !",
       "\nAucun fichier sélectionné pour la suppression !"},
      {"Voulez-vous supprimer ?\n\rAttention.", "Voulez-vous supprimer ?\nAttention."},
      {"Un.\r\nDeux.", "Un.\nDeux."},
      {"a\n\r\n\rb", "a\n\nb"},
      {"a\r\n\r\nb", "a\n\nb"},
      {"a\nb", "a\nb"},
      {"a\rb", "a\nb"},
      {"a\n\nb", "a\n\nb"},
      {"fin\n\r", "fin\n"},
      {"", ""},
  };
  for (const TextCase& testCase : cases) {
    EXPECT_EQ(ui::MessageText(testCase.text), testCase.shown) << testCase.text;
  }
}

// Only the last character decides. '2' (0x32) sorts after '.' (0x2E) and gets a full stop; '!'
// (0x21), a space (0x20) and '.' itself do not. The final "é" ends in byte 0xA9 in UTF-8, which is
// negative in a signed char but must still count as sorting after. An empty text stays empty.
TEST(ErrorReportText, AddsAFullStopAfterACharacterThatSortsAfterIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"Impossible d'écrire dans C:\\X\\Vignetrix.cfg",
       "Impossible d'écrire dans C:\\X\\Vignetrix.cfg."},
      {"Déjà fini.", "Déjà fini."},
      {"Erreur !", "Erreur !"},
      {"Taille 12", "Taille 12."},
      {"Dossier vide ", "Dossier vide "},
      {"Fichier supprimé", "Fichier supprimé."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ui::ErrorReportText(message), shown) << message;
  }
}

// What a real box showed, read while it was up.
struct ShownBox {
  QString title;
  QString text;
  QStringList buttons;
  QString defaultButton;
};

// Runs `showBox`, reads the modal box it shows, then presses `key` on it.
ShownBox ShowAndPress(const std::function<void()>& showBox, int key) {
  ShownBox shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box may not be up yet at this tick; the next one tries again.
    if (box == nullptr) {
      return;
    }
    // Stopped before the key is sent, so that no later tick reads or answers the box again.
    poll.stop();
    shown.title = box->windowTitle();
    shown.text = box->text();
    for (QAbstractButton* button : box->buttons()) {
      shown.buttons.append(button->text());
    }
    if (box->defaultButton() != nullptr) {
      shown.defaultButton = box->defaultButton()->text();
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
  });
  poll.start(10);
  // Blocks until the key closes the box; the timer has filled `shown` by then.
  showBox();
  return shown;
}

TEST(QtMessageBoxes, ConfirmationAnswersYesOnEnterAndNoOnEscape) {
  QWidget window;
  ui::QtMessageBoxes boxes(&window);
  // Starts as the opposite of the expected answer, so the check cannot pass unless Confirm returns
  // true.
  bool answer = false;
  const ShownBox enter = ShowAndPress(
      [&] {
        answer = boxes.Confirm(
            "La liste contient 1 fichier non détruit\n\r"
            "Voulez-vous effacer la liste ?");
      },
      Qt::Key_Return);
  EXPECT_TRUE(answer);
  EXPECT_EQ(enter.title, "Confirmation");
  EXPECT_EQ(enter.text, "La liste contient 1 fichier non détruit\nVoulez-vous effacer la liste ?");
  EXPECT_EQ(enter.buttons.size(), 2);
  EXPECT_TRUE(enter.buttons.contains("&Oui"));
  EXPECT_TRUE(enter.buttons.contains("&Non"));
  EXPECT_EQ(enter.defaultButton, "&Oui");

  answer = true;
  ShowAndPress([&] { answer = boxes.Confirm("Voulez-vous supprimer ?"); }, Qt::Key_Escape);
  EXPECT_FALSE(answer);
}

TEST(QtMessageBoxes, OtherBoxesHaveTheirTitleAndOneOkButton) {
  QWidget window;
  ui::QtMessageBoxes boxes(&window);
  struct Case {
    std::function<void()> show;
    QString title;
    QString text;
  };
  const Case cases[] = {
      {[&] { boxes.Inform("\n\rAucun fichier sélectionné pour la suppression !"); }, "Information",
       "\nAucun fichier sélectionné pour la suppression !"},
      {[&] { boxes.Warn("Un.\r\nDeux."); }, "Avertissement", "Un.\nDeux."},
      {[&] { boxes.ReportError("Impossible d'écrire dans C:\\A.cfg"); }, "Vignetrix",
       "Impossible d'écrire dans C:\\A.cfg."},
  };
  for (const Case& testCase : cases) {
    // With a single button, QMessageBox treats Escape as pressing it, so the box closes without a
    // Cancel button.
    const ShownBox shown = ShowAndPress(testCase.show, Qt::Key_Escape);
    EXPECT_EQ(shown.title, testCase.title);
    EXPECT_EQ(shown.text, testCase.text);
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
  }
}

TEST(ScriptedMessageBoxes, RecordsCallsAndAnswersFromItsScript) {
  using Kind = test_support::ScriptedMessageBoxes::Kind;
  test_support::ScriptedMessageBoxes boxes;
  // Answers are used in the order queued, and only by Confirm: the Inform between the two
  // confirmations takes none.
  boxes.AnswerNextConfirm(true);
  boxes.AnswerNextConfirm(false);
  EXPECT_TRUE(boxes.Confirm("first"));
  boxes.Inform("note");
  EXPECT_FALSE(boxes.Confirm("second"));
  boxes.Warn("careful");
  boxes.ReportError("broken");
  const std::vector<test_support::ScriptedMessageBoxes::Message> expected = {
      {Kind::Confirm, "first"}, {Kind::Inform, "note"},  {Kind::Confirm, "second"},
      {Kind::Warn, "careful"},  {Kind::Error, "broken"},
  };
  EXPECT_EQ(boxes.Messages(), expected);
  EXPECT_EQ(boxes.UnusedAnswers(), 0u);
}

}  // namespace
