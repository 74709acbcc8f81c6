/*
 * Compares two file identities, from the inode to weaker evidence.
 */
#include "platform/FileIdentity.h"

// The matching rule, the same on both systems.
namespace platform {

bool SameFile(const FileIdentity& recorded, const FileIdentity& now)
{
    if (recorded.inode != now.inode)
        return false;
    // A birth of 0 counts as unknown and rules nothing out.
    const bool births = recorded.birth != 0 && now.birth != 0;
    if (births && recorded.birth != now.birth)
        return false;
    if (recorded.device == now.device)
        return true;
    if (recorded.fileSystem == 0 || recorded.fileSystem != now.fileSystem)
        return false;
    // Here only the device number differs; without both births, size and change time must agree.
    return births || (recorded.size == now.size && recorded.change == now.change);
}

} // namespace platform
