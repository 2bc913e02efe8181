// SPDX-License-Identifier: MIT
#include "desktop_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sayac::qt {

std::optional<DesktopFile> DesktopFile::open(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so that no device is ever opened, and again after, in case
    // the name was changed in between. O_NONBLOCK keeps a FIFO from waiting for a writer.
    struct stat before {};
    if (::stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return std::nullopt;
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    DesktopFile file(descriptor, 0);
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode))
        return std::nullopt;
    file.size_ = opened.st_size;
    return file;
}

DesktopFile::DesktopFile(DesktopFile&& other) noexcept : descriptor_(other.descriptor_), size_(other.size_)
{
    other.descriptor_ = -1;
}

DesktopFile::~DesktopFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

QByteArray DesktopFile::readAtMost(std::size_t limit) const
{
    QByteArray bytes(static_cast<qsizetype>(limit), Qt::Uninitialized);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = ::pread(descriptor_, bytes.data() + filled, limit - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.truncate(static_cast<qsizetype>(filled));
    return bytes;
}

}  // namespace sayac::qt
