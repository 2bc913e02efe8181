#pragma once

#include "toolkit/toolkit.h"

#include <QColor>
#include <QWidget>

namespace sayac::qt {

// The top-level window: caption, fixed client area and the background colour behind the labels.
class MainWidget : public QWidget {
public:
    explicit MainWidget(const WindowDesign& design);

    // Repaints only when the colour differs from what is shown: the monitor writes it ten times
    // a second and most writes change nothing.
    void setBackground(const QColor& colour);
    QColor background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
};

}  // namespace sayac::qt
