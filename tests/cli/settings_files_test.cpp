#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/CliFixture.h"
#include "tests/support/ProcessRunner.h"

namespace {

namespace fs = std::filesystem;
using test_support::Lines;
using test_support::ProcessResult;
using test_support::RunProcess;

constexpr uid_t Nobody = 65534;
constexpr const char* EveryFile = "[Filtres]\nDocuments=*\n";

class SettingsFilesTest : public test_support::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    if (geteuid() != 0) {
      GTEST_SKIP() << "files of another user are made by root only";
    }
    fs::create_directories(m_folder / "copy");
    fs::copy_file(VIGNETRIX_CLI_PATH, m_folder / "copy/vignetrix-cli");
    MakeFile("docs/important.doc");
  }

  void Write(const std::string& relative, const std::string& text, uid_t owner = 0) {
    const fs::path path = m_folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  }

  // Folders below the test's folder, made by another user.
  void MakeFoldersOf(const std::string& relative, uid_t owner) {
    fs::create_directories(m_folder / relative);
    for (fs::path folder = m_folder / relative; folder != m_folder; folder = folder.parent_path()) {
      ASSERT_EQ(::chown(folder.c_str(), owner, owner), 0);
    }
  }
};

// A copy in /tmp/foo once read /tmp/share/vignetrix/Vignetrix.ini, which anyone may make: root's
// "-a -d -y" deleted every file that "nobody" had a filter written for. Only an installed copy
// reads a sample there, and no file another user could have written is read.
TEST_F(SettingsFilesTest, FiltersAnotherUserCouldHaveWrittenDeleteNothing) {
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string ignored;  // the line that names the file left aside; empty when none
    bool deleted;
  };
  const std::string share = m_dosFolder + "\\share";
  const std::string copy = m_dosFolder + "\\copy";
  const Case cases[] = {
      {"a sample planted in the share folder beside the copy's folder",
       [&] {
         MakeFoldersOf("share/vignetrix", Nobody);
         Write("share/vignetrix/Vignetrix.ini", EveryFile, Nobody);
       },
       "", false},
      {"a copy made to look installed",
       [&] {
         MakeFoldersOf("share/vignetrix", Nobody);
         Write("share/vignetrix/installed", "", Nobody);
         Write("share/vignetrix/Vignetrix.ini", EveryFile, Nobody);
       },
       "vignetrix-cli: la marque d'installation « " + share +
           "\\vignetrix\\installed » est ignorée : le dossier « " + share +
           " » appartient à un autre utilisateur",
       false},
      {"filters beside the copy written by another user",
       [&] { Write("copy/Vignetrix.ini", EveryFile, Nobody); },
       "vignetrix-cli: le fichier des filtres « " + copy +
           "\\Vignetrix.ini » est ignoré : il appartient à un autre utilisateur",
       false},
      {"filters beside a copy in a folder anyone may write",
       [&] {
         Write("copy/Vignetrix.ini", EveryFile);
         fs::permissions(m_folder / "copy", fs::perms::all);
       },
       "vignetrix-cli: le fichier des filtres « " + copy +
           "\\Vignetrix.ini » est ignoré : d'autres utilisateurs peuvent écrire dans le dossier "
           "« " +
           copy + " »",
       false},
      {"the copy's own filters", [&] { Write("copy/Vignetrix.ini", EveryFile); }, "", true},
  };
  for (const Case& test : cases) {
    fs::remove_all(m_folder / "share");
    fs::remove(m_folder / "copy/Vignetrix.ini");
    fs::permissions(m_folder / "copy", fs::perms::owner_all);
    MakeFile("docs/important.doc");
    test.plant();

    const ProcessResult result = RunProcess((m_folder / "copy/vignetrix-cli").string(),
                                            {"-a", "-d", "-y", (m_folder / "docs").string()});

    EXPECT_EQ(fs::exists(m_folder / "docs/important.doc"), !test.deleted) << test.name;
    const std::vector<std::string> errors = Lines(result.standardError);
    const auto ignoredLines = std::count_if(errors.begin(), errors.end(), [](const auto& line) {
      return line.find("ignoré") != std::string::npos;
    });
    EXPECT_EQ(ignoredLines, test.ignored.empty() ? 0 : 1) << test.name << "\n"
                                                          << result.standardError;
    if (!test.ignored.empty()) {
      EXPECT_NE(std::find(errors.begin(), errors.end(), test.ignored), errors.end())
          << test.name << "\n"
          << result.standardError;
    }
  }
}

}  // namespace
