// SPDX-License-Identifier: MIT
#include "texts.h"

namespace sayac::texts {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    const auto* value = values.begin();
    std::size_t at = 0;
    for (std::size_t slot = pattern.find("{}"); slot != std::string_view::npos && value != values.end();
         slot = pattern.find("{}", at)) {
        text.append(pattern.substr(at, slot - at)).append(*value++);
        at = slot + 2;
    }
    return text.append(pattern.substr(at));
}

}  // namespace sayac::texts
