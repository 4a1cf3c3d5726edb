#include "core/SettingsLocation.h"

#include <cstdint>

#include "core/FilterList.h"
#include "core/Options.h"
#include "core/SystemHelpers.h"
#include "platform/FileAttributes.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace core {
namespace {

// What a settings file is, as its sentence names it.
enum class FileKind { Options, Filters, Marker };

bool FileExists(platform::FileSystem& fileSystem, const std::string& path) {
  const std::uint32_t attributes = fileSystem.GetFileAttributes(path);
  return attributes != platform::InvalidFileAttributes &&
         (attributes & platform::AttributeDirectory) == 0;
}

// "C:\usr\share\vignetrix" for a program in "C:\usr\bin"; empty for a program at a drive's root.
std::string SharedFolder(const std::string& programFolder) {
  const std::size_t lastBackslash = programFolder.rfind('\\');
  if (lastBackslash == std::string::npos) {
    return {};
  }
  return programFolder.substr(0, lastBackslash) + "\\share\\vignetrix";
}

// "Vignetrix.cfg", as the options file of any folder is named.
std::string OptionsFileName() {
  return OptionsFilePath({}).substr(1);
}

std::string IgnoredFileMessage(FileKind kind, const std::string& path,
                               const platform::SettingsFileTrust& trust) {
  std::string message;
  switch (kind) {
    case FileKind::Options:
      message = "le fichier des options « " + path + " » est ignoré : ";
      break;
    case FileKind::Filters:
      message = "le fichier des filtres « " + path + " » est ignoré : ";
      break;
    case FileKind::Marker:
      message = "la marque d'installation « " + path + " » est ignorée : ";
      break;
  }
  switch (trust.reason) {
    case platform::DistrustReason::OwnedByOther:
      return message + "il appartient à un autre utilisateur";
    case platform::DistrustReason::WritableByOthers:
      return message + "d'autres utilisateurs peuvent le modifier";
    case platform::DistrustReason::FolderOwnedByOther:
      return message + "le dossier « " + trust.folder + " » appartient à un autre utilisateur";
    case platform::DistrustReason::FolderWritableByOthers:
      return message + "d'autres utilisateurs peuvent écrire dans le dossier « " + trust.folder +
             " »";
    case platform::DistrustReason::None:
      break;
  }
  return message;
}

// A settings file as found: there or not, trusted or not.
struct Examined {
  bool exists = false;
  bool trusted = true;

  bool Usable() const { return exists && trusted; }
};

class Locator {
 public:
  Locator(platform::Process& process, platform::FileSystem& fileSystem, SettingsFiles& files)
      : m_process(process), m_fileSystem(fileSystem), m_files(files) {}

  // Names the file when it is there and not trusted.
  Examined Examine(FileKind kind, const std::string& path) {
    const platform::SettingsFileTrust trust = m_process.TrustSettingsFile(path);
    const Examined examined{FileExists(m_fileSystem, path), trust.Trusted()};
    if (examined.exists && !examined.trusted) {
      m_files.ignored.push_back(IgnoredFileMessage(kind, path, trust));
    }
    return examined;
  }

  // The options file in the user's settings folder, or "Vignetrix.cfg" alone when there is none.
  void KeepOptionsIn(const std::string& userFolder) {
    if (userFolder.empty()) {
      m_files.optionsFile = OptionsFileName();
      m_files.optionsTrusted = false;
      return;
    }
    m_files.optionsFile = OptionsFilePath(userFolder);
    const platform::SettingsFileTrust trust = m_process.TrustSettingsFile(m_files.optionsFile);
    m_files.optionsTrusted = trust.Trusted();
    // Named even when it is still to be made: the write at close will fail, and this says why.
    if (!trust.Trusted()) {
      m_files.ignored.push_back(IgnoredFileMessage(FileKind::Options, m_files.optionsFile, trust));
    }
  }

  // The first filters file there and trusted; else the first place where one may yet be put, so
  // that the path names where the user would write it.
  void ChooseFilters(const std::vector<std::string>& candidates) {
    std::string firstPlace;
    for (const std::string& candidate : candidates) {
      const Examined examined = Examine(FileKind::Filters, candidate);
      if (examined.Usable()) {
        m_files.filtersFile = candidate;
        return;
      }
      if (!examined.exists && examined.trusted && firstPlace.empty()) {
        firstPlace = candidate;
      }
    }
    m_files.filtersFile = firstPlace;
  }

 private:
  platform::Process& m_process;
  platform::FileSystem& m_fileSystem;
  SettingsFiles& m_files;
};

}  // namespace

SettingsFiles LocateSettingsFiles(platform::Process& process, platform::FileSystem& fileSystem) {
  SettingsFiles files;
  Locator locator(process, fileSystem, files);
  const std::string programFolder = ProgramFolder(process);
  const std::string sharedFolder = SharedFolder(programFolder);
  const bool installed =
      !sharedFolder.empty() &&
      locator.Examine(FileKind::Marker, sharedFolder + "\\" + InstallationMarkerName).Usable();
  if (installed) {
    const std::string userFolder = process.UserSettingsFolder();
    locator.KeepOptionsIn(userFolder);
    std::vector<std::string> filters;
    if (!userFolder.empty()) {
      filters.push_back(FiltersFilePath(userFolder));
    }
    filters.push_back(FiltersFilePath(sharedFolder));
    locator.ChooseFilters(filters);
    return files;
  }

  const std::string besideOptions = OptionsFilePath(programFolder);
  const Examined beside = locator.Examine(FileKind::Options, besideOptions);
  const bool optionsBeside = beside.Usable() || (!beside.exists && beside.trusted &&
                                                 process.CanWriteProgramFolder(OptionsFileName()));
  std::string userFolder;
  if (!optionsBeside) {
    userFolder = process.UserSettingsFolder();
  }
  if (optionsBeside || userFolder.empty()) {
    files.optionsFile = besideOptions;
    files.optionsTrusted = beside.trusted;
    locator.ChooseFilters({FiltersFilePath(programFolder)});
    return files;
  }
  locator.KeepOptionsIn(userFolder);
  // Filters are only read: a copy that may not write beside itself still reads the filters it
  // carries there.
  locator.ChooseFilters({FiltersFilePath(userFolder), FiltersFilePath(programFolder)});
  return files;
}

}  // namespace core
