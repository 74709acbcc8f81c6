#pragma once

// The host's rules that do not depend on the system or the plug-in form:
// which files are read natively, which libraries are plug-ins, the order in
// which plug-ins are asked, and the memory a decode may take. The Linux
// host (preview/SpiHost) and the classic Windows host (spihost/win32) both
// follow them.

#include <cstdint>
#include <string>
#include <string_view>

namespace spihost {

// ".BMP", ".ICO", ".WMF" and ".EMF", compared byte for byte with an
// extension already upper-cased: read by the program itself, never offered
// to a plug-in.
bool IsNativeExtension(std::string_view upperExtension);

// Whether a folder entry is a plug-in library: its name ends in `suffix`
// (".spi", ".sph") in any letter case.
bool HasPluginSuffix(std::string_view name, std::string_view suffix);

// The pixel block a plug-in will hand over for a picture of this size:
// rows of the colour depth it reports (32 bits when it reports none),
// padded to four bytes.
uint64_t ExpectedBlockBytes(int width, int height, int colorDepth);

// Whether a decode stays within SPI_DECODE_BUDGET_BYTES: the plug-in's
// blocks (`blockBytes`) and the host's 32-bit copy of `copyPixels` pixels.
bool WithinDecodeBudget(uint64_t blockBytes, uint64_t copyPixels);

// The first plug-in of the list, in list order, that accepts: the ones
// behind it are not asked. Null when none does or the list is empty. A
// plug-in that `accepts` takes out of the list ends no walk.
template <typename Plugin, typename Accepts> Plugin* FirstAccepting(Plugin* first, Accepts&& accepts)
{
    for (Plugin* plugin = first; plugin;) {
        Plugin* next = plugin->next(); // taken first: a plug-in may leave the list while asked
        if (accepts(*plugin))
            return plugin;
        plugin = next;
    }
    return nullptr;
}

} // namespace spihost
