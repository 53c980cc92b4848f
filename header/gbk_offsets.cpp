#include "header/gbk_offsets.h"

#include <algorithm>

namespace quorvel {
namespace {

int CharBytes(QChar c)
{
    if (c == QLatin1Char('\n'))
        return 2;  // CR LF in the file
    return c.unicode() < 0x80 ? 1 : 2;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

int GbkByteLength(QStringView text)
{
    int bytes = 0;
    for (QChar c : text)
        bytes += CharBytes(c);
    return bytes;
}

GbkOffsets::GbkOffsets(QStringView text)
{
    m_byteAt.reserve(static_cast<std::size_t>(text.size()) + 1);
    int bytes = 0;
    for (QChar c : text) {
        bytes += CharBytes(c);
        m_byteAt.push_back(bytes);
    }
}

int GbkOffsets::byteOf(int position) const
{
    const int last = positionCount();
    return m_byteAt[static_cast<std::size_t>(std::clamp(position, 0, last))];
}

int GbkOffsets::positionAtOrAfter(int byteOffset) const
{
    const auto at = std::lower_bound(m_byteAt.begin(), m_byteAt.end(), byteOffset);
    if (at == m_byteAt.end())
        return positionCount();
    return static_cast<int>(at - m_byteAt.begin());
}

int FindInWindow(QStringView text, const GbkOffsets& offsets, QStringView what, int start, int length,
                 FindOption option)
{
    if (what.isEmpty() || length <= 0)
        return -1;
    const qsizetype size = text.size();
    const qsizetype first = offsets.positionAtOrAfter(start);
    const qsizetype pastLastStart = offsets.positionAtOrAfter(start + length);
    // Only the characters a match beginning inside the window can reach.
    const qsizetype reach = std::min(size, pastLastStart + what.size() - 1);
    if (first >= reach)
        return -1;
    const QStringView window = text.mid(first, reach - first);
    const bool wholeWord = option == FindOption::WholeWord;
    const Qt::CaseSensitivity cs = wholeWord ? Qt::CaseInsensitive : Qt::CaseSensitive;

    for (qsizetype from = 0;;) {
        const qsizetype hit = window.indexOf(what, from, cs);
        if (hit < 0 || first + hit >= pastLastStart)
            return -1;
        const qsizetype at = first + hit;
        const qsizetype end = at + what.size();
        if (!wholeWord || ((at == 0 || !IsWordChar(text[at - 1])) && (end == size || !IsWordChar(text[end]))))
            return offsets.byteOf(static_cast<int>(at));
        from = hit + 1;
    }
}

}  // namespace quorvel
