#include "runtime_error.h"

namespace sayac {

std::string_view summaryOf(ErrorCode code)
{
    switch (code) {
    case ErrorCode::toolkitFailure: return "Pencere işlemi başarısız oldu";
    case ErrorCode::invalidOperation: return "Geçersiz sayısal işlem";
    case ErrorCode::divisionByZero: return "Sıfıra bölme";
    case ErrorCode::overflow: return "Taşma";
    case ErrorCode::notANumber: return "Metin bir sayı değil";
    case ErrorCode::internal: return "Beklenmeyen hata";
    }
    return "Bilinmeyen hata";
}

RuntimeError::RuntimeError(ErrorCode code, std::string detail)
    : code_(code), detail_(std::move(detail)), message_(std::string(summaryOf(code)) + ": " + detail_)
{
}

std::string_view RuntimeError::summary() const { return summaryOf(code_); }

std::string RuntimeError::report() const
{
    return "Çalışma zamanı hatası " + std::to_string(number()) + "\n" + std::string(summary()) + "\n" + detail_;
}

}  // namespace sayac
