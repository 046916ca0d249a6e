#pragma once
// What a save gives back to its caller: whether the file was written, and if not, why, in a
// message ready to be shown to the user (or printed by the command line).
#include <string>

namespace bam::files {

struct SaveResult {
    bool saved = false;
    std::string message;  // empty when saved, and when nothing was to be saved or the save was cancelled
};

}  // namespace bam::files
