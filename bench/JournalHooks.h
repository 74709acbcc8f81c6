#pragma once

#include "core/Journal.h"
#include "core/ListHooks.h"

#include <string>

namespace bench {

// Hooks that hand the commands a journal in a folder of its own.
class JournalHooks : public core::ListHooks {
public:
    explicit JournalHooks(const std::string& folder)
        : m_journal({ folder })
    {
    }
    core::BatchJournal& journal() override { return m_journal; }

private:
    core::Journal m_journal;
};

} // namespace bench
