/*
 * Loads a shared library with dlopen and keeps its handle, which symbol() searches and close()
 * gives back to dlclose and resets to null.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace platform {

bool DynamicLibrary::open(const std::string& path)
{
    close();
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

void* DynamicLibrary::symbol(const char* name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

void DynamicLibrary::close()
{
    if (m_handle)
        ::dlclose(std::exchange(m_handle, nullptr));
}

} // namespace platform
