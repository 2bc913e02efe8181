// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/toolkit.h"

#include <QColor>
#include <QMenu>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace sayac::qt {

// What the window shows: the background colour behind the labels, which are its children. It
// lives in whichever top-level window shows it (see StackingKeeper), so what the player can do
// with the window works in any of them: a right-click anywhere opens the window's one-entry
// menu, which closes it, and in a window without the window manager's frame a drag of the
// background moves it.
class ClientArea : public QWidget {
    Q_OBJECT

public:
    explicit ClientArea(const WindowDesign& design);

    // Repaints only when the colour differs from what is shown: the monitor writes it ten times
    // a second and most writes change nothing.
    void setBackground(const QColor& colour);
    QColor background() const { return background_; }
    QMenu& menu() { return menu_; }

signals:
    void closeRequested();
    // A drag has moved the window that shows the area.
    void moved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool movesItself() const;

    QColor background_;
    QMenu menu_;
    // Where the pointer took hold of the window, from the window's top-left corner, while the
    // left button that pressed on the background is down.
    std::optional<QPoint> hold_;
    bool dragging_ = false;
};

}  // namespace sayac::qt
