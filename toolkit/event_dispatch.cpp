// SPDX-License-Identifier: MIT
#include "event_dispatch.h"

#include <exception>

namespace sayac {

// An empty handler counts as success; an escaping exception becomes one endProgram call, with
// foreign ones wrapped as ErrorCode::internal, and false comes back only if endProgram returns.
bool deliverEvent(const EventHandler& handler, const ProgramEnd& endProgram)
{
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const RuntimeError& error) {
        endProgram(error);
    } catch (const std::exception& error) {
        endProgram(RuntimeError(ErrorCode::internal, error.what()));
    } catch (...) {
        endProgram(RuntimeError(ErrorCode::internal, "?"));
    }
    return false;
}

}  // namespace sayac
