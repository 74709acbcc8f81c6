// TForm1's side of the preview: the current row's picture in Form3,
// decoded by the program's plug-in host, through one preview that lives as
// long as the windows.
#include "app/MAIN.h"

#include "app/FileGrid.h"
#include "app/Forms.h"
#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/SpiPictureSource.h"
#include "ui/ErrorGuard.h"

#include <QTimer>

namespace {

// Longer than the repeat of a held key (25 to 33 per second).
constexpr int HeldKeySettleMs = 50;

} // namespace

ImagePreview* TForm1::preview()
{
    if (!Form3 || !Spiload)
        return nullptr;
    if (!m_preview || m_previewForm != Form3 || m_previewHost != Spiload) {
        m_preview.reset();
        m_pictureSource = std::make_unique<SpiPictureSource>(*Spiload);
        m_preview = std::make_unique<ImagePreview>(*Form3, *m_pictureSource);
        m_previewForm = Form3;
        m_previewHost = Spiload;
    }
    return m_preview.get();
}

void TForm1::ShowSelectedImage()
{
    // The grid is redrawn first, so it shows the table's state before a
    // picture is decoded.
    SG1->viewport()->repaint();
    // The rows a held key runs over are merged here, where its keys arrive:
    // one picture is asked for once the key has rested for a moment.
    if (SG1->keyHeld()) {
        if (!m_heldKeyTimer) {
            m_heldKeyTimer = new QTimer(this);
            m_heldKeyTimer->setSingleShot(true);
            m_heldKeyTimer->setInterval(HeldKeySettleMs);
            connect(m_heldKeyTimer, &QTimer::timeout, this,
                [this] { app::Guard([&] { ShowCurrentPicture(); }); });
        }
        m_heldKeyTimer->start();
        return;
    }
    ShowCurrentPicture();
}

void TForm1::ShowCurrentPicture()
{
    if (m_heldKeyTimer)
        m_heldKeyTimer->stop();
    if (ImagePreview* shown = preview())
        shown->ShowSelectedImage(m_table, m_hooks.darkSideOn());
}

void TForm1::ClearImage()
{
    if (ImagePreview* shown = preview())
        shown->Clear();
    else if (Form3)
        ImagePreview::ClearImage(*Form3);
}

void TForm1::ResetImage()
{
    if (ImagePreview* shown = preview())
        shown->Reset();
    else if (Form3)
        ImagePreview::ResetImage(*Form3);
}
