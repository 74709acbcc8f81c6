/*
 * Keeps the unscaled picture beside a pixmap made from it. The setters only drop the valid flag
 * and ask for a repaint; the scaling waits until a paint or a caller needs the pixmap.
 */
#include "preview/StretchImage.h"

#include <QPainter>

StretchImage::StretchImage(QWidget* parent)
    : QWidget(parent)
{
}

void StretchImage::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_scaledValid = false;
    update();
}

void StretchImage::clearPicture()
{
    m_picture = QImage();
    m_scaled = QPixmap();
    m_scaledValid = false;
    update();
}

const QPixmap& StretchImage::scaledPicture()
{
    // A resize leaves the flag set, so the size comparison is what catches it.
    if (!m_scaledValid || m_scaled.size() != size()) {
        m_scaled = m_picture.isNull() || size().isEmpty()
            ? QPixmap()
            : QPixmap::fromImage(m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledValid = true;
    }
    return m_scaled;
}

void StretchImage::paintEvent(QPaintEvent*)
{
    const QPixmap& scaled = scaledPicture();
    if (scaled.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaled);
}
