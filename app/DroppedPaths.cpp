#include "DroppedPaths.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace app {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

// "%XX" becomes the byte XX; a "%" not followed by two hex digits stays.
std::string PercentDecoded(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

bool IsThisHost(const std::string& host)
{
    if (host.empty() || host == "localhost")
        return true;
    std::array<char, 256> name {};
    return ::gethostname(name.data(), name.size() - 1) == 0 && host == name.data();
}

bool StartsWithFileScheme(const std::string& line)
{
    static const std::string scheme = "file:";
    return line.size() >= scheme.size()
        && std::equal(scheme.begin(), scheme.end(), line.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The local path of one URL, or empty when it names no local file.
std::string LocalPath(const std::string& url)
{
    if (!StartsWithFileScheme(url))
        return {};
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos || !IsThisHost(rest.substr(2, slash - 2)))
            return {};
        rest.erase(0, slash);
    }
    if (rest.empty() || rest[0] != '/')
        return {};
    std::string path = PercentDecoded(rest);
    // A folder is entered under its own name, as when it is dropped without the slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::vector<std::string> PathsFromUriList(const std::string& uriList)
{
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < uriList.size()) {
        size_t end = uriList.find('\n', start);
        if (end == std::string::npos)
            end = uriList.size();
        std::string line = uriList.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string path = LocalPath(line);
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace app
