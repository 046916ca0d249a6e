/*
 * Lists the regular files of a folder by extension, and prepares paths for use and for showing.
 * Nothing here reports an error: a listing that fails gives a shorter or empty list. Listed names
 * stay raw bytes, and DecodePath is the separate step that makes them readable.
 */
#include "files/folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/text.h"

namespace bam::files {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (LowerAscii(tail[i]) != LowerAscii(suffix[i])) return false;
    }
    return true;
}

}  // namespace

std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string DecodePath(std::string_view rawPath) {
    std::string out;
    size_t start = 0;
    for (;;) {
        // Splitting the raw bytes cannot cut a character, since the byte of "/" is never part of a
        // longer one in UTF-8 or CP932.
        const size_t slash = rawPath.find('/', start);
        const std::string_view part =
            rawPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        out += DecodeText(part);
        if (slash == std::string_view::npos) return out;
        out.push_back('/');
        start = slash + 1;
    }
}

std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    if (folder.empty()) return names;
    fs::directory_iterator it(fs::path(folder), error);
    if (error) return names;
    // The increment that takes an error code does not throw when reading the folder fails midway;
    // the names found so far are still sorted and returned.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (!EndsWithNoCase(name, extension)) continue;
        std::error_code typeError;
        // Symbolic links are followed, so a link to a regular file is listed and a dangling one is
        // skipped.
        if (!it->is_regular_file(typeError) || typeError) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bam::files
