#include "cli/ProgressReports.h"

#include <cstdio>

#include "core/DeletionReasons.h"
#include "core/ListingReasons.h"

namespace cli {

void TerminalProgress::ShowStatus(const std::string& text) {
  m_line.Show(text, static_cast<long long>(m_results.Count()));
}

void TerminalProgress::PumpMessages() {
  if (InterruptCount() > 0) {
    m_state.stop.Request();
  }
}

// A folder that failed is one the search could not read, and is told as such.
void TerminalProgress::FolderNotListed(const std::string& folder, int systemError) {
  ReportUnreadFolder(folder, core::NotListedReason(systemError));
}

void TerminalProgress::FolderFailed(const std::string& folder, const std::string& error) {
  ReportUnreadFolder(folder, error);
}

void TerminalProgress::ReportUnreadFolder(const std::string& folder, const std::string& reason) {
  m_line.Erase();
  const std::string shown = m_results.ShownInMessage(folder);
  if (reason.empty()) {
    std::fprintf(stderr, "vignetrix-cli: dossier illisible : %s\n", shown.c_str());
  } else {
    std::fprintf(stderr, "vignetrix-cli: dossier illisible : %s (%s)\n", shown.c_str(),
                 reason.c_str());
  }
  ++m_unreadFolders;
}

void TerminalProgress::FileNotRead(const std::string& path, int systemError) {
  m_line.Erase();
  const std::string shown = m_results.ShownInMessage(path);
  const std::string reason = core::NotListedReason(systemError);
  if (reason.empty()) {
    std::fprintf(stderr, "vignetrix-cli: fichier illisible, non listé : %s\n", shown.c_str());
  } else {
    std::fprintf(stderr, "vignetrix-cli: fichier illisible, non listé : %s (%s)\n", shown.c_str(),
                 reason.c_str());
  }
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
    std::fprintf(stderr, "vignetrix-cli: %s %s : non supprimé\n",
                 m_results.ShownInMessage(path).c_str(), core::NotRemovedReason(why).c_str());
    return;
  }
  std::string reason = core::NotRemovedReason(why);
  if (why.outcome == platform::DeleteResult::Outcome::ReadOnly) {
    reason += " ; « --read-only » le supprime quand même";
  }
  std::fprintf(stderr, "vignetrix-cli: non supprimé : %s (%s)\n",
               m_results.ShownInMessage(path).c_str(), reason.c_str());
}

void DeletionProgress::FileLeftOnNetworkDrive(const std::string& path) {
  ++m_filesNotRemoved;
  std::fprintf(stderr,
               "vignetrix-cli: non supprimé : %s (lecteur réseau, sans corbeille ; "
               "« --permanent-network » le supprime définitivement)\n",
               m_results.ShownInMessage(path).c_str());
}

}  // namespace cli
