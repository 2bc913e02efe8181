// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/toolkit.h"

#include <QWidget>

namespace sayac::qt {

// The managed top-level window: caption, fixed client area at the design's place, and no
// keyboard. What it shows is the ClientArea laid into it.
class MainWidget : public QWidget {
public:
    explicit MainWidget(const WindowDesign& design);
};

}  // namespace sayac::qt
