#pragma once

#include "core/FileTable.h"

#include <string>
#include <vector>

class PictureSource;
struct DecodedPicture;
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
    // A plug-in file is decoded on the source's worker: a picture read ahead
    // is shown at once; otherwise the window handles events until it is
    // ready (a row change meanwhile makes it stale and shows the newer row
    // instead). Once shown, the next and previous rows are read ahead.
    void ShowSelectedImage(const core::FileTable& table, bool darkSideOn);

    // The no-picture state: Image1 hidden, caption "イメージ", the default
    // aspect value, and the client height one pixel larger so that the
    // window fits it again.
    static void ClearImage(TForm3& form);

    // The no-picture state without the height change, for the closing of
    // the DarkSide window.
    static void ResetImage(TForm3& form);

    // Where the files of the rows beside the current one are now.
    static std::vector<std::string> Neighbours(const core::FileTable& table, int row);

private:
    TForm3& m_form;
    PictureSource& m_source;
};
