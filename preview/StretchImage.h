#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The image control of the preview window: shows its picture stretched to
// its own size, proportions ignored. The picture is scaled once for each new
// picture or size, at the first paint (or scaledPicture()) that needs it,
// and the scaled pixmap is painted as it is from then on.
class StretchImage : public QWidget {
    Q_OBJECT

public:
    explicit StretchImage(QWidget* parent = nullptr);

    // The aspect value that the preview window keeps here: width to height
    // of the picture shown, times 10000.
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Takes the picture to show (a shared copy; the caller may drop its own).
    void setPicture(const QImage& picture);
    // Drops the picture; nothing is painted until the next setPicture.
    void clearPicture();
    const QImage& picture() const { return m_picture; }

    // The picture scaled to the control's size, scaling it first if the
    // picture or the size changed since the last scale.
    const QPixmap& scaledPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QPixmap m_scaled;
    bool m_scaledValid = false;
    int m_tag = 0;
};
