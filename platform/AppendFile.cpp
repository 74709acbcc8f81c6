#include "platform/DurableFile.h"

#include "platform/FileIo.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// What both systems share of AppendFile; opening, locking and flushing are
// each system's own (DurableFile.cpp).
namespace platform {

AppendFile::~AppendFile()
{
    close();
}

void AppendFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd); // also releases the lock
    m_fd = -1;
    m_path.clear();
}

bool AppendFile::append(std::string_view bytes, bool flush)
{
    if (m_fd < 0 || !WriteAll(m_fd, bytes))
        return false;
    return !flush || sync();
}

} // namespace platform
