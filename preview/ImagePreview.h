#pragma once

#include "FileTable.h"

class PictureSource;
class QImage;
class TForm3;

// The preview's side of the main window: shows the picture of the current
// row's file in the preview window, or its no-picture state.
class ImagePreview {
public:
    ImagePreview(TForm3& form, PictureSource& source);

    // Refreshes the preview for the table's current row. The caller redraws
    // the grid first. Does nothing for an empty row or a hidden window.
    // An error while a native file is read propagates, and the window keeps
    // its previous picture and caption.
    void ShowSelectedImage(const core::FileTable& table, bool darkSideOn);

    // The no-picture state: Image1 hidden, caption "イメージ", the default
    // aspect value, and the client height one pixel larger so that the
    // window fits it again.
    static void ClearImage(TForm3& form);

    // The no-picture state without the height change, for the closing of
    // the DarkSide window.
    static void ResetImage(TForm3& form);

private:
    // Shows the loaded picture; false when it has no proportions to keep
    // (a height of 0, or an aspect value that truncates to 0).
    bool ShowPicture(const QImage& picture);

    TForm3& m_form;
    PictureSource& m_source;
};
