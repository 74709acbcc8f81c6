#pragma once

#include "preview/PictureLoader.h"
#include "preview/PreviewPixels.h"
#include "preview/SpiHost.h"
#include "shell/PreviewController.h"

// The plug-in host as the preview's picture source: every file, native or
// not, is decoded on the host's worker. The host notes the file wanted last.
class SpiPictureSource : public shell::PictureLoading {
public:
    explicit SpiPictureSource(TSpiload& host)
        : m_host(host)
    {
    }
    std::optional<shell::PreviewPicture> cached(const std::string& path, shell::Size box) override
    {
        m_host.NameFile(path);
        if (std::optional<DecodedPicture> ready = m_host.loader().Cached(path, WindowSize(box)))
            return ToPreview(*ready);
        return std::nullopt;
    }
    void want(const std::string& path, shell::Size box, Done done) override
    {
        m_host.NameFile(path);
        m_host.loader().Want(path, WindowSize(box),
            [done = std::move(done)](const DecodedPicture& picture) { done(ToPreview(picture)); });
    }
    void abandon() override { m_host.loader().Abandon(); }
    void readAhead(const std::vector<std::string>& paths, shell::Size box) override
    {
        m_host.loader().ReadAhead(paths, WindowSize(box));
    }

private:
    TSpiload& m_host;
};
