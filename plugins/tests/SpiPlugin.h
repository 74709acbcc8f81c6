#pragma once

// Loads a built plug-in (bin/<name>.spi) with dlopen and calls it as the host
// does, checking the DIB it hands back on the way.

#include "plugins/abi/spi_abi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace spitest {

struct Bgr {
    int b, g, r;
};

// A picture as a plug-in handed it back, with its header already checked
// against the fixed layout: 24-bit BI_RGB, bottom-up, rows padded to 4 bytes.
class Picture {
public:
    int width = 0;
    int height = 0;
    size_t stride = 0;
    std::string bits;

    // The pixel at column x of row y, counted from the top.
    Bgr at(int x, int y) const
    {
        const size_t offset = static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
        const auto* p = reinterpret_cast<const unsigned char*>(bits.data()) + offset;
        return { p[0], p[1], p[2] };
    }
};

inline uint32_t le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

class SpiPlugin {
public:
    explicit SpiPlugin(const std::string& name)
    {
        const std::string path = std::string(RENUMBRA_OUTPUT_DIR) + "/" + name + ".spi";
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            throw std::runtime_error("cannot load " + path + ": " + dlerror());
        m_isSupported = reinterpret_cast<SpiIsSupported>(dlsym(m_library, "IsSupported"));
        m_getInfo = reinterpret_cast<SpiGetPictureInfo>(dlsym(m_library, "GetPictureInfo"));
        m_getPicture = reinterpret_cast<SpiGetPicture>(dlsym(m_library, "GetPicture"));
        m_getScaled = reinterpret_cast<SpiGetPictureScaled>(dlsym(m_library, "GetPictureScaled"));
        if (!m_isSupported || !m_getInfo || !m_getPicture || !m_getScaled)
            throw std::runtime_error(name + " lacks an entry point");
    }
    ~SpiPlugin() { dlclose(m_library); }
    SpiPlugin(const SpiPlugin&) = delete;
    SpiPlugin& operator=(const SpiPlugin&) = delete;

    void* library() const { return m_library; }

    // Opens the file as the host does and asks the plug-in about it.
    bool isSupported(const std::string& path) const
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const int32_t answer = m_isSupported(path.c_str(), static_cast<uint32_t>(fd));
        if (fd >= 0) {
            // The plug-in must leave the descriptor open and where it was.
            EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0) << path;
            EXPECT_EQ(::close(fd), 0) << path;
        }
        return answer != 0;
    }

    // IsSupported with a descriptor the caller opened.
    int32_t isSupportedFd(const std::string& path, int fd) const
    {
        return m_isSupported(path.c_str(), static_cast<uint32_t>(fd));
    }

    int32_t info(const std::string& path, SpiPictureInfo& out, intptr_t offset = 0, uint32_t flag = 0) const
    {
        return m_getInfo(path.c_str(), offset, flag, &out);
    }

    // GetPicture; on success fills `out` after checking the header, on
    // failure checks that neither handle was touched.
    int32_t picture(const std::string& path, Picture& out, intptr_t offset = 0, uint32_t flag = 0) const
    {
        return take(path, out, [&](SpiHandle* header, SpiHandle* bits) {
            return m_getPicture(path.c_str(), offset, flag, header, bits, nullptr, 0);
        });
    }

    // GetPictureScaled for a box of maxWidth x maxHeight, checked the same way.
    int32_t scaled(
        const std::string& path, int32_t maxWidth, int32_t maxHeight, Picture& out, intptr_t offset = 0) const
    {
        return take(path, out, [&](SpiHandle* header, SpiHandle* bits) {
            return m_getScaled(path.c_str(), offset, 0, maxWidth, maxHeight, header, bits, nullptr, 0);
        });
    }

    // GetPictureScaled, or GetPicture for a box of 0 x 0, with a progress callback.
    int32_t withProgress(const std::string& path, int32_t maxWidth, int32_t maxHeight, SpiProgress progress,
        intptr_t data, Picture& out) const
    {
        return take(path, out, [&](SpiHandle* header, SpiHandle* bits) {
            return maxWidth
                ? m_getScaled(path.c_str(), 0, 0, maxWidth, maxHeight, header, bits, progress, data)
                : m_getPicture(path.c_str(), 0, 0, header, bits, progress, data);
        });
    }

private:
    template <typename Call> static int32_t take(const std::string& path, Picture& out, Call call)
    {
        char untouched = 0;
        SpiHandle header = &untouched;
        SpiHandle bits = &untouched;
        const int32_t rc = call(&header, &bits);
        if (rc != 0) {
            EXPECT_EQ(header, &untouched) << path;
            EXPECT_EQ(bits, &untouched) << path;
            return rc;
        }
        const auto* h = static_cast<const unsigned char*>(header);
        out.width = static_cast<int32_t>(le32(h + 4));
        out.height = static_cast<int32_t>(le32(h + 8));
        out.stride = (static_cast<size_t>(out.width) * 3 + 3) & ~size_t { 3 };
        EXPECT_EQ(le32(h), 40u);
        EXPECT_EQ(h[12] | h[13] << 8, 1); // planes
        EXPECT_EQ(h[14] | h[15] << 8, 24); // bits per pixel
        EXPECT_EQ(le32(h + 16), 0u); // BI_RGB
        EXPECT_EQ(le32(h + 20), out.stride * static_cast<size_t>(out.height));
        EXPECT_GT(out.height, 0) << "rows must be bottom-up";
        out.bits.assign(static_cast<const char*>(bits), out.stride * static_cast<size_t>(out.height));
        std::free(header);
        std::free(bits);
        return rc;
    }

private:
    void* m_library = nullptr;
    SpiIsSupported m_isSupported = nullptr;
    SpiGetPictureInfo m_getInfo = nullptr;
    SpiGetPicture m_getPicture = nullptr;
    SpiGetPictureScaled m_getScaled = nullptr;
};

} // namespace spitest
