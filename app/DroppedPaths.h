#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The local paths of a dropped text/uri-list, in the order given, each
// percent-decoded to its raw bytes so that a name in any encoding arrives
// byte for byte and whatever its length. Comment lines and URLs that name
// no local file (another scheme or another host) are left out.
std::vector<std::string> PathsFromUriList(std::string_view uriList);

} // namespace app
