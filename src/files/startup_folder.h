#pragma once
// Where the memories loaded at start are found. In a build tree they sit in a folder `words`
// beside the program; an installed program finds them in the data folders of the XDG base
// directory convention (the user's own first, then the system's, where the package puts its
// samples). The environment comes in through a lookup function, so callers and tests choose it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bam::files {

// The value of an environment variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
EnvironmentLookup ProcessEnvironment();

// The folders looked in when no folder is given, in this order:
//   1. `executableFolder`/words, the folder beside the program;
//   2. $XDG_DATA_HOME/bam-workbench/words, or $HOME/.local/share/bam-workbench/words when XDG_DATA_HOME is unset,
//      empty or not an absolute path (left out when HOME is not an absolute path either);
//   3. bam-workbench/words in each entry of $XDG_DATA_DIRS, in their order, or of /usr/local/share/ and
//      /usr/share/ when XDG_DATA_DIRS is unset or empty. Empty and relative entries are skipped;
//   4. share/bam-workbench/words of the program's own prefix, the folder above `executableFolder`,
//      so that a program installed into any prefix finds the samples installed with it.
// Every path is written without a trailing "/".
std::vector<std::string> StartupFolderCandidates(const std::string& executableFolder,
                                                 const EnvironmentLookup& environment);

// The start-up folder. A folder given by the user (`wordsOption`, from --words) is returned as
// given, even when it does not exist. Otherwise the first candidate that exists as a folder
// (a symbolic link to one counts); when none does, the folder beside the program, which then
// loads nothing, as a missing start-up folder always has.
std::string FindStartupFolder(const std::optional<std::string>& wordsOption, const std::string& executableFolder,
                              const EnvironmentLookup& environment);

}  // namespace bam::files
