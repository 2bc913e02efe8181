// SPDX-License-Identifier: MIT
// A screenshot of KWin's active output, through its screenshot interface on the session bus
// (org.kde.KWin.ScreenShot2), written as PNG to standard output. KWin answers only clients it
// trusts, or all with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 in its environment.
//   kwin_screenshot >FILE.png
// The pixels come down a pipe whose write end goes with the call: a thread reads them while the
// call waits, since KWin may write more than the pipe holds before it answers.
// Status 0 with the picture written, 1 when the bus, KWin or the picture fails.

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QImage>
#include <QVariantMap>

#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Reads fd to its end.
std::vector<unsigned char> drain(int fd)
{
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

uint value(const QVariantMap& facts, const char* name) { return facts.value(QString::fromLatin1(name)).toUInt(); }

}  // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    int ends[2];
    if (::pipe(ends) != 0) {
        std::perror("kwin_screenshot: pipe");
        return 1;
    }
    std::vector<unsigned char> pixels;
    std::thread reader([&] {
        pixels = drain(ends[0]);
        ::close(ends[0]);
    });
    QVariantMap facts;
    {
        QDBusInterface screenShot(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                  QStringLiteral("org.kde.KWin.ScreenShot2"));
        const QVariantMap options{{QStringLiteral("include-cursor"), false},
                                  {QStringLiteral("native-resolution"), true}};
        QDBusUnixFileDescriptor writeEnd(ends[1]);  // a copy of it goes with the call
        ::close(ends[1]);
        const QDBusReply<QVariantMap> reply =
            screenShot.call(QStringLiteral("CaptureActiveScreen"), options, QVariant::fromValue(writeEnd));
        if (!reply.isValid()) {
            std::fprintf(stderr, "kwin_screenshot: %s\n", qPrintable(reply.error().message()));
            writeEnd = QDBusUnixFileDescriptor();
            reader.join();
            return 1;
        }
        facts = reply.value();
    }
    reader.join();
    const uint width = value(facts, "width"), height = value(facts, "height"), stride = value(facts, "stride");
    const auto format = static_cast<QImage::Format>(value(facts, "format"));
    if (width == 0 || height == 0 || pixels.size() < std::size_t{stride} * height) {
        std::fprintf(stderr, "kwin_screenshot: %zu bytes for %ux%u\n", pixels.size(), width, height);
        return 1;
    }
    const QImage image(pixels.data(), static_cast<int>(width), static_cast<int>(height), static_cast<int>(stride),
                       format);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !image.convertToFormat(QImage::Format_RGB32).save(&out, "PNG")) {
        std::fprintf(stderr, "kwin_screenshot: cannot write the picture\n");
        return 1;
    }
    return 0;
}
