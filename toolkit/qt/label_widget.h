#pragma once

#include "toolkit/toolkit.h"

#include <QLabel>

namespace sayac::qt {

// One label of the window at its design place. A label with its own background paints it; one
// with the default background lets the window's colour show through. A press and release of
// the left button on it is a click; a hidden widget takes no mouse events at all.
class LabelWidget : public QLabel {
    Q_OBJECT

public:
    LabelWidget(const LabelDesign& design, QWidget* parent);

    // Repaints the label only when the colour changes.
    void setTextColour(const QColor& colour);
    QColor textColour() const;
    bool hasOwnBackground() const { return autoFillBackground(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace sayac::qt
