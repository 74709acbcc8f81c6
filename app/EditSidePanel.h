#pragma once

#include "core/Conversion.h"

#include <QLineEdit>

// The side panel's three fields as the conversion reads them: the typed
// texts as bytes of the narrow encoding.
class EditSidePanel : public core::SidePanel {
public:
    EditSidePanel(QLineEdit& fixedString, QLineEdit& startNumber, QLineEdit& digitCount)
        : m_fixedString(fixedString)
        , m_startNumber(startNumber)
        , m_digitCount(digitCount)
    {
    }

    std::string fixedString() const override { return m_fixedString.text().toLocal8Bit().toStdString(); }
    std::string startNumber() const override { return m_startNumber.text().toLocal8Bit().toStdString(); }
    void setStartNumber(const std::string& text) override
    {
        m_startNumber.setText(QString::fromLocal8Bit(text));
    }
    std::string digitCount() const override { return m_digitCount.text().toLocal8Bit().toStdString(); }

private:
    QLineEdit& m_fixedString;
    QLineEdit& m_startNumber;
    QLineEdit& m_digitCount;
};
