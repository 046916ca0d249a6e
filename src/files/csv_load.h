#pragma once
// The CSV memory loader behind LoadFile, with the knobs that benchmarks and tests turn.
#include <cstddef>
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "memory/associative_memory.h"

namespace bam::files {

struct CsvLoadOptions {
    // Threads that convert the values once the first pass knows where every line starts:
    // 0 picks as many as help (one for a small file), 1 keeps the whole load on the caller's
    // thread. Every count is held to the worker thread limit (memory/pass_threads.h). The
    // result is the same for every count.
    unsigned threads = 0;
    // When the weights turn out dense part way through, the rows already read compressed are
    // spread into the dense array if they take at most this many bytes, and read again
    // otherwise (csv_weights_as_read.h). The result is the same either way.
    size_t spreadBytes = size_t{32} << 20;
};

Outcome LoadCsvMemory(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                      const std::string& fileName, const CsvLoadOptions& options);

}  // namespace bam::files
