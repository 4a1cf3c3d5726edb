#include "cli/ProgressReports.h"

#include <cstdio>
#include <cstring>

namespace cli {
namespace {

constexpr char Gone[] = "introuvable : supprimé ou renommé depuis la recherche";

}  // namespace

void TerminalProgress::ShowStatus(const std::string& text) {
  m_line.Show(text, static_cast<long long>(m_results.Count()));
}

void TerminalProgress::PumpMessages() {
  if (InterruptCount() > 0) {
    m_state.stop.Request();
  }
}

void TerminalProgress::FolderNotListed(const std::string& folder) {
  m_line.Erase();
  std::fprintf(stderr, "vignetrix-cli: dossier illisible : %s\n", m_results.Shown(folder).c_str());
  ++m_unreadFolders;
}

void TerminalProgress::FileNotRead(const std::string& path) {
  m_line.Erase();
  std::fprintf(stderr, "vignetrix-cli: fichier illisible, non listé : %s\n",
               m_results.Shown(path).c_str());
  // The folder is partly unreadable: counted once among the unreadable folders.
  const std::string folder = path.substr(0, path.rfind('\\') + 1);
  if (folder != m_lastPartlyReadFolder) {
    m_lastPartlyReadFolder = folder;
    ++m_unreadFolders;
  }
}

void DeletionProgress::PumpMessages() {
  if (Interrupted()) {
    m_stop.Request();
  }
}

void DeletionProgress::FileNotRemoved(const std::string& path, const platform::DeleteResult& why) {
  ++m_filesNotRemoved;
  if (why.outcome == platform::DeleteResult::Outcome::Changed) {
    std::fprintf(stderr, "vignetrix-cli: %s a changé depuis la recherche : non supprimé\n",
                 m_results.Shown(path).c_str());
    return;
  }
  std::fprintf(stderr, "vignetrix-cli: non supprimé : %s (%s)\n", m_results.Shown(path).c_str(),
               Reason(path, why).c_str());
}

std::string DeletionProgress::Reason(const std::string& path, const platform::DeleteResult& why) {
  using Outcome = platform::DeleteResult::Outcome;
  switch (why.outcome) {
    case Outcome::NotFound:
      return Gone;
    case Outcome::ReadOnly:
      return "fichier en lecture seule ; « --read-only » le supprime quand même";
    case Outcome::Folder:
      return "c'est un dossier";
    case Outcome::Removed:
    case Outcome::Refused:
    case Outcome::Changed:
      break;
  }
  if (why.systemError != 0) {
    return std::string("refusé par le système : ") + std::strerror(why.systemError);
  }
  // The trash tells only that a file stayed.
  if (m_fileSystem.GetFileAttributes(path, platform::NameMatching::Exact) ==
      platform::InvalidFileAttributes) {
    return Gone;
  }
  return "la corbeille ne l'a pas pris";
}

}  // namespace cli
