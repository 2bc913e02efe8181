// SPDX-License-Identifier: MIT
#include "runtime_error.h"

#include "texts.h"

namespace sayac {

std::string_view summaryOf(ErrorCode code)
{
    switch (code) {
    case ErrorCode::toolkitFailure: return texts::toolkitFailure;
    case ErrorCode::invalidOperation: return texts::invalidOperation;
    case ErrorCode::divisionByZero: return texts::divisionByZero;
    case ErrorCode::overflow: return texts::overflow;
    case ErrorCode::notANumber: return texts::notANumber;
    case ErrorCode::internal: return texts::internalError;
    }
    // Reached only when code holds a value that is no enumerator, such as 7 cast to ErrorCode;
    // each named enumerator returns from its own case.
    return texts::unknownError;
}

RuntimeError stepFailure(std::string_view control, std::string_view step)
{
    return {ErrorCode::toolkitFailure, std::string(control) + "." + std::string(step)};
}

RuntimeError creationFailure(std::string_view name)
{
    return {ErrorCode::toolkitFailure, texts::fill(texts::creating, {name})};
}

// The members are initialised in the order the class declares them, so detail_ must stay declared
// before message_. The parameter detail has been moved from by the time message_ is built, which
// is why the text is joined from the member.
RuntimeError::RuntimeError(ErrorCode code, std::string detail)
    : code_(code), detail_(std::move(detail)), message_(std::string(summaryOf(code)) + ": " + detail_)
{
}

std::string_view RuntimeError::summary() const { return summaryOf(code_); }

std::string RuntimeError::report() const
{
    return texts::fill(texts::reportHeading, {std::to_string(number())}) + "\n" + std::string(summary()) + "\n" +
           detail_;
}

}  // namespace sayac
