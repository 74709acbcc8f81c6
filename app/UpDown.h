#pragma once

#include <QAbstractSpinBox>

class QLineEdit;

// Spin buttons bound to an edit field (UpDown1 beside Edit3). A step reads
// the field's integer, moves it by one within the range without wrapping,
// and writes it back; a field that holds no integer steps from the last
// position. What the user types into the field is not limited.
class UpDown : public QAbstractSpinBox {
    Q_OBJECT

public:
    UpDown(QLineEdit& associate, int minimum, int maximum, int position, QWidget* parent = nullptr);

    int position() const { return m_position; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The field's value brought into the range, or the last position.
    int currentValue() const;

    QLineEdit& m_associate;
    int m_minimum;
    int m_maximum;
    int m_position;
};
