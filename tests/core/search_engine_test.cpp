/*
 * Runs the search over made-up folder trees and checks which files it lists, in what order, and
 * what it reports on the way. The walk shows a folder and pumps messages before it scans that
 * folder's files, then goes down into its subfolders. Matches go to the result list, counts and
 * the stop request live in SearchState, and failures go to the progress hook. The last tests check
 * what the search relies on in the matcher, and walk a very deep tree on a file system of their
 * own.
 */
#include "core/SearchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/MemoryResultList.h"
#include "core/Options.h"
#include "core/SearchState.h"
#include "core/Wildcard.h"
#include "platform/linux/qt/LinuxLocale.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ResultListTexts.h"
#include "tests/support/ScriptedProgress.h"

namespace core {
namespace {

using test_support::EntryTexts;

using platform::AttributeArchive;
using platform::AttributeDirectory;
using platform::AttributeHidden;
using platform::AttributeSystem;
using platform::AttributeVolumeLabel;

// The 64-bit type carries over to the products and sums below: 3 GiB and 5 GiB do not fit in 32
// bits.
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

// The context keeps references to the options and the filter entries, which the search reads long
// after the context was made: it must refuse temporaries, which would be gone by then.
template <typename OptionsArgument, typename EntriesArgument>
concept MakesAContext = requires(platform::FileSystem& fileSystem, platform::Locale& locale,
                                 ResultList& results, ProgressHook& progress, SearchState& state,
                                 OptionsArgument&& options, EntriesArgument&& entries) {
  // Forwarding keeps the kind of argument: a const reference arrives as an lvalue, a plain type as
  // a temporary.
  SearchContext{fileSystem,
                locale,
                results,
                progress,
                state,
                std::forward<OptionsArgument>(options),
                std::forward<EntriesArgument>(entries)};
};
// The positive case gives the two refusals their meaning: if the expression were wrong for some
// other reason, they would hold for any argument.
static_assert(MakesAContext<const Options&, const std::vector<std::string>&>);
static_assert(!MakesAContext<Options, const std::vector<std::string>&>);
static_assert(!MakesAContext<const Options&, std::vector<std::string>>);

// A result list that notes, for each new entry, whether painting was held back while it came, and
// that can refuse one entry as a failing window would.
class ObservedResultList : public MemoryResultList {
 public:
  void Append(const std::string& text, bool checked,
              const platform::FileIdentity& identity) override {
    // Throws before anything is stored or noted, so a refused entry leaves no trace in the list.
    if (text == m_refusedText) {
      throw std::runtime_error("Cannot add " + text);
    }
    MemoryResultList::Append(text, checked, identity);
    m_appendedWhilePainting.push_back(!PaintingSuspended());
  }

  void RefuseEntry(std::string text) { m_refusedText = std::move(text); }

  // Also false when nothing was appended, so a test has to check the count as well.
  bool AnyAppendedWhilePainting() const {
    for (const bool painting : m_appendedWhilePainting) {
      if (painting) {
        return true;
      }
    }
    return false;
  }

 private:
  // Empty refuses nothing, since the entries are full paths.
  std::string m_refusedText;
  std::vector<bool> m_appendedWhilePainting;
};

class SearchEngineTest : public testing::Test {
 protected:
  SearchEngineTest() { m_fileSystem.AddDrive('C', platform::DriveFixed); }

  // The engine is new for each call, but the results, progress, state and options belong to the
  // fixture. A test that searches twice must clear the results itself, and the counts and statuses
  // add up.
  void Search(const std::string& folder, const std::string& pattern) {
    SearchEngine engine(
        {m_fileSystem, m_locale, m_results, m_progress, m_state, m_options, m_filterEntries});
    engine.SearchFolderTree(folder, pattern);
  }

