#pragma once
// How many threads the passes and the conditioning of a large memory, and the load and the
// save of a large memory file, may use: they all take their threads from the one worker pool.
//
// Large memories split their work over disjoint outputs (whole columns, whole rows or whole
// stretches of weights), so every value is computed by exactly the same operations in the
// same order whatever the thread count, and a file is read into the same values and written
// as the same bytes: the results never depend on this setting.
// Small memories always run on the calling thread alone.

namespace bam {

// At most `count` threads, the calling thread included; 1 keeps all work on the calling
// thread, 0 or less restores the default (one per available core).
void SetPassThreadCount(int count);

// The current limit (at least 1).
int GetPassThreadCount();

}  // namespace bam
