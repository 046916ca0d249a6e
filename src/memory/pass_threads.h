#pragma once
// How many threads the passes and the conditioning of a large memory, and the load and the
// save of a large memory file, may use: they all take their threads from the one worker pool,
// whose limit SetPassThreadCount and GetPassThreadCount (core/worker_pool.h) set and read.
//
// Large memories split their work over disjoint outputs (whole columns, whole rows or whole
// stretches of weights), so every value is computed by exactly the same operations in the
// same order whatever the thread count, and a file is read into the same values and written
// as the same bytes: the results never depend on this setting.
// Small memories always run on the calling thread alone.
#include "core/worker_pool.h"
