// SPDX-License-Identifier: MIT
#include "qt_runtime_dir.h"

#include <QLoggingCategory>

#include <sys/stat.h>
#include <unistd.h>

#include <pwd.h>

namespace sayac::qt {

namespace {

// As Qt wants its runtime directory: a folder, no link, the user's, mode 0700, so it neither
// warns nor changes it.
bool isPrivateFolder(const QByteArray& path)
{
    // lstat looks at a link itself, so a link to a private folder is refused. The mask 07777 keeps
    // the setuid, setgid and sticky bits in the comparison: 01700 does not pass.
    struct stat status {};
    return path.startsWith('/') && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

QByteArray userName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr ? QByteArray(user->pw_name) : QByteArray::number(::geteuid());
}

}  // namespace

QList<QByteArray> runtimeDirStandIns(unsigned uid, const QByteArray& userName, const QByteArray& tmpDir,
                                     const QByteArray& home)
{
    // For uid 1000 with TMPDIR empty, the first two are /run/user/1000 and /tmp/runtime- with the
    // user name. An empty home can stay in the list, as isPrivateFolder refuses a path without a
    // leading slash.
    return {"/run/user/" + QByteArray::number(uid),
            (tmpDir.isEmpty() ? QByteArray("/tmp") : tmpDir) + "/runtime-" + userName, home};
}

StartWithoutRuntimeDir::StartWithoutRuntimeDir()
{
    // A variable that is set but empty counts as unset; if a folder stands in for it, the
    // destructor removes the variable.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    for (const QByteArray& folder : runtimeDirStandIns(::geteuid(), userName(), qgetenv("TMPDIR"), qgetenv("HOME")))
        if (isPrivateFolder(folder)) {
            standingIn_ = true;
            qputenv("XDG_RUNTIME_DIR", folder);
            return;
        }
    tmpDirAside_ = true;
    // An empty TMPDIR is kept apart from an unset one, so that the destructor can put back exactly
    // what was there.
    if (qEnvironmentVariableIsSet("TMPDIR"))
        formerTmpDir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\ndefault.critical=false"));
}

StartWithoutRuntimeDir::~StartWithoutRuntimeDir()
{
    if (standingIn_)
        qunsetenv("XDG_RUNTIME_DIR");
    if (tmpDirAside_) {
        // Empty rules drop all those set through this call, including any the program had set
        // before.
        QLoggingCategory::setFilterRules(QString());
        if (formerTmpDir_)
            qputenv("TMPDIR", *formerTmpDir_);
        else
            qunsetenv("TMPDIR");
    }
}

}  // namespace sayac::qt
