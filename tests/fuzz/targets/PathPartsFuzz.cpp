// The path routines on arbitrary bytes in both syntaxes. The first input
// byte chooses the syntax (even: POSIX, odd: Windows); the rest is the path.
// Folder part and name part put back together give the path; the name part
// holds no separator; the extension is a suffix of the name part that starts
// at a dot; each part split again gives itself.
#include "core/PathParts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool IsSeparator(char c, core::PathSyntax syntax)
{
    return syntax == core::PathSyntax::Posix ? c == '/' : c == '\\' || c == ':';
}

bool HasHighBytes(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto syntax = data[0] % 2 == 0 ? core::PathSyntax::Posix : core::PathSyntax::Windows;
    // A copy of exactly the path's bytes, so a read past its end is caught.
    const std::string path(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string folder = core::FolderPart(path, syntax);
    const std::string name = core::NamePart(path, syntax);
    const std::string extension = core::ExtensionPart(path, syntax);

    Check(folder + name == path);
    Check(folder.empty() || IsSeparator(folder.back(), syntax));
    Check(core::FolderPart(folder, syntax) == folder);
    Check(core::NamePart(name, syntax) == name);
    Check(core::FolderPart(name, syntax).empty());

    Check(extension.empty() || extension.front() == '.');
    Check(name.size() >= extension.size()
        && name.compare(name.size() - extension.size(), extension.size(), extension) == 0);
    Check(core::ExtensionPart(name, syntax) == extension);
    Check(core::ExtensionPart(extension, syntax) == extension);
    Check(core::NamePart(extension, syntax) == extension);

    if (syntax == core::PathSyntax::Posix) {
        Check(name.find('/') == std::string::npos);
        Check(extension.empty() ? name.find('.') == std::string::npos
                                : extension.find('.', 1) == std::string::npos);
    } else if (!HasHighBytes(path)) {
        // Without double-byte characters the Windows split is a plain search.
        const size_t separator = path.find_last_of("\\:");
        Check(folder == (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)));
        Check(extension.empty() == (name.find('.') == std::string::npos));
    }

    const std::string upper = core::UpperAscii(path);
    Check(upper.size() == path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        Check(upper[i] == (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c));
    }
    return 0;
}
