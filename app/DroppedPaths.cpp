#include "app/DroppedPaths.h"

#include "platform/IntegerText.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace app {

namespace {

    // "%XX" becomes the byte XX; a "%" not followed by two hex digits stays.
    // The runs between escapes are copied whole: most of a path has none.
    std::string PercentDecoded(std::string_view text)
    {
        std::string bytes;
        bytes.reserve(text.size());
        size_t i = 0;
        while (i < text.size()) {
            const size_t percent = std::min(text.find('%', i), text.size());
            bytes.append(text.substr(i, percent - i));
            if (percent == text.size())
                break;
            const int high = percent + 2 < text.size() ? platform::HexDigitValue(text[percent + 1]) : -1;
            const int low = high >= 0 ? platform::HexDigitValue(text[percent + 2]) : -1;
            if (low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i = percent + 3;
            } else {
                bytes.push_back('%');
                i = percent + 1;
            }
        }
        return bytes;
    }

    bool IsThisHost(std::string_view host)
    {
        if (host.empty() || host == "localhost")
            return true;
        std::array<char, 256> name {};
        return ::gethostname(name.data(), name.size() - 1) == 0 && host == name.data();
    }

    bool StartsWithFileScheme(std::string_view line)
    {
        static constexpr std::string_view scheme = "file:";
        return line.size() >= scheme.size()
            && std::equal(scheme.begin(), scheme.end(), line.begin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    }

    // The local path of one URL, or empty when it names no local file.
    std::string LocalPath(std::string_view url)
    {
        if (!StartsWithFileScheme(url))
            return {};
        std::string_view rest = url.substr(5);
        if (rest.substr(0, 2) == "//") {
            const size_t slash = rest.find('/', 2);
            if (slash == std::string_view::npos || !IsThisHost(rest.substr(2, slash - 2)))
                return {};
            rest.remove_prefix(slash);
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

std::vector<std::string> PathsFromUriList(std::string_view uriList)
{
    std::vector<std::string> paths;
    while (!uriList.empty()) {
        const size_t end = std::min(uriList.find('\n'), uriList.size());
        std::string_view line = uriList.substr(0, end);
        uriList.remove_prefix(std::min(end + 1, uriList.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        std::string path = LocalPath(line);
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace app
