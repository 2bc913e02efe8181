#include "command_line.h"

#include "handles.h"
#include "utf16.h"

#include <shellapi.h>

namespace sayac::win32 {

bool hasArgument(LPCWSTR commandLine, std::string_view argument)
{
    // An empty command line would stand for the program's own path.
    if (!commandLine || !*commandLine)
        return false;
    int count = 0;
    const UniqueLocalArgv arguments(::CommandLineToArgvW(commandLine, &count));
    if (!arguments)
        return false;
    const std::wstring wanted = toUtf16(argument);
    for (int i = 1; i < count; ++i)
        if (arguments[static_cast<std::size_t>(i)] == wanted)
            return true;
    return false;
}

}  // namespace sayac::win32
