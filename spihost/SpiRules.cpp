#include "spihost/SpiRules.h"

#include "core/PathParts.h"
#include "plugins/abi/spi_abi.h"

namespace spihost {

bool IsNativeExtension(std::string_view upperExtension)
{
    return upperExtension == ".BMP" || upperExtension == ".ICO" || upperExtension == ".WMF"
        || upperExtension == ".EMF";
}

bool HasPluginSuffix(std::string_view name, std::string_view suffix)
{
    return name.size() >= suffix.size()
        && core::UpperAscii(name.substr(name.size() - suffix.size())) == core::UpperAscii(suffix);
}

uint64_t ExpectedBlockBytes(int width, int height, int colorDepth)
{
    if (width <= 0 || height <= 0)
        return 0;
    const uint64_t bits = colorDepth > 0 && colorDepth <= 32 ? uint64_t(colorDepth) : 32;
    return (uint64_t(width) * bits + 31) / 32 * 4 * uint64_t(height);
}

bool WithinDecodeBudget(uint64_t blockBytes, uint64_t copyPixels)
{
    const uint64_t budget = uint64_t(SPI_DECODE_BUDGET_BYTES);
    return blockBytes <= budget && copyPixels <= budget / 4 && blockBytes + copyPixels * 4 <= budget;
}

} // namespace spihost
