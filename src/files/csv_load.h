#pragma once
// The CSV memory loader behind LoadFile, with the knobs that benchmarks and tests turn.
#include <string>

#include "core/dialogs.h"
#include "memory/associative_memory.h"

namespace bam::files {

struct CsvLoadOptions {
    // Threads that convert the values once the first pass knows where every line starts:
    // 0 picks as many as help (one for a small file), 1 keeps the whole load on the caller's
    // thread. Every count is held to the worker thread limit (memory/pass_threads.h). The
    // result is the same for every count.
    unsigned threads = 0;
};

bool LoadCsvMemory(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                   const std::string& fileName, const CsvLoadOptions& options);

}  // namespace bam::files
