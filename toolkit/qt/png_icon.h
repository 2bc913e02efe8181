// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QStringList>

namespace sayac::qt {

// An icon of PNG images, one size each, read by Qt's own PNG reader. QIcon::addFile asks every
// image format plugin whether it reads the file, which loads them all and their libraries for
// images that are always PNG. A file that does not read is left out.
QIcon pngIcon(const QStringList& files);

}  // namespace sayac::qt
