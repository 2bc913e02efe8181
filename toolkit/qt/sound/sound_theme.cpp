// SPDX-License-Identifier: MIT
#include "sound_theme.h"

#include "desktop_file.h"

#include <QFileInfo>
#include <QSet>

#include <array>
#include <map>
#include <optional>

namespace sayac::qt {

namespace {

// Turns an event's name into the path of a sound by walking theme folders on disk. findThemeSound
// makes one ThemeSearch and runs it over the wanted theme, the fallback theme and the unthemed
// folders, stopping at the first answer, be it a file or a .disabled marker. For each theme,
// inTheme reads the index with readIni, tries the listed stereo directories through inDirectory
// and then calls itself for the inherited themes. The set of visited themes is shared by all these
// calls, so no theme is searched twice. soundDataDirs builds an ordered folder list of the kind
// the search takes.
const QString outputProfile = QStringLiteral("stereo");
// .disabled first: it overrides a sound of the same name in that directory.
constexpr std::array extensions{".disabled", ".oga", ".ogg", ".wav"};

// A theme's index is a few hundred bytes; what lies past these limits is not read, and a longer
// line is passed over.
constexpr std::size_t maxIndexBytes = std::size_t{8} * 1024;
constexpr qsizetype maxLineBytes = 1024;
// Of the themes a theme inherits and of its directories, no more than a theme has.
constexpr qsizetype maxListItems = 32;

// Group, then key, to value.
using IniGroups = std::map<QString, std::map<QString, QString>>;

// A missing group and a missing key both give otherwise, but a key present with an empty value
// gives the empty string: "OutputProfile=" is not taken for stereo.
QString valueOf(const IniGroups& groups, const QString& group, const QString& key, const QString& otherwise = {})
{
    const auto inGroup = groups.find(group);
    if (inGroup == groups.end())
        return otherwise;
    const auto value = inGroup->second.find(key);
    return value == inGroup->second.end() ? otherwise : value->second;
}

IniGroups readIni(const QString& path)
{
    IniGroups groups;
    const std::optional<DesktopFile> file = DesktopFile::open(path);
    if (!file)
        return groups;
    // The one byte more tells a file that just fits from one that is too long: 8192 bytes are kept
    // whole, 8193 are cut back to the last newline, and to nothing if there is none.
    QByteArray text = file->readAtMost(maxIndexBytes + 1);
    // A line cut short by the limit is not the file's.
    if (text.size() > static_cast<qsizetype>(maxIndexBytes))
        text.truncate(text.lastIndexOf('\n') + 1);
    QString group;
    for (const QByteArray& bytes : text.split('\n')) {
        if (bytes.size() > maxLineBytes)
            continue;
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A group named twice goes on filling the same map, and a repeated key keeps its last
        // value. Keys before any header land in the group with the empty name.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Above 0 rather than at least 0: a line such as "=x" has no key and is dropped.
        const auto equals = line.indexOf(u'=');
        if (equals > 0)
            groups[group][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return groups;
}

QStringList listOf(const QString& value)
{
    QStringList items;
    for (const QString& item : value.split(u',', Qt::SkipEmptyParts))
        if (items.size() < maxListItems)
            items << item.trimmed();
    return items;
}

class ThemeSearch {
public:
    ThemeSearch(const QString& eventId, const QStringList& dataDirs, const SoundCheck& usable)
        : eventId_(eventId), dataDirs_(dataDirs), usable_(usable)
    {
    }

    std::optional<SoundLookup> inTheme(const QString& theme)
    {
        // Marked before its parents are searched, so two themes that inherit each other end here
        // instead of recursing forever.
        if (visited_.contains(theme))
            return std::nullopt;
        visited_.insert(theme);
        QStringList inherits;
        // A theme may be spread over several data directories. Each one with a valid index is
        // searched, the earlier first, before any parent is.
        for (const QString& dataDir : dataDirs_) {
            const QString themeDir = dataDir + QStringLiteral("/sounds/") + theme;
            const IniGroups index = readIni(themeDir + QStringLiteral("/index.theme"));
            const QString header = QStringLiteral("Sound Theme");
            if (!index.contains(header))
                continue;
            for (const QString& directory : listOf(valueOf(index, header, QStringLiteral("Directories")))) {
                // A directory without an OutputProfile, or without a group of its own in the
                // index, counts as stereo.
                const QString profile = valueOf(index, directory, QStringLiteral("OutputProfile"), outputProfile);
                if (profile != outputProfile)
                    continue;
                if (auto found = inDirectory(themeDir + u'/' + directory))
                    return found;
            }
            // The first index with a non-empty Inherits decides the parents; those of later data
            // directories are not merged in.
            if (inherits.isEmpty())
                inherits = listOf(valueOf(index, header, QStringLiteral("Inherits")));
        }
        // Depth first: with "Inherits=a,b", the parents of a are searched before b.
        for (const QString& parent : inherits)
            if (auto found = inTheme(parent))
                return found;
        return std::nullopt;
    }

    std::optional<SoundLookup> unthemed() const
    {
        for (const QString& dataDir : dataDirs_)
            if (auto found = inDirectory(dataDir + QStringLiteral("/sounds")))
                return found;
        return std::nullopt;
    }

private:
    std::optional<SoundLookup> inDirectory(const QString& directory) const
    {
        for (const char* extension : extensions) {
            const QString path = directory + u'/' + eventId_ + QLatin1String(extension);
            // A folder, a FIFO or a device of the name is not there.
            if (!QFileInfo(path).isFile())
                continue;
            // The marker is an answer like a file, so it ends the whole search, parents and
            // fallback included. usable_ is not asked about it.
            if (path.endsWith(QLatin1String(".disabled")))
                return SoundDisabled{};
            // A file that usable_ refuses does not end the search: after a refused .oga, the .ogg
            // beside it is tried next.
            if (!usable_ || usable_(path))
                return SoundFile{path};
        }
        return std::nullopt;
    }

    // References, not copies: the search must not outlive the arguments of findThemeSound, where
    // it is a local.
    const QString& eventId_;
    const QStringList& dataDirs_;
    const SoundCheck& usable_;
    QSet<QString> visited_;
};

}  // namespace

SoundLookup findThemeSound(const QString& eventId, const QString& theme, const QStringList& dataDirs,
                           const SoundCheck& usable)
{
    ThemeSearch search(eventId, dataDirs, usable);
    if (auto found = search.inTheme(theme))
        return *found;
    // Returns at once if the theme asked for was this one or inherited it, as visited_ has it
    // already.
    if (auto found = search.inTheme(fallbackSoundTheme))
        return *found;
    if (auto found = search.unthemed())
        return *found;
    return SoundMissing{};
}

QStringList soundDataDirs(const QByteArray& home, const QByteArray& dataHome, const QByteArray& dataDirs)
{
    QStringList dirs;
    // Relative paths are invalid in these variables and are ignored, as everywhere on the desktop.
    if (dataHome.startsWith('/'))
        dirs << QString::fromLocal8Bit(dataHome);
    else if (home.startsWith('/'))
        dirs << QString::fromLocal8Bit(home) + QStringLiteral("/.local/share");
    QStringList system;
    for (const QByteArray& dir : dataDirs.split(':'))
        if (dir.startsWith('/'))
            system << QString::fromLocal8Bit(dir);
    // The defaults step in only when no absolute path is left: "share:/opt/x" gives just "/opt/x",
    // while "share" alone gives both defaults.
    if (system.isEmpty())
        system << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    return dirs + system;
}

}  // namespace sayac::qt
