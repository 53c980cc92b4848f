// Byte offsets of the header text and positions in a text area.
//
// The highlighter counts in bytes of the saved file: GBK, where a Chinese
// character takes two bytes and every line ends with CR LF (two bytes). A text
// area counts one position per character and one per line break. This table
// turns one into the other.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace quorvel {

// Bytes `text` takes in GBK with CR LF line ends ('\n' counts two).
int GbkByteLength(QStringView text);

class GbkOffsets {
public:
    GbkOffsets() = default;
    // `text` as a text area holds it: lines separated by '\n'.
    explicit GbkOffsets(QStringView text);

    int positionCount() const { return static_cast<int>(m_byteAt.size()) - 1; }
    int byteCount() const { return m_byteAt.back(); }

    // Byte offset at which `position` begins; the end of the text past its last position.
    int byteOf(int position) const;
    // First position that begins at or after `byteOffset`; the end of the text past its last byte.
    int positionAtOrAfter(int byteOffset) const;

private:
    std::vector<int> m_byteAt{0};  // m_byteAt[p] = byte offset of position p, one more entry for the end
};

enum class FindOption {
    WholeWord,  // not preceded or followed by a letter, digit or underscore; case ignored
    MatchCase,  // plain, case-sensitive
};

// Byte offset of the first match of `what` that begins in the byte window
// [start, start + length) of `text`, or -1. A match may run past the window's end.
int FindInWindow(QStringView text, const GbkOffsets& offsets, QStringView what, int start, int length,
                 FindOption option);

}  // namespace quorvel
