// SPDX-License-Identifier: MIT
#include "xinput_library.h"

#include "sound/run_time_library.h"

namespace sayac::qt {

// Loads the library at run time and resolves its functions into one object. The QLibrary lives
// beside the pointers, and a missing function gives nullptr, so callers never see a partly filled
// table.
std::unique_ptr<const XInputLibrary> XInputLibrary::open()
{
    auto input = std::make_unique<XInputLibrary>();
    auto& l = input->library_;
    l.setFileNameAndVersion(QStringLiteral("xcb-xinput"), 0);
    if (!resolve(l, input->queryVersion, "xcb_input_xi_query_version") ||
        !resolve(l, input->queryVersionReply, "xcb_input_xi_query_version_reply") ||
        !resolve(l, input->selectEvents, "xcb_input_xi_select_events"))
        return nullptr;
    return input;
}

}  // namespace sayac::qt
