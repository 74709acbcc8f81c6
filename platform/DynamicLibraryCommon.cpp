#include "platform/DynamicLibrary.h"

#include <utility>

// The ownership of a loaded library, the same on both systems; loading,
// binding and unloading are each system's own (DynamicLibrary.cpp).
namespace platform {

DynamicLibrary::~DynamicLibrary()
{
    close();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

} // namespace platform
