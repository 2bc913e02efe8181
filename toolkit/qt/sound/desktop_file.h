// SPDX-License-Identifier: MIT
#pragma once

// A file from the desktop's folders (a sound theme's index, a sound), which anyone who can write
// there may have made anything: a FIFO, a device, a folder, a loop of links, a file of any size.
// Only a regular file opens, and opening never waits; what does not open counts as absent.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sayac::qt {

class DesktopFile {
public:
    // nullopt unless path is, or links to, a regular file that may be read.
    static std::optional<DesktopFile> open(const QString& path);

    DesktopFile(const DesktopFile&) = delete;
    DesktopFile& operator=(const DesktopFile&) = delete;
    DesktopFile(DesktopFile&& other) noexcept;
    DesktopFile& operator=(DesktopFile&& other) = delete;
    ~DesktopFile();

    int descriptor() const { return descriptor_; }
    std::int64_t size() const { return size_; }
    // The file's first bytes, at most limit of them.
    QByteArray readAtMost(std::size_t limit) const;

private:
    DesktopFile(int descriptor, std::int64_t size) : descriptor_(descriptor), size_(size) {}

    int descriptor_;
    std::int64_t size_;
};

}  // namespace sayac::qt
