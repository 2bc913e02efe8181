// SPDX-License-Identifier: MIT
#pragma once

#include <QLibrary>

namespace sayac::qt {

// Looks name up in a library opened at run time as a pointer of the type of the declaration it
// stands in for, so that the compiler checks every call against the library's own header.
template <typename Function>
bool resolve(QLibrary& library, Function*& slot, const char* name)
{
    slot = reinterpret_cast<Function*>(library.resolve(name));
    return slot != nullptr;
}

}  // namespace sayac::qt