  test_support::FakeFileSystem m_fileSystem;
  platform::linux_fs::LinuxLocale m_locale;
  ObservedResultList m_results;
  test_support::ScriptedProgress m_progress;
  SearchState m_state;
  Options m_options;
  std::vector<std::string> m_filterEntries;
};

TEST_F(SearchEngineTest, ListsAFoldersOwnFilesBeforeThoseOfItsSubfolders) {
  m_fileSystem.AddFile("C:\\DATA\\Thumbs.db", 3 * GiB);
  m_fileSystem.AddFile("C:\\DATA\\notes.txt", 7);
  // Added before the file directly in Photos and before Archives, yet listed last: the walk sets
  // the order, not the order of adding.
  m_fileSystem.AddFile("C:\\DATA\\Photos\\2020\\thumbs.db", 10);
  m_fileSystem.AddFile("C:\\DATA\\Photos\\THUMBS.DB", 2 * GiB);
  m_fileSystem.AddFile("C:\\DATA\\Archives\\thumbs.db", 1);
  m_fileSystem.AddFile("C:\\DATA\\Archives\\thumbs.db.bak", 1);

  Search("C:\\DATA\\", "thumbs.db");

  EXPECT_EQ(EntryTexts(m_results), (std::vector<std::string>{
                                       "C:\\DATA\\Thumbs.db",
                                       "C:\\DATA\\Archives\\thumbs.db",
                                       "C:\\DATA\\Photos\\THUMBS.DB",
                                       "C:\\DATA\\Photos\\2020\\thumbs.db",
                                   }));
  // The starting folder is shown as it was given, with its final backslash; the folders below it
  // are shown without one.
  EXPECT_EQ(m_progress.Statuses(),
            (std::vector<std::string>{"C:\\DATA\\", "C:\\DATA\\Archives", "C:\\DATA\\Photos",
                                      "C:\\DATA\\Photos\\2020"}));
  EXPECT_EQ(m_progress.PumpCount(), 4);
  EXPECT_EQ(m_state.FoundCount, 4);
  // 3 GiB + 10 + 2 GiB + 1 makes 5 GiB + 11. The sizes of notes.txt and thumbs.db.bak stay out.
  EXPECT_EQ(m_state.FoundTotal, static_cast<std::int64_t>(5 * GiB + 11));
}

TEST_F(SearchEngineTest, WithAllFiltersEachEntryScansTheFolderInTurnAndFilesCanCountTwice) {
  m_options.AllFilters = true;
  // The third entry has no pattern and the fourth an empty one; neither lists anything nor stops
  // the entries after it. "*.DB" also finds lower-case names.
  m_filterEntries = {"Vignettes (thumbs.db)", "Bases (*.DB)", "Sans motif", "Vide ()",
                     "Textes (*.txt)"};
  m_fileSystem.AddFile("C:\\DATA\\b.db", 100);
  m_fileSystem.AddFile("C:\\DATA\\Thumbs.db", 10);
  m_fileSystem.AddFile("C:\\DATA\\a.txt", 1);
  m_fileSystem.AddFile("C:\\DATA\\ÉTÉ.DB", 10000);
  m_fileSystem.AddFile("C:\\DATA\\Photos\\x.db", 1000);

  // The folder comes without its final backslash here, and the listed paths still have exactly one
  // after DATA.
  Search("C:\\DATA", "pattern unused while all filters are searched");

  EXPECT_EQ(EntryTexts(m_results), (std::vector<std::string>{
                                       "C:\\DATA\\Thumbs.db",
                                       "C:\\DATA\\b.db",
                                       "C:\\DATA\\Thumbs.db",
                                       "C:\\DATA\\ÉTÉ.DB",
                                       "C:\\DATA\\a.txt",
                                       "C:\\DATA\\Photos\\x.db",
                                   }));
  EXPECT_EQ(m_state.FoundCount, 6);
  // Thumbs.db matches the first two filters, so its 10 bytes count twice: 10 for the first filter,
  // 100 + 10 + 10000 for the second, 1 for the last, then 1000 for Photos, where only the second
  // one matches.
  EXPECT_EQ(m_state.FoundTotal, 10 + 100 + 10 + 10000 + 1 + 1000);
  // One listing per folder, however many filter entries there are.
  EXPECT_EQ(m_fileSystem.AccessCount('C'), 2);
}

TEST_F(SearchEngineTest, EntersHiddenFoldersButNeverSystemFolders) {
  m_fileSystem.AddFolder("C:\\Cache", AttributeDirectory | AttributeHidden);
  m_fileSystem.AddFile("C:\\Cache\\thumbs.db");
  m_fileSystem.AddFolder("C:\\System Volume Information", AttributeDirectory | AttributeSystem);
  m_fileSystem.AddFile("C:\\System Volume Information\\thumbs.db");
  // An ordinary folder, but out of reach because the walk does not enter the system folder above
  // it.
  m_fileSystem.AddFile("C:\\System Volume Information\\Below\\thumbs.db");
  m_fileSystem.AddFolder("C:\\Both", AttributeDirectory | AttributeHidden | AttributeSystem);
  m_fileSystem.AddFile("C:\\Both\\thumbs.db");
  // The system attribute bars folders, not files: this file has it and is listed.
  m_fileSystem.AddFile("C:\\Thumbs.db", 1, AttributeHidden | AttributeSystem | AttributeArchive);
  m_fileSystem.AddFile("C:\\Folders\\thumbs.db\\inside.txt");  // a folder whose name matches
  // The volume label attribute rules out files and folders alike: this file is not listed and
  // C:\Labelled is not entered, while C:\Volume itself is walked.
  m_fileSystem.AddFile("C:\\Volume\\thumbs.db", 1, AttributeVolumeLabel);
  m_fileSystem.AddFolder("C:\\Labelled", AttributeDirectory | AttributeVolumeLabel);
  m_fileSystem.AddFile("C:\\Labelled\\thumbs.db");

  Search("C:\\", "thumbs.db");

  EXPECT_EQ(EntryTexts(m_results),
            (std::vector<std::string>{"C:\\Thumbs.db", "C:\\Cache\\thumbs.db"}));
  EXPECT_EQ(m_progress.Statuses(),
            (std::vector<std::string>{"C:\\", "C:\\Cache", "C:\\Folders", "C:\\Folders\\thumbs.db",
                                      "C:\\Volume"}));
}

TEST_F(SearchEngineTest, ScanFolderFindsOneFoldersFilesWithoutDescending) {
  m_fileSystem.AddFile("C:\\Cache.db");
  m_fileSystem.AddFile("C:\\DATA\\cache.db");

  SearchEngine engine(
      {m_fileSystem, m_locale, m_results, m_progress, m_state, m_options, m_filterEntries});
  // Scans without the walk around it, so no status is shown and the match in DATA stays unfound.
  engine.ScanFolder("C:\\", "cache.db");

  EXPECT_EQ(EntryTexts(m_results), std::vector<std::string>{"C:\\Cache.db"});
  EXPECT_TRUE(m_progress.Statuses().empty());
}

TEST_F(SearchEngineTest, AFolderThatCannotBeReadEndsAloneAndInSilence) {
  m_fileSystem.AddFile("C:\\A Locked\\thumbs.db");
  m_fileSystem.AddFile("C:\\A Locked\\Below\\thumbs.db");
  // With no listing, the folder Below is not discovered either, so its match is missing too.
  m_fileSystem.FailListing("C:\\A Locked");
  m_fileSystem.AddFile("C:\\B Cut\\1 thumbs.db\\thumbs.db");
  m_fileSystem.AddFile("C:\\B Cut\\thumbs.db");
  m_fileSystem.AddFile("C:\\B Cut\\z folder\\thumbs.db");
  // The one entry that gets through is the folder "1 thumbs.db"; the file and "z folder" come
  // after the cut.
  m_fileSystem.EndListingAfter("C:\\B Cut", 1);
  m_fileSystem.AddFile("C:\\C Open\\thumbs.db");
  m_results.RefuseEntry("C:\\C Open\\thumbs.db");
  m_fileSystem.AddFile("C:\\C Open\\Below\\thumbs.db");
  m_fileSystem.AddFile("C:\\D Next\\thumbs.db");

  Search("C:\\", "thumbs.db");

  // The cut listing ends after its first entry, a folder; the refused entry ends its folder's
  // scan, but not the walk below it.
  EXPECT_EQ(EntryTexts(m_results),
            (std::vector<std::string>{"C:\\B Cut\\1 thumbs.db\\thumbs.db",
                                      "C:\\C Open\\Below\\thumbs.db", "C:\\D Next\\thumbs.db"}));
  EXPECT_EQ(m_progress.Statuses(),
            (std::vector<std::string>{"C:\\", "C:\\A Locked", "C:\\B Cut", "C:\\B Cut\\1 thumbs.db",
                                      "C:\\C Open", "C:\\C Open\\Below", "C:\\D Next"}));
  // The refused entry left its folder's scan by an exception, and painting must be switched on
  // again even then.
  EXPECT_FALSE(m_results.PaintingSuspended());
  // Only a front end that reports failures hears of them, each with its folder and its cause.
  EXPECT_EQ(m_progress.UnlistedFolders(), std::vector<std::string>{"C:\\A Locked\\"});
  EXPECT_EQ(m_progress.FailedFolders(), (std::vector<std::pair<std::string, std::string>>{
                                            {"C:\\C Open\\", "Cannot add C:\\C Open\\thumbs.db"}}));
}

// A match whose status cannot be read has no identity, so a deletion could not tell it from a file
// put in its place since: it is never listed, with any filter, and the search says so.
TEST_F(SearchEngineTest, AMatchWhoseStatusCannotBeReadIsNeverListed) {
  m_options.AllFilters = true;
  // The second filter takes any name, so the file with the unreadable status matches both and must
  // be dropped both times.
  m_filterEntries = {"Vignettes (thumbs.db)", "Tout (*)"};
  m_fileSystem.AddFile("C:\\DATA\\Thumbs.db", 10);
  m_fileSystem.AddFile("C:\\DATA\\notes.txt", 4);
  m_fileSystem.AddFile("C:\\DATA\\Sub\\thumbs.db", 7);
  m_fileSystem.FailStatus("C:\\DATA\\Thumbs.db");

  Search("C:\\DATA", "");

  EXPECT_EQ(EntryTexts(m_results),
            (std::vector<std::string>{"C:\\DATA\\notes.txt", "C:\\DATA\\Sub\\thumbs.db",
                                      "C:\\DATA\\Sub\\thumbs.db"}));
  for (std::size_t index = 0; index < m_results.Count(); ++index) {
    EXPECT_TRUE(m_results.Identity(index).Known()) << m_results.Text(index);
  }
  EXPECT_EQ(m_state.FoundCount, 3);
  // 4 for notes.txt, and 7 twice for the file in Sub, which both filters match.
  EXPECT_EQ(m_state.FoundTotal, 18);
  // Reported once, although two filters match it.
  EXPECT_EQ(m_progress.UnreadFiles(), std::vector<std::string>{"C:\\DATA\\Thumbs.db"});
}

// "data" beside "DATA": a folder is searched by its exact name only, never as its twin. The tree
// and the command line hand out folders as the disk names them.
TEST_F(SearchEngineTest, TwinFoldersThatDifferOnlyInCaseAreSearchedByTheirExactNames) {
  m_fileSystem.AddFile("C:\\x\\data\\thumbs.db");
  m_fileSystem.AddFile("C:\\x\\DATA\\Thumbs.db");
  m_fileSystem.AddFile("C:\\x\\DATA\\sub\\THUMBS.DB");
  struct Case {
    const char* folder;
    std::vector<std::string> found;
  };
  // C:\x\Data matches neither twin exactly, so it finds nothing. In the last case DATA comes
  // before data, as capitals sort first.
  const Case cases[] = {
      {"C:\\x\\data\\", {"C:\\x\\data\\thumbs.db"}},
      {"C:\\x\\DATA", {"C:\\x\\DATA\\Thumbs.db", "C:\\x\\DATA\\sub\\THUMBS.DB"}},
      {"C:\\x\\Data\\", {}},
      {"C:\\x\\",
       {"C:\\x\\DATA\\Thumbs.db", "C:\\x\\DATA\\sub\\THUMBS.DB", "C:\\x\\data\\thumbs.db"}},
  };
  for (const Case& test : cases) {
    m_results.Clear();
    Search(test.folder, "thumbs.db");
    EXPECT_EQ(EntryTexts(m_results), test.found) << test.folder;
  }
  // The progress is not cleared between cases, so this covers all four searches: only the folder
  // that does not exist was reported.
  EXPECT_EQ(m_progress.UnlistedFolders(), std::vector<std::string>{"C:\\x\\Data\\"});
}

TEST_F(SearchEngineTest, PaintingIsHeldBackWhileAFoldersMatchesAreAdded) {
  m_options.AllFilters = true;
  m_filterEntries = {"A (*.db)", "B (*.txt)"};
  m_fileSystem.AddFile("C:\\a.db");
  m_fileSystem.AddFile("C:\\b.txt");
  m_fileSystem.AddFile("C:\\Sub\\c.db");

  // AllFilters is on, so this pattern is ignored; b.txt is found through the second filter.
  Search("C:\\", "*.db");

  // Makes the next check count, since it would also pass on an empty list.
  EXPECT_EQ(m_results.Count(), 3u);
  EXPECT_FALSE(m_results.AnyAppendedWhilePainting());
  EXPECT_FALSE(m_results.PaintingSuspended());
}

TEST_F(SearchEngineTest, NewEntriesAreCheckedAsFilesCheckedSays) {
  m_fileSystem.AddFile("C:\\thumbs.db");
  m_fileSystem.AddFile("C:\\Sub\\thumbs.db");
  // Both values are tried because either one alone could pass by being the list's own default.
  for (const bool filesChecked : {false, true}) {
    SCOPED_TRACE(filesChecked);
    m_results.Clear();
    m_options.FilesChecked = filesChecked;

    Search("C:\\", "thumbs.db");

    ASSERT_EQ(m_results.Count(), 2u);
    for (std::size_t index = 0; index < m_results.Count(); ++index) {
      EXPECT_EQ(m_results.Checked(index), filesChecked);
      EXPECT_TRUE(m_results.Enabled(index));
    }
  }
}

TEST_F(SearchEngineTest, AStopRequestedWhileTheWindowRunsEndsTheWholeWalk) {
  m_fileSystem.AddFile("C:\\A\\thumbs.db");
  m_fileSystem.AddFile("C:\\A\\B\\thumbs.db");
  m_fileSystem.AddFile("C:\\A\\B\\C\\thumbs.db");
  m_fileSystem.AddFile("C:\\A\\D\\thumbs.db");
  m_fileSystem.AddFile("C:\\E\\thumbs.db");
  m_progress.OnPump([this](int pump) {
    // There is one pump per folder, so the third comes in C:\A\B. That is before its files are
    // scanned, so its match is missing, and C, D and E are not even shown.
    if (pump == 3) {
      m_state.stop.Request();
    }
  });

  Search("C:\\", "thumbs.db");

  EXPECT_EQ(EntryTexts(m_results), std::vector<std::string>{"C:\\A\\thumbs.db"});
  EXPECT_EQ(m_progress.Statuses(), (std::vector<std::string>{"C:\\", "C:\\A", "C:\\A\\B"}));
  EXPECT_EQ(m_state.FoundCount, 1);
}

TEST_F(SearchEngineTest, AWalkEnteredAfterAnAbortStillShowsItsFolderAndFindsNothing) {
  m_fileSystem.AddFile("C:\\thumbs.db");
  m_fileSystem.AddFile("C:\\A\\thumbs.db");
  // The search does not clear an earlier request itself, so whoever starts a new search has to do
  // that first.
  m_state.stop.Request();

  Search("C:\\", "thumbs.db");

  EXPECT_EQ(m_progress.Statuses(), std::vector<std::string>{"C:\\"});
  EXPECT_EQ(m_progress.PumpCount(), 1);
  EXPECT_EQ(m_results.Count(), 0u);
  EXPECT_EQ(m_state.FoundCount, 0);
}

// Every text of up to `longest` characters drawn from the alphabet.
std::vector<std::string> AllTexts(const std::vector<std::string>& alphabet, std::size_t longest) {
  // The empty text is the seed from which the longer ones grow. With the alphabet {a, b} and
  // longest 2, the result is "", a, b, aa, ab, ba, bb.
  std::vector<std::string> texts{""};
  std::size_t shorter = 0;
  for (std::size_t length = 1; length <= longest; ++length) {
    // Fixed before the inner loop, because the vector grows while it is read. The texts from
    // shorter up to end are exactly those one character shorter than the ones being made.
    const std::size_t end = texts.size();
    for (std::size_t index = shorter; index < end; ++index) {
      for (const std::string& character : alphabet) {
        texts.push_back(texts[index] + character);
      }
    }
    shorter = end;
  }
  return texts;
}

// The search passes names over without matching them when a pattern cannot match them: it relies
// on these two properties of the matcher.
TEST(WildcardPropertiesTest, PlainPatternsAndPlainLastCharactersMatchOnlyThemselves) {
  // Three characters up to length 6 give 1,093 names, and five up to length 5 give 3,906 patterns:
  // about 4.3 million pairs. "é" brings in a character of two bytes.
  const std::vector<std::string> names = AllTexts({"a", ".", "é"}, 6);
  const std::vector<std::string> patterns = AllTexts({"a", ".", "é", "*", "?"}, 5);
  for (const std::string& pattern : patterns) {
    const bool plain = pattern.find_first_of("*?") == std::string::npos;
    // The comparison is by byte, which is enough here: in UTF-8 no byte of a longer character
    // equals "*" or "?".
    const bool endsPlain = !pattern.empty() && pattern.back() != '*' && pattern.back() != '?';
    for (const std::string& name : names) {
      // Both properties speak of matches, so a pair that does not match has nothing to show.
      if (!MatchWildcard(name, pattern)) {
        continue;
      }
      if (plain) {
        ASSERT_EQ(name, pattern);
      }
      if (endsPlain) {
        // The size test comes first because back() is undefined on an empty string; an empty name
        // must not match such a pattern.
        ASSERT_TRUE(name.size() >= 1 && name.back() == pattern.back())
            << "name " << name << ", pattern " << pattern;
      }
    }
  }
}

// A tree made of one chain of folders, as deep as asked, with one match at the bottom. It counts
// the listings open at once.
class ChainFileSystem : public platform::FileSystem {
 public:
  // The chain is shared with the levels and listings made from it, so the counters outlive
  // whichever of them goes last.
  explicit ChainFileSystem(std::size_t depth) : m_chain(std::make_shared<Chain>(depth)) {}

