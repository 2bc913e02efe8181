// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/toolkit.h"

#include <QLabel>
#include <QPixmap>

#include <vector>

namespace sayac::qt {

// One label of the window at its design place. A label with its own background paints it; one
// with the default background lets the window's colour show through. A press and release of
// the left button on it is a click; a hidden widget takes no mouse events at all.
//
// It paints what QLabel paints, drawn once into a pixmap for each colour behind it and copied
// from there until its text, text colour, size or pixel ratio change: the window's background
// flips between two colours, and blending the same glyphs again on every flip is most of what a
// repaint costs.
class LabelWidget : public QLabel {
    Q_OBJECT

public:
    LabelWidget(const LabelDesign& design, QWidget* parent);

    // Repaints the label only when the colour changes.
    void setTextColour(const QColor& colour);
    QColor textColour() const;
    bool hasOwnBackground() const { return autoFillBackground(); }
    // How often its text has been drawn, rather than copied, since it was made.
    int textDrawings() const { return textDrawings_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What a drawing depends on besides the colour behind.
    struct Look {
        QString text;
        QColor textColour;
        QSize size;
        qreal pixelRatio = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };
    struct Drawing {
        QColor behind;
        QPixmap pixels;
    };

    QColor colourBehind() const;
    const QPixmap& drawingOn(const QColor& behind);

    bool pressed_ = false;
    Look look_;
    // One for each colour behind since the look last changed: the window has two.
    std::vector<Drawing> drawings_;
    int textDrawings_ = 0;
};

}  // namespace sayac::qt
