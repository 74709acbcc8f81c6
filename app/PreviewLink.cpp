// TForm1's side of the preview: the current row's picture in Form3,
// decoded by the program's plug-in host.
#include "app/MAIN.h"

#include "app/FileGrid.h"
#include "app/Forms.h"
#include "preview/IMG.h"
#include "preview/ImagePreview.h"
#include "preview/SpiPictureSource.h"

void TForm1::ShowSelectedImage()
{
    // The grid is redrawn first, so it shows the table's state before a
    // picture is decoded.
    SG1->viewport()->repaint();
    if (!Form3 || !Spiload)
        return;
    SpiPictureSource source(*Spiload);
    ImagePreview(*Form3, source).ShowSelectedImage(m_table, m_hooks.darkSideOn());
}

void TForm1::ClearImage()
{
    if (Form3)
        ImagePreview::ClearImage(*Form3);
}

void TForm1::ResetImage()
{
    if (Form3)
        ImagePreview::ResetImage(*Form3);
}
