/*
 * Builds the sort keys of many texts, split into consecutive blocks that threads key in parallel.
 * Each block writes only to its own storage, ends and error slot, so no lock is needed. Once all
 * threads are joined, the first error by block is rethrown, or the views are laid out in the order
 * of the texts.
 */
#include "core/Collation.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

namespace core {

namespace {

    // Below this many texts one thread is quicker than starting others.
    constexpr size_t RowsPerThread = 4096;
    constexpr unsigned MaxThreads = 16;

} // namespace

SortKeyTable::SortKeyTable(const std::vector<std::string_view>& texts, const std::string& locale)
{
    const size_t count = texts.size();
    // 10000 texts on 8 cores give 2 threads with blocks of 5000. The inner lower bound covers
    // hardware_concurrency() returning 0 when it cannot tell.
    const unsigned threads = static_cast<unsigned>(std::clamp<size_t>(
        count / RowsPerThread, 1, std::clamp(std::thread::hardware_concurrency(), 1u, MaxThreads)));
    const size_t chunk = (count + threads - 1) / threads;

    m_storage.resize(threads);
    std::vector<std::vector<size_t>> ends(threads);
    std::vector<std::exception_ptr> errors(threads);
    auto work = [&](unsigned t) {
        // An exception that left a thread's function would end the program, so it is kept for the
        // calling thread.
        try {
            SortKeyMaker maker(locale);
            const size_t first = std::min(count, t * chunk), last = std::min(count, first + chunk);
            ends[t].reserve(last - first);
            m_storage[t].reserve((last - first) * 24);
            for (size_t i = first; i < last; ++i) {
                maker.appendKey(texts[i], m_storage[t]);
                ends[t].push_back(m_storage[t].size());
            }
        } catch (...) {
            errors[t] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work, t);
        } catch (const std::system_error&) {
            work(t); // no thread to be had: key this block here
        }
    }
    work(0);
    // Joining comes before any rethrow, since the workers write to this constructor's locals.
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);

    // Views are taken only now that no block grows any more.
    m_keys.reserve(count);
    for (unsigned t = 0; t < threads; ++t) {
        size_t begin = 0;
        for (const size_t end : ends[t]) {
            m_keys.emplace_back(m_storage[t].data() + begin, end - begin);
            begin = end;
        }
    }
}

} // namespace core
