// SPDX-License-Identifier: MIT
#include "command_line.h"

#include "handles.h"
#include "utf16.h"

#include <shellapi.h>

#include <span>

namespace sayac::win32 {

std::vector<std::string> arguments(LPCWSTR commandLine)
{
    // An empty command line would stand for the program's own path.
    if (!commandLine || !*commandLine)
        return {};
    int count = 0;
    const UniqueLocalArgv split(::CommandLineToArgvW(commandLine, &count));
    if (!split || count < 1)
        return {};
    std::vector<std::string> all;
    for (const LPCWSTR each : std::span<const LPWSTR>(split.get(), static_cast<std::size_t>(count)).subspan(1))
        all.push_back(toUtf8(each));
    return all;
}

}  // namespace sayac::win32
