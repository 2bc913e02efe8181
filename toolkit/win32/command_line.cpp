#include "command_line.h"

#include "handles.h"
#include "utf16.h"

#include <shellapi.h>

#include <algorithm>
#include <span>

namespace sayac::win32 {

bool hasArgument(LPCWSTR commandLine, std::string_view argument)
{
    // An empty command line would stand for the program's own path.
    if (!commandLine || !*commandLine)
        return false;
    int count = 0;
    const UniqueLocalArgv arguments(::CommandLineToArgvW(commandLine, &count));
    if (!arguments || count < 1)
        return false;
    const std::wstring wanted = toUtf16(argument);
    const std::span<const LPWSTR> all(arguments.get(), static_cast<std::size_t>(count));
    return std::ranges::any_of(all.subspan(1), [&wanted](LPCWSTR each) { return each == wanted; });
}

}  // namespace sayac::win32
