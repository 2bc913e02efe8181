// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace sayac::qt {

// While QApplication starts, Qt asks once for its runtime directory, to tell whether the program
// runs in a sandbox, which would have put a file there. Where XDG_RUNTIME_DIR is unset or names
// no folder of the user's alone, Qt makes one of its own in the temporary directory for that
// question and leaves it. Sandboxes always set the variable, so without it any private folder
// that is there already does for the question: the login's /run/user/<uid>, Qt's own from an
// earlier run, or the home when only its owner may enter it. For as long as this lives,
// XDG_RUNTIME_DIR names the first of them; afterwards it is unset again. Where none of them is
// private, TMPDIR names /proc meanwhile, where no one may make a folder: Qt then finds no runtime
// directory, which answers the question as well, and its uncategorised warnings, which would only
// say so, are off (its fatal ones stay). Where XDG_RUNTIME_DIR is set, this does nothing.
class StartWithoutRuntimeDir {
public:
    StartWithoutRuntimeDir();
    StartWithoutRuntimeDir(const StartWithoutRuntimeDir&) = delete;
    StartWithoutRuntimeDir& operator=(const StartWithoutRuntimeDir&) = delete;
    ~StartWithoutRuntimeDir();

private:
    bool standingIn_ = false;
    bool tmpDirAside_ = false;
    std::optional<QByteArray> formerTmpDir_;  // none where TMPDIR was unset
};

// The folders that may stand in, in that order.
QList<QByteArray> runtimeDirStandIns(unsigned uid, const QByteArray& userName, const QByteArray& tmpDir,
                                     const QByteArray& home);

}  // namespace sayac::qt
