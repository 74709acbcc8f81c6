// Writes the folder of the running executable to stdout, nothing else.
#include "platform/ExecutablePath.h"

#include <cstdio>

int main()
{
    const std::string folder = platform::ExecutableFolder();
    std::fwrite(folder.data(), 1, folder.size(), stdout);
    return 0;
}
