// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace sayac {

// The run-time errors that end the program. The number is also the exit status.
enum class ErrorCode : int {
    toolkitFailure = 1,    // a label, timer or window operation reported failure
    invalidOperation = 2,  // floating-point invalid operation
    divisionByZero = 3,
    overflow = 4,
    notANumber = 5,  // a text given to TextToNumber holds no number
    internal = 9,    // anything else that escaped a handler
};

// Raised by a failing step; no handler traps it. The event dispatch reports it and ends the program.
// A plain std::exception: std::runtime_error would keep its message in the library's older string
// implementation, which the statically linked Windows program would then carry as well.
class RuntimeError : public std::exception {
public:
    RuntimeError(ErrorCode code, std::string detail);

    // The summary and the detail: "Taşma: çıkarma".
    const char* what() const noexcept override { return message_.c_str(); }
    ErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    // What went wrong in the user's language, without the detail.
    std::string_view summary() const;
    // The operation that failed, e.g. "KaosD.Text yazma".
    const std::string& detail() const { return detail_; }
    // The whole report shown to the user: number, summary and detail.
    std::string report() const;

private:
    ErrorCode code_;
    std::string detail_;
    std::string message_;
};

std::string_view summaryOf(ErrorCode code);

// A toolkit step that failed on a control, the step one of texts.h's: "KaosD.Text yazma".
RuntimeError stepFailure(std::string_view control, std::string_view step);
// A window or control that could not be made: "KaosD oluşturma".
RuntimeError creationFailure(std::string_view name);

}  // namespace sayac
