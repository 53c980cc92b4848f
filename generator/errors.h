// Errors a generation or a reload calculation can end with. The message is the
// text the window shows (and the command-line driver prints), in Chinese.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

enum class ErrorKind {
    NotFloat,           // the wanted frequency is not a decimal number (or too large for a double)
    NotInteger,         // the PWM text is not a 32-bit decimal integer
    DivisionByZero,     // the wanted frequency is zero once held as a double
    NegativeFrequency,  // the wanted frequency is below zero
    TooLow,             // the source cannot be divided down that far
    TooHigh,            // the wanted frequency is so far above the source that no reload serves it
    PwmRange,           // the PWM value is outside 0..15
    NotComputable,      // the source has no known frequency
    NotCodeText,        // a text for the code holds a control character or bytes that are no UTF-8
};

struct Error {
    ErrorKind kind;
    std::string message;

    bool operator==(const Error&) const = default;
};

namespace messages {
inline constexpr std::string_view kTooLow =
    "需要频率太低，当前时钟源无法达到，请选择频率稍低的时钟源！";
inline constexpr std::string_view kPwmRange = "PWM值必须在0到15之间！";
inline constexpr std::string_view kPwmRangeCaption = "输入错误";
inline constexpr std::string_view kNotComputable = "无法由所选时钟源得知频率！";
inline constexpr std::string_view kReloadError = "Error!";
inline constexpr std::string_view kDivisionByZero = "浮点数除以零：需要的频率不能为零！";
inline constexpr std::string_view kNegativeFrequency = "需要的频率不能为负数！";
inline constexpr std::string_view kTooHigh = "需要频率太高，当前时钟源无法达到，请选择频率更高的时钟源！";
}  // namespace messages

// “text”不是有效的浮点数 / “text”不是有效的整数, the quoted text shortened
// (on a character boundary) when it is very long.
Error NotFloatError(std::string_view text);
Error NotIntegerError(std::string_view text);

// Refuses `text`, which the field captioned `caption` gives for the generated
// code, when it holds a control character (a tab too: the code's own tabs
// stand only before its comments) or bytes that are no UTF-8. A line break
// in a comment would make the rest of it a statement of its own. The message
// names the first such character or byte by its number.
std::optional<Error> CodeTextError(std::string_view caption, std::string_view text);

}  // namespace quorvel
