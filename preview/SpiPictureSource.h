#pragma once

#include "core/PathParts.h"
#include "preview/PictureSource.h"
#include "preview/SpiHost.h"

// The plug-in host as the preview's picture source. Plug-in files are
// decoded on the host's worker; native files stay on the calling thread.
class SpiPictureSource : public PictureSource {
public:
    explicit SpiPictureSource(TSpiload& host)
        : m_host(host)
    {
    }
    bool SetFile(const std::string& path) override { return m_host.SetFile(path); }
    bool LoadPicture() override { return m_host.LoadPicture(); }
    QImage Picture() const override { return m_host.bitmap(); }
    PictureLoader* LoaderFor(const std::string& path) override
    {
        return TSpiload::IsNativeExtension(core::UpperAscii(core::ExtensionPart(path))) ? nullptr
                                                                                        : &m_host.loader();
    }
    void NameFile(const std::string& path) override { m_host.NameFile(path); }

private:
    TSpiload& m_host;
};
