#pragma once

#include <string>

namespace platform {

// A shared library loaded with dlopen (symbols bound at once, kept local to
// the library; LoadLibraryExW on Windows), unloaded when this object goes.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the library at `path`, unloading any held before. False when it
    // cannot be loaded (not found, not a library, unresolved symbols).
    bool open(const std::string& path);
    // The address of an exported name; null when absent or nothing is loaded.
    void* symbol(const char* name) const;
    void close();

private:
    void* m_handle = nullptr;
};

} // namespace platform
