/*
 * Checks where the program looks for its "words" folder, first as a list of paths and then as a
 * choice among folders on disk. The list tests compare the candidates for a given executable
 * folder and environment, in order, without creating anything. The search tests build a small
 * folder tree under a temporary root, point the environment variables into it and check which path
 * comes back. Both take their variables through a lookup function over a plain map, so the
 * variables of the process running the tests don't affect them. The last test covers the lookup
 * that reads the real process environment.
 */
#include "files/startup_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace bam::files {
namespace {

using testing::TempFolder;

using Environment = std::map<std::string, std::string>;

// The lambda keeps its own copy of the map, so the lookup stays valid after the caller's map is
// gone. A missing name gives nullopt while a name set to "" gives an empty string; the cases for
// unset and for empty variables depend on that difference.
EnvironmentLookup LookupIn(const Environment& environment) {
    return [environment](const std::string& name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
}

// The order of the folders looked in, read from the environment alone.
struct CandidatesCase {
    // Also becomes the last part of the generated test's name, so it must be unique within the
    // list and hold only characters that GoogleTest accepts in names.
    const char* name;
    // Its "words" subfolder is expected first and the share folder beside it last: "/opt/bam/bin"
    // gives "/opt/bam/bin/words" and "/opt/bam/share/bam-workbench/words".
    std::string executableFolder;
    // A variable left out here is unset, which is not the same input as one set to "".
    Environment environment;
    // Compared as a whole, so an extra, missing or reordered folder fails the case.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its output
// instead of a dump of the object's bytes.
void PrintTo(const CandidatesCase& c, std::ostream* os) { *os << c.name; }

class StartupFolderCandidatesTest : public ::testing::TestWithParam<CandidatesCase> {};

TEST_P(StartupFolderCandidatesTest, ListsTheFoldersInLookupOrder) {
    const CandidatesCase& c = GetParam();
    EXPECT_EQ(StartupFolderCandidates(c.executableFolder, LookupIn(c.environment)), c.expected);
}

// The hardest value to follow is ":rel/share::/x//:". Split at the colons it gives "",
// "rel/share", "", "/x//" and ""; the empty and relative entries drop out, and "/x//" loses its
// trailing slashes, which leaves "/x/bam-workbench/words". The two default system folders are
// expected only when XDG_DATA_DIRS is unset or empty. In the root case the parent of "/" is "/"
// again, so the last candidate is "/share/bam-workbench/words".
INSTANTIATE_TEST_SUITE_P(
    Environments, StartupFolderCandidatesTest,
    ::testing::Values(
        CandidatesCase{
            "NothingSetUsesTheDefaultSystemFolders",
            "/opt/bam/bin",
            {{"HOME", "/home/ann"}},
            {"/opt/bam/bin/words", "/home/ann/.local/share/bam-workbench/words", "/usr/local/share/bam-workbench/words",
             "/usr/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{"DataHomeReplacesTheFolderUnderHome",
                       "/opt/bam/bin",
                       {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}},
                       {"/opt/bam/bin/words", "/data/ann/bam-workbench/words", "/usr/local/share/bam-workbench/words",
                        "/usr/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{
            "EmptyDataHomeCountsAsUnset",
            "/opt/bam/bin",
            {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}},
            {"/opt/bam/bin/words", "/home/ann/.local/share/bam-workbench/words", "/usr/local/share/bam-workbench/words",
             "/usr/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{
            "RelativeDataHomeIsIgnored",
            "/opt/bam/bin",
            {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "share"}},
            {"/opt/bam/bin/words", "/home/ann/.local/share/bam-workbench/words", "/usr/local/share/bam-workbench/words",
             "/usr/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{"NoHomeAndNoDataHomeLeaveTheUserFolderOut",
                       "/opt/bam/bin",
                       {{"XDG_DATA_DIRS", "/srv/share"}},
                       {"/opt/bam/bin/words", "/srv/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{
            "DataDirsInTheirOwnOrderInsteadOfTheDefaults",
            "/opt/bam/bin",
            {{"HOME", "/home/ann"}, {"XDG_DATA_DIRS", "/b/share:/a/share/"}},
            {"/opt/bam/bin/words", "/home/ann/.local/share/bam-workbench/words", "/b/share/bam-workbench/words",
             "/a/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{"EmptyAndRelativeDataDirsEntriesAreSkipped",
                       "/opt/bam/bin",
                       {{"HOME", "/home/ann/"}, {"XDG_DATA_DIRS", ":rel/share::/x//:"}},
                       {"/opt/bam/bin/words", "/home/ann/.local/share/bam-workbench/words", "/x/bam-workbench/words",
                        "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{
            "EmptyDataDirsCountsAsUnset",
            "/opt/bam/bin",
            {{"HOME", "/home/ann"}, {"XDG_DATA_DIRS", ""}},
            {"/opt/bam/bin/words", "/home/ann/.local/share/bam-workbench/words", "/usr/local/share/bam-workbench/words",
             "/usr/share/bam-workbench/words", "/opt/bam/share/bam-workbench/words"}},
        CandidatesCase{
            "RootFoldersJoinWithOneSlash",
            "/",
            {{"HOME", "/"}, {"XDG_DATA_DIRS", "/"}},
            {"/words", "/.local/share/bam-workbench/words", "/bam-workbench/words", "/share/bam-workbench/words"}}),
    [](const ::testing::TestParamInfo<CandidatesCase>& info) { return std::string(info.param.name); });

// Which folder wins, in a fake file system under a temporary folder. Every environment names
// only folders inside it, so the real home and system folders never take part.
struct FindCase {
    const char* name;
    // Only what is listed here or in files exists during the search; the other candidates are
    // missing from the disk.
    std::vector<std::string> folders;  // made below the temporary folder
    std::vector<std::string> files;    // plain files made there (a file named like a folder)
    // With nullopt the candidates are searched; a value is expected back as the answer even if no
    // such folder exists. It may start with "@" too.
    std::optional<std::string> wordsOption;
    Environment environment;  // "@" at the start of a value stands for the temporary folder
    // Joined to the root with a slash, so it is written without a leading one.
    std::string expected;     // relative to the temporary folder
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindStartupFolderTest : public ::testing::TestWithParam<FindCase> {};

// Replaces a leading "@" in each colon-separated entry, not just at the start of the whole value,
// so that lists work as well: with the root "/tmp/t", "@/sys1:@/sys2" becomes
// "/tmp/t/sys1:/tmp/t/sys2". Colons and empty entries are kept as they are, and an empty value
// stays empty.
std::string Rooted(const std::string& root, const std::string& value) {
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t colon = value.find(':', start);
        std::string entry = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // The empty check has to come first, because front() on an empty string is undefined.
        if (!entry.empty() && entry.front() == '@') entry = root + entry.substr(1);
        out += entry;
        // Leaving before the colon is appended keeps the last entry from gaining a separator that
        // the input did not have.
        if (colon == std::string::npos) return out;
        out.push_back(':');
        start = colon + 1;
    }
}

TEST_P(FindStartupFolderTest, TakesTheFirstExistingFolder) {
    const FindCase& c = GetParam();
    TempFolder root;
    for (const std::string& folder : c.folders) root.makeFolder(folder);
    for (const std::string& file : c.files) root.write(file, "not a folder\n");
    Environment environment;
    // The root's path is known only once the temporary folder has been made, so "@" is replaced
    // here and not in the table of cases.
    for (const auto& [name, value] : c.environment) environment[name] = Rooted(root.path(), value);
    // GetParam() gives a const reference, so the option is copied before its "@" is replaced.
    std::optional<std::string> wordsOption = c.wordsOption;
    if (wordsOption) *wordsOption = Rooted(root.path(), *wordsOption);

    // The program is taken to live in "bin" below the root, which makes "share" below the root its
    // own prefix's data folder. "bin" itself need not exist.
    EXPECT_EQ(FindStartupFolder(wordsOption, root.path() + "/bin", LookupIn(environment)),
              root.path() + "/" + c.expected);
}

// Every case that does not test them points HOME, XDG_DATA_HOME and XDG_DATA_DIRS into the
// temporary folder.
const Environment kFakeEnvironment = {
    {"HOME", "@/home"}, {"XDG_DATA_HOME", "@/datahome"}, {"XDG_DATA_DIRS", "@/sys1:@/sys2"}};

// Takes the map by value, so the shared environment is left unchanged for the other cases. A
// nullopt removes the variable, while "" keeps it set but empty.
Environment With(Environment environment, const std::string& name, std::optional<std::string> value) {
    if (value) {
        environment[name] = *value;
    } else {
        environment.erase(name);
    }
    return environment;
}

// Most cases list several existing folders, so that a wrong order would give a different answer.
// In the case where a set data home hides the one under home, "datahome" has no words folder, yet
// the existing folder under "home" is still passed over and "sys2" wins. In the prefix case
// "sys2/bam-workbench" exists without "words" inside it, so it does not count and the search goes
// on to "share". When nothing matches, the path beside the program is returned although it does
// not exist.
INSTANTIATE_TEST_SUITE_P(
    FileSystems, FindStartupFolderTest,
    ::testing::Values(FindCase{"GivenFolderIsUsedEvenWhenMissing",
                               {"bin/words", "datahome/bam-workbench/words"},
                               {},
                               "@/nowhere/words",
                               kFakeEnvironment,
                               "nowhere/words"},
                      FindCase{"BesideTheProgramComesFirst",
                               {"bin/words", "datahome/bam-workbench/words", "sys1/bam-workbench/words"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "bin/words"},
                      FindCase{"UserDataFolderBeforeTheSystemFolders",
                               {"datahome/bam-workbench/words", "sys1/bam-workbench/words"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "datahome/bam-workbench/words"},
                      FindCase{"UnsetDataHomeFallsBackToTheFolderUnderHome",
                               {"home/.local/share/bam-workbench/words", "datahome/bam-workbench/words",
                                "sys1/bam-workbench/words"},
                               {},
                               std::nullopt,
                               With(kFakeEnvironment, "XDG_DATA_HOME", std::nullopt),
                               "home/.local/share/bam-workbench/words"},
                      FindCase{"EmptyDataHomeFallsBackToTheFolderUnderHome",
                               {"home/.local/share/bam-workbench/words", "sys1/bam-workbench/words"},
                               {},
                               std::nullopt,
                               With(kFakeEnvironment, "XDG_DATA_HOME", ""),
                               "home/.local/share/bam-workbench/words"},
                      FindCase{"SetDataHomeHidesTheFolderUnderHome",
                               {"home/.local/share/bam-workbench/words", "sys2/bam-workbench/words"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "sys2/bam-workbench/words"},
                      FindCase{"FirstSystemFolderThatExists",
                               {"sys2/bam-workbench/words"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "sys2/bam-workbench/words"},
                      FindCase{"EarlierSystemFolderWins",
                               {"sys1/bam-workbench/words", "sys2/bam-workbench/words"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "sys1/bam-workbench/words"},
                      FindCase{"PlainFilesAreNotFolders",
                               {"sys2/bam-workbench/words"},
                               {"bin/words", "datahome/bam-workbench/words", "sys1/bam-workbench/words"},
                               std::nullopt,
                               kFakeEnvironment,
                               "sys2/bam-workbench/words"},
                      FindCase{"TheProgramsOwnPrefixComesLast",
                               {"share/bam-workbench/words", "sys2/bam-workbench"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "share/bam-workbench/words"},
                      FindCase{"SystemFoldersBeforeThePrefix",
                               {"share/bam-workbench/words", "sys2/bam-workbench/words"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "sys2/bam-workbench/words"},
                      FindCase{"NoFolderAnywhereGivesTheOneBesideTheProgram",
                               {"bin", "sys1/bam-workbench"},
                               {},
                               std::nullopt,
                               kFakeEnvironment,
                               "bin/words"}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// The expected answer is the link's own path, not the folder it points to. HOME points to a folder
// that is never made, so the user's data folder is missing and the search reaches the system
// entry.
TEST(FindStartupFolderTest, FollowsASymbolicLinkToAFolder) {
    TempFolder root;
    const std::string target = root.makeFolder("samples");
    // Creating a link does not create its parent folders, so this one must exist first; "words"
    // must not, since it is the link's name.
    root.makeFolder("sys/bam-workbench");
    std::filesystem::create_directory_symlink(target, root.path() + "/sys/bam-workbench/words");
    const Environment environment = {{"HOME", root.path() + "/home"}, {"XDG_DATA_DIRS", root.path() + "/sys"}};
    EXPECT_EQ(FindStartupFolder(std::nullopt, root.path() + "/bin", LookupIn(environment)),
              root.path() + "/sys/bam-workbench/words");
}

TEST(ProcessEnvironmentTest, ReadsSetAndUnsetVariables) {
    // PATH is set in every test run; a name made for this test is not.
    const EnvironmentLookup environment = ProcessEnvironment();
    const std::optional<std::string> path = environment("PATH");
    // Must stop the test on failure, because the next check dereferences the optional.
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, std::getenv("PATH"));
    // An unset variable has to come back as nullopt and not as an empty string, as it does from
    // the map-based lookup of the other tests.
    EXPECT_EQ(environment("BAM_STARTUP_FOLDER_TEST_UNSET_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace bam::files
