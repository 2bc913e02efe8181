// SPDX-License-Identifier: MIT
#include "png_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace sayac::qt {

QIcon pngIcon(const QStringList& files)
{
    QIcon icon;
    for (const QString& file : files) {
        QImageReader reader(file, "png");
        // With the format given and detection off, the reader goes straight to the built-in one.
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace sayac::qt