  platform::DriveMask LogicalDrives() override { return 1u << 2; }
  platform::DriveKind GetDriveKind(const std::string&) override { return platform::DriveFixed; }
  std::optional<platform::VolumeInformation> GetVolumeInformation(const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::uint64_t> GetTotalSize(const std::string&) override { return std::nullopt; }
  // The chain is only walked.
  std::unique_ptr<platform::FolderEnumeration> FindFirst(const std::string&,
                                                         platform::NameMatching) override {
    return nullptr;
  }
  std::uint32_t GetFileAttributes(const std::string&, platform::NameMatching) override {
    return platform::InvalidFileAttributes;
  }
  bool SetFileAttributes(const std::string&, std::uint32_t, platform::NameMatching,
                         const platform::FileIdentity&) override {
    return false;
  }
  platform::DeleteResult DeleteFile(const std::string&, platform::NameMatching,
                                    const platform::FileIdentity&) override {
    return {};
  }
  platform::DeleteResult MoveToTrash(const std::string&, platform::NameMatching,
                                     const platform::FileIdentity&) override {
    return {};
  }
  bool DirectoryExists(const std::string&) override { return false; }
  std::optional<std::string> GetStoredName(const std::string&) override { return std::nullopt; }

  // The top is level 0; each level holds the folder "d", the last one "thumbs.db".
  std::unique_ptr<platform::WalkedFolder> OpenWalk(const std::string&) override {
    // The path is ignored: a walk starts at the top whatever folder it is asked for.
    return std::make_unique<Level>(m_chain, 0);
  }

  std::size_t MostListingsOpen() const { return m_chain->mostOpen; }

 private:
  struct Chain {
    explicit Chain(std::size_t depth) : depth(depth) {}
    std::size_t depth;
    // Listings alive now; mostOpen keeps the highest value this has reached and does not go down.
    std::size_t open = 0;
    std::size_t mostOpen = 0;
  };

  // A listing of exactly one entry. Its lifetime is what is measured: the constructor counts it as
  // open and the destructor takes it off again, so it must not be copied.
  class Listing : public platform::FolderEnumeration {
   public:
    Listing(std::shared_ptr<Chain> chain, std::string name, bool folder)
        : m_chain(std::move(chain)), m_name(std::move(name)), m_folder(folder) {
      // The increment comes before the comparison, so the new listing is included: the first one
      // makes both counters 1.
      m_chain->mostOpen = std::max(m_chain->mostOpen, ++m_chain->open);
    }
    ~Listing() override { --m_chain->open; }

    // True on the first call and false afterwards, which is what ends the listing after its one
    // entry.
    bool Next() override {
      const bool first = !m_read;
      m_read = true;
      return first;
    }
    const std::string& Name() const override { return m_name; }
    std::uint32_t Attributes(std::uint32_t) override {
      return m_folder ? AttributeDirectory : AttributeArchive;
    }
    std::uint64_t Size() override { return 1; }
    platform::FileIdentity Identity() override {
      // A match without a known identity is not listed, so the file at the bottom has to offer
      // one.
      return {platform::FileIdentity::Basis::SizeAndModificationTime, 1, 1, 1, 0, 0};
    }

   private:
    std::shared_ptr<Chain> m_chain;
    std::string m_name;
    bool m_folder;
    bool m_read = false;
  };

  // Just a position in the chain. It opens nothing until List is called, so a walk may hold levels
  // without raising the count of open listings.
  class Level : public platform::WalkedFolder {
   public:
    Level(std::shared_ptr<Chain> chain, std::size_t level)
        : m_chain(std::move(chain)), m_level(level) {}

    std::unique_ptr<platform::FolderEnumeration> List() override {
      // Levels 0 to depth - 1 hold the folder "d" and level depth holds the file, so a full walk
      // visits depth + 1 folders.
      const bool bottom = m_level == m_chain->depth;
      return std::make_unique<Listing>(m_chain, bottom ? "thumbs.db" : "d", !bottom);
    }
    std::unique_ptr<platform::WalkedFolder> Subfolder(const std::string&) override {
      return std::make_unique<Level>(m_chain, m_level + 1);
    }

   private:
    std::shared_ptr<Chain> m_chain;
    std::size_t m_level;
  };

  std::shared_ptr<Chain> m_chain;
};

// Counts the statuses without keeping them. The path at level n has about 2n characters, so 10,001
// stored texts would come to about 100 MB.
class CountingProgress : public ProgressHook {
 public:
  void ShowStatus(const std::string&) override { ++statuses; }
  void PumpMessages() override {}

