// SPDX-License-Identifier: MIT
// The window icon reads its PNG images with Qt's own reader alone: the image format plugins stay
// out of the process, and every size that reads is in the icon.

#include "toolkit/qt/png_icon.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace sayac::qt;

namespace {

bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

}  // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryPngAndNoPlugin()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList files;
        for (const char* size : {"16x16", "32x32", "64x64"})
            files << QStringLiteral(SAYAC_ICON_DIR "/%1/apps/sayacomanya.png").arg(QLatin1String(size));
        // Not a PNG, and no file at all: both left out.
        QFile notPng(dir.filePath(QStringLiteral("icon.png")));
        QVERIFY(notPng.open(QIODevice::WriteOnly));
        notPng.write("GIF89a");
        notPng.close();
        files << notPng.fileName() << dir.filePath(QStringLiteral("missing.png"));

        const QIcon icon = pngIcon(files);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
        QVERIFY(!imagePluginLoaded());
        // The pixels as any reader reads them (this one may well load the plugins).
        QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(files.at(1)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
