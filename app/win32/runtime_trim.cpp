// SPDX-License-Identifier: MIT
// What the statically linked C++ runtime would bring into the executable for messages no one
// sees: about 160 KB, more than the program itself, whose budget is 150 KB in all. The library's
// own definitions of these functions live in objects that drag in, for terminate, a demangler to
// name the exception on a console a GUI program has not got, and, for the container errors,
// std::logic_error's family, whose messages are kept in the library's second (copy-on-write)
// string implementation. Defined here, they take precedence in the link and those objects stay
// out. The event dispatch ends the program on any std::exception with its what() as the detail,
// so these report exactly what the library's would. They are declared in the library's private
// bits/functexcept.h: a compiler upgrade that renames them takes the saving away without an
// error, and the budget's test (tests/windows/size_budget.sh) is what notices.
// NOLINTBEGIN(bugprone-reserved-identifier,bugprone-std-namespace-modification,modernize-avoid-variadic-functions):
// these are the library's own functions, its names and its printf-like form, replaced on purpose.

#include <array>
#include <bits/functexcept.h>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

namespace {

// A container's complaint, its message formatted as the library formats it (%s, %zu and %%).
class LibraryError final : public std::exception {
public:
    explicit LibraryError(std::string_view message) noexcept { append(message); }
    LibraryError(const char* format, va_list& arguments) noexcept
    {
        for (const char* at = format; *at; ++at) {
            const std::string_view rest(at);
            if (rest.starts_with("%s")) {
                append(va_arg(arguments, const char*));
                at += 1;
            } else if (rest.starts_with("%zu")) {
                appendNumber(va_arg(arguments, std::size_t));
                at += 2;
            } else {
                append({at, 1});
                at += rest.starts_with("%%") ? 1 : 0;
            }
        }
    }
    const char* what() const noexcept override { return text_.data(); }

private:
    void append(std::string_view part) noexcept
    {
        for (const char c : part)
            if (used_ + 1 < text_.size())
                text_[used_++] = c;
    }
    void appendNumber(std::size_t value) noexcept
    {
        std::array<char, 24> digits{};
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count != 0)
            append(std::string_view(&digits[--count], 1));
    }

    std::array<char, 512> text_{};
    std::size_t used_ = 0;
};

}  // namespace

namespace __gnu_cxx {

// Ends the program as the verbose handler does once it has printed.
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char* what) { throw LibraryError(what); }
void __throw_logic_error(const char* what) { throw LibraryError(what); }
void __throw_out_of_range_fmt(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const LibraryError error(format, arguments);
    va_end(arguments);
    throw error;
}

}  // namespace std

// NOLINTEND(bugprone-reserved-identifier,bugprone-std-namespace-modification,modernize-avoid-variadic-functions)
