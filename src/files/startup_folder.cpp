/*
 * Works out the folder of the memories loaded at start. StartupFolderCandidates only builds paths,
 * in order of preference, from the program's folder and the environment lookup; FindStartupFolder
 * then asks the file system and takes the first path that is a folder. A folder given by the user
 * bypasses both steps.
 */
#include "files/startup_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace bam::files {

namespace {

constexpr std::string_view kWordsFolder = "words";
constexpr std::string_view kProgramData = "bam-workbench/words";
constexpr std::string_view kPrefixData = "share/bam-workbench/words";
constexpr std::string_view kDefaultDataDirs = "/usr/local/share/:/usr/share/";

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// `base` and `tail` joined by exactly one "/".
std::string Join(std::string_view base, std::string_view tail) {
    // "/usr/share//" and "x" give "/usr/share/x", and the root stays a single "/". An empty `tail`
    // leaves the path ending in "/", which the prefix computation below relies on.
    std::string path(base);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path != "/") path.push_back('/');
    path += tail;
    return path;
}

// The variable's value when it is set to a non-empty text.
std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const std::string& name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) value.reset();
    return value;
}

std::optional<std::string> UserDataFolder(const EnvironmentLookup& environment) {
    if (const auto dataHome = NonEmpty(environment, "XDG_DATA_HOME"); dataHome && IsAbsolute(*dataHome)) {
        return *dataHome;
    }
    if (const auto home = NonEmpty(environment, "HOME"); home && IsAbsolute(*home)) {
        return Join(*home, ".local/share");
    }
    return std::nullopt;
}

bool IsFolder(const std::string& path) {
    // With an error code the check does not throw, so a path that cannot be examined counts as no
    // folder.
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        // Copied, since a later change of the environment may invalidate the pointer from getenv.
        return std::string(value);
    };
}

std::vector<std::string> StartupFolderCandidates(const std::string& executableFolder,
                                                 const EnvironmentLookup& environment) {
    std::vector<std::string> candidates;
    candidates.push_back(Join(executableFolder, kWordsFolder));
    if (const auto userData = UserDataFolder(environment)) {
        candidates.push_back(Join(*userData, kProgramData));
    }
    // Kept in a named string because `rest` and `entry` are views into it.
    const std::string dataDirs = NonEmpty(environment, "XDG_DATA_DIRS").value_or(std::string(kDefaultDataDirs));
    std::string_view rest = dataDirs;
    for (;;) {
        const size_t colon = rest.find(':');
        // Without a further colon this is the whole rest, so the last entry is handled before the
        // loop ends. "/a::b:/c/" adds folders under "/a" and "/c" only.
        const std::string_view entry = rest.substr(0, colon);
        if (IsAbsolute(entry)) candidates.push_back(Join(entry, kProgramData));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    // The first parent_path only takes off the "/" that Join put at the end, the second goes up
    // one folder: "/opt/x/bin" becomes "/opt/x/bin/", "/opt/x/bin", then "/opt/x".
    const std::filesystem::path prefix = std::filesystem::path(Join(executableFolder, "")).parent_path().parent_path();
    candidates.push_back(Join(prefix.empty() ? "/" : prefix.string(), kPrefixData));
    return candidates;
}

std::string FindStartupFolder(const std::optional<std::string>& wordsOption, const std::string& executableFolder,
                              const EnvironmentLookup& environment) {
    if (wordsOption) return *wordsOption;
    const std::vector<std::string> candidates = StartupFolderCandidates(executableFolder, environment);
    for (const std::string& folder : candidates) {
        if (IsFolder(folder)) return folder;
    }
    // The list is never empty: its first entry, the folder beside the program, is added
    // unconditionally.
    return candidates.front();
}

}  // namespace bam::files
