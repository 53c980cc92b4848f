// The words of a command line as a POSIX shell splits them, for the quoting
// that quorvel-gen writes: blanks between words, single quotes, $'...' with
// \\, \' and three octal digits, and a backslash before one character
// outside quotes. Nothing is expanded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

// None for a line that is not made of such words alone: an unclosed quote, a
// character a shell would take for more than itself outside quotes.
inline std::optional<std::vector<std::string>> ShellWords(std::string_view line)
{
    static constexpr std::string_view kSpecial = "\"$`&|;<>()*?[]#~!{}\t\n";
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '$' && i + 1 < line.size() && line[i + 1] == '\'') {
            for (i += 2;; ++i) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == '\'')
                    break;
                if (line[i] != '\\') {
                    word += line[i];
                    continue;
                }
                if (i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '\'')) {
                    word += line[++i];
                } else if (i + 3 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '3') {
                    int value = 0;
                    for (int k = 1; k <= 3; ++k) {
                        if (line[i + k] < '0' || line[i + k] > '7')
                            return std::nullopt;
                        value = value * 8 + (line[i + k] - '0');
                    }
                    word += static_cast<char>(value);
                    i += 3;
                } else {
                    return std::nullopt;
                }
            }
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            word.append(line.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '\\') {
            if (++i == line.size())
                return std::nullopt;
            word += line[i];
        } else if (kSpecial.find(c) != std::string_view::npos) {
            return std::nullopt;
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

}  // namespace quorvel::test
