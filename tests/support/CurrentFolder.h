#pragma once

#include <stdexcept>
#include <string>
#include <unistd.h>

namespace coretest {

// Makes `folder` the process's current folder for the scope, so a test can
// see that no command looks up a name relative to it.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char buffer[4096];
        if (!::getcwd(buffer, sizeof buffer) || ::chdir(folder.c_str()) != 0)
            throw std::runtime_error("cannot enter " + folder);
        m_previous = buffer;
    }
    ~CurrentFolder() { [[maybe_unused]] int rc = ::chdir(m_previous.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string m_previous;
};

} // namespace coretest
