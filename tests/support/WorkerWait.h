#pragma once

// How long a test waits for work on another thread (a picture decoded on
// the preview's worker) before it gives up and lets its checks fail. It
// bounds a hang and is no time limit: the instrumented build on a loaded
// machine decodes a large picture many times slower, so it waits far longer.
namespace testsupport {

#ifdef RENUMBRA_INSTRUMENTED
inline constexpr int WorkerWaitMs = 120000;
#else
inline constexpr int WorkerWaitMs = 20000;
#endif

} // namespace testsupport
