#pragma once

#include "PictureSource.h"
#include "SpiHost.h"

// The plug-in host as the preview's picture source.
class SpiPictureSource : public PictureSource {
public:
    explicit SpiPictureSource(TSpiload& host)
        : m_host(host)
    {
    }
    bool SetFile(const std::string& path) override { return m_host.SetFile(path); }
    bool LoadPicture() override { return m_host.LoadPicture(); }
    QImage Picture() const override { return m_host.bitmap(); }

private:
    TSpiload& m_host;
};
