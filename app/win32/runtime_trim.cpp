// What the statically linked C++ runtime would bring into the executable for messages no one
// sees. The library's own definitions of these functions live in objects that drag in, for
// terminate, a demangler to name the exception on a console a GUI program has not got, and, for
// the container errors, std::logic_error's family, whose messages are kept in the library's
// second (copy-on-write) string implementation. Defined here, they take precedence in the link and
// those objects stay out. The event dispatch ends the program on any std::exception with its
// what() as the detail, so these report exactly what the library's would.
// NOLINTBEGIN(bugprone-reserved-identifier): these are the library's names, replaced on purpose.

#include <array>
#include <bits/functexcept.h>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

// A container's complaint: its message, formatted as the library formats it (%s, %zu and %%).
class LibraryError final : public std::exception {
public:
    LibraryError(const char* format, va_list arguments) noexcept
    {
        std::size_t used = 0;
        const auto put = [&](char c) {
            if (used + 1 < text_.size())
                text_[used++] = c;
        };
        for (const char* at = format; *at; ++at) {
            if (*at != '%') {
                put(*at);
            } else if (at[1] == 's') {
                for (const char* s = va_arg(arguments, const char*); *s; ++s)
                    put(*s);
                ++at;
            } else if (at[1] == 'z' && at[2] == 'u') {
                std::array<char, 24> digits{};
                std::size_t count = 0;
                for (std::size_t value = va_arg(arguments, std::size_t); count == 0 || value != 0; value /= 10)
                    digits[count++] = static_cast<char>('0' + value % 10);
                while (count)
                    put(digits[--count]);
                at += 2;
            } else {
                put('%');
                if (at[1] == '%')
                    ++at;
            }
        }
        text_[used] = '\0';
    }
    const char* what() const noexcept override { return text_.data(); }

private:
    std::array<char, 512> text_{};
};

[[noreturn]] void raise(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LibraryError error(format, arguments);
    va_end(arguments);
    throw error;
}

}  // namespace

namespace __gnu_cxx {

// Ends the program as the verbose handler does once it has printed.
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char* what) { raise("%s", what); }
void __throw_logic_error(const char* what) { raise("%s", what); }
void __throw_out_of_range_fmt(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LibraryError error(format, arguments);
    va_end(arguments);
    throw error;
}

}  // namespace std

// NOLINTEND(bugprone-reserved-identifier)
