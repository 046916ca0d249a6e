#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards, and
// helpers that write files into it and read a loaded memory back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memory/associative_memory.h"

namespace bam::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bam_files_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path without a trailing "/".
    const std::string& path() const { return path_; }
    // Writes `bytes` to the file `name` (which may name a subfolder, created as needed).
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return file.string();
    }
    std::string makeFolder(const std::string& name) const {
        const std::filesystem::path folder = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(folder);
        return folder.string();
    }

private:
    std::string path_;
};

inline std::vector<std::string> RowLabels(const AssociativeMemoryClass& m) {
    std::vector<std::string> out;
    for (int i = 0; i <= m.GetMatrixSizeRow(); ++i) out.push_back(m.GetMatrixLabelRow(static_cast<int16_t>(i)));
    return out;
}

inline std::vector<std::string> ColLabels(const AssociativeMemoryClass& m) {
    std::vector<std::string> out;
    for (int i = 0; i <= m.GetMatrixSizeCol(); ++i) out.push_back(m.GetMatrixLabelCol(static_cast<int16_t>(i)));
    return out;
}

// Every weight, row by row.
inline std::vector<double> Weights(const AssociativeMemoryClass& m) {
    std::vector<double> out;
    for (int r = 0; r <= m.GetMatrixSizeRow(); ++r) {
        for (int c = 0; c <= m.GetMatrixSizeCol(); ++c) {
            out.push_back(m.GetMatrixAssociativeMemory(static_cast<int16_t>(r), static_cast<int16_t>(c)));
        }
    }
    return out;
}

// A memory object as a free slot holds it.
inline AssociativeMemoryClass FreeMemory() {
    AssociativeMemoryClass m;
    m.Init();
    return m;
}

}  // namespace bam::testing
