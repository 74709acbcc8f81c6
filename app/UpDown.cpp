/*
 * Steps the integer held in a separate line edit. The edit's text is the value, and m_position,
 * the starting position or the last step's result, stands in when that text does not parse. Each
 * text change repaints the control, so the arrows follow what is typed.
 */
#include "app/UpDown.h"

#include "core/Integers.h"

#include <QLineEdit>

#include <algorithm>

UpDown::UpDown(QLineEdit& associate, int minimum, int maximum, int position, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_associate(associate)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_position(position)
{
    setWrapping(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFrame(false);
    // The spin box's own text field is not used: the associate shows the value.
    lineEdit()->setReadOnly(true);
    lineEdit()->hide();
    // The associate's text decides which buttons can step.
    connect(&m_associate, &QLineEdit::textChanged, this, [this] { update(); });
}

int UpDown::currentValue() const
{
    const auto value = core::ParseInt32(m_associate.text().toStdString());
    return value ? std::clamp(*value, m_minimum, m_maximum) : m_position;
}

void UpDown::stepBy(int steps)
{
    // Clamped both before and after the step: in a range of 1 to 9, a typed 50 counts as 9, and
    // one step down gives 8.
    m_position = std::clamp(currentValue() + steps, m_minimum, m_maximum);
    m_associate.setText(QString::number(m_position));
}

QAbstractSpinBox::StepEnabled UpDown::stepEnabled() const
{
    const int value = currentValue();
    StepEnabled enabled = StepNone;
    if (value < m_maximum)
        enabled |= StepUpEnabled;
    if (value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QSize UpDown::sizeHint() const
{
    return { 19, 21 };
}

QSize UpDown::minimumSizeHint() const
{
    return { 19, 21 };
}