  int statuses = 0;
};

TEST(DeepTreeSearchTest, SearchesTenThousandLevelsWithOneListingOpenAtATime) {
  constexpr std::size_t Depth = 10000;
  ChainFileSystem fileSystem(Depth);
  platform::linux_fs::LinuxLocale locale;
  MemoryResultList results;
  CountingProgress progress;
  SearchState state;
  // This and the filter entries need names of their own, as the context keeps references to them
  // and does not accept temporaries.
  const Options options;
  const std::vector<std::string> filterEntries;
  SearchEngine engine({fileSystem, locale, results, progress, state, options, filterEntries});

  engine.SearchFolderTree("C:\\", "thumbs.db");

  ASSERT_EQ(results.Count(), 1u);
  // Built level by level to 20,002 characters before the file name, so the path must come through
  // whole at a length far beyond the usual limits.
  std::string expected = "C:";
  for (std::size_t level = 0; level < Depth; ++level) {
    expected += "\\d";
  }
  EXPECT_EQ(results.Text(0), expected + "\\thumbs.db");
  EXPECT_EQ(progress.statuses, static_cast<int>(Depth) + 1);
  // A folder's listing must be closed before the next level is opened. A walk that kept the
  // parents' listings open would reach 10,001 here.
  EXPECT_EQ(fileSystem.MostListingsOpen(), 1u);
}

}  // namespace
}  // namespace core
