#pragma once
// Folders and file names. The separator is "/"; a folder path that names a memory's folder
// ends with "/". Names are bytes as the file system holds them; they are decoded like file
// contents (UTF-8 when valid, CP932 otherwise) wherever they are shown or become labels.
#include <string>
#include <string_view>
#include <vector>

namespace bam::files {

// `folder` with a "/" at its end (added when missing; the empty text stays empty).
std::string WithTrailingSlash(std::string folder);

// A name or path decoded for showing: each part between "/" decoded on its own, so a CP932
// file name inside a UTF-8 folder path reads right.
std::string DecodePath(std::string_view rawPath);

// The names of the ordinary files of `folder` whose names end with `extension` (such as
// ".txt"; ASCII letters matched without regard to case), sorted by their bytes. Dot-files
// (hidden) and subfolders are left out; a missing or unreadable folder lists nothing.
std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view extension);

}  // namespace bam::files
