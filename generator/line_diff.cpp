#include "generator/line_diff.h"

#include <algorithm>
#include <cstddef>

#include "generator/format.h"

namespace quorvel {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = text.find('\n', at);
        next = next == std::string_view::npos ? text.size() : next + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

std::string WithoutBreak(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return std::string(line);
}

enum class Op { Same, Removed, Added };

// The shortest edit script between the two lists of lines (Myers): work
// grows with the lines times the differences, and updates differ in a few.
std::vector<Op> EditScript(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    const auto n = static_cast<std::ptrdiff_t>(a.size());
    const auto m = static_cast<std::ptrdiff_t>(b.size());
    const std::ptrdiff_t max = n + m;
    std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * max + 3), 0);
    const auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t& { return v[static_cast<std::size_t>(k + max + 1)]; };
    std::vector<std::vector<std::ptrdiff_t>> trace;  // v over [-d, d] after step d
    std::ptrdiff_t steps = 0;
    for (std::ptrdiff_t d = 0; d <= max; ++d) {
        bool done = false;
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)])
                ++x, ++y;
            at(k) = x;
            if (x >= n && y >= m)
                done = true;
        }
        trace.emplace_back(v.begin() + (max + 1 - d), v.begin() + (max + 1 + d + 1));
        if (done) {
            steps = d;
            break;
        }
    }
    std::vector<Op> ops;
    std::ptrdiff_t x = n;
    std::ptrdiff_t y = m;
    for (std::ptrdiff_t d = steps; d > 0; --d) {
        const std::vector<std::ptrdiff_t>& previous = trace[static_cast<std::size_t>(d - 1)];
        const auto prev = [&](std::ptrdiff_t k) { return previous[static_cast<std::size_t>(k + d - 1)]; };
        const std::ptrdiff_t k = x - y;
        const std::ptrdiff_t prevK = (k == -d || (k != d && prev(k - 1) < prev(k + 1))) ? k + 1 : k - 1;
        const std::ptrdiff_t prevX = prev(prevK);
        const std::ptrdiff_t prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            ops.push_back(Op::Same);
            --x, --y;
        }
        ops.push_back(x == prevX ? Op::Added : Op::Removed);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        ops.push_back(Op::Same);
        --x, --y;
    }
    std::reverse(ops.begin(), ops.end());
    return ops;
}

// The changed stretches, as indices into the two lists.
struct Stretch {
    std::size_t oldBegin, oldEnd, newBegin, newEnd;
};

std::vector<Stretch> Stretches(const std::vector<Op>& ops)
{
    std::vector<Stretch> stretches;
    std::size_t i = 0;
    std::size_t j = 0;
    for (std::size_t o = 0; o < ops.size();) {
        if (ops[o] == Op::Same) {
            ++i, ++j, ++o;
            continue;
        }
        Stretch s{i, i, j, j};
        while (o < ops.size() && ops[o] != Op::Same) {
            if (ops[o] == Op::Removed)
                ++i;
            else
                ++j;
            ++o;
        }
        s.oldEnd = i;
        s.newEnd = j;
        stretches.push_back(s);
    }
    return stretches;
}

std::string Range(std::size_t begin, std::size_t count)
{
    // diff -u: "5" for one line, "5,3" for several, "4,0" after line 4 for none.
    if (count == 1)
        return std::to_string(begin + 1);
    return std::to_string(count == 0 ? begin : begin + 1) + "," + std::to_string(count);
}

void AppendDiffLine(std::string& out, char mark, std::string_view line)
{
    out += mark;
    out += line;
    if (!line.ends_with('\n'))
        out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::vector<LineChange> ChangedLines(std::string_view oldText, std::string_view newText)
{
    const auto a = SplitLines(oldText);
    const auto b = SplitLines(newText);
    std::vector<LineChange> changes;
    for (const Stretch& s : Stretches(EditScript(a, b))) {
        LineChange change{static_cast<std::int64_t>(s.oldBegin) + 1, static_cast<std::int64_t>(s.newBegin) + 1, {}, {}};
        for (std::size_t i = s.oldBegin; i < s.oldEnd; ++i)
            change.oldLines.push_back(WithoutBreak(a[i]));
        for (std::size_t j = s.newBegin; j < s.newEnd; ++j)
            change.newLines.push_back(WithoutBreak(b[j]));
        changes.push_back(std::move(change));
    }
    return changes;
}

std::string UnifiedDiff(std::string_view oldText, std::string_view newText, std::string_view name)
{
    constexpr std::size_t kContext = 3;
    const auto a = SplitLines(oldText);
    const auto b = SplitLines(newText);
    const std::vector<Stretch> stretches = Stretches(EditScript(a, b));
    if (stretches.empty())
        return {};
    std::string out = Cat({"--- ", name, "\n+++ ", name, "\n"});
    for (std::size_t first = 0; first < stretches.size();) {
        // Stretches whose contexts touch share a hunk.
        std::size_t last = first;
        while (last + 1 < stretches.size() && stretches[last + 1].oldBegin - stretches[last].oldEnd <= 2 * kContext)
            ++last;
        const std::size_t lead = std::min(kContext, stretches[first].oldBegin);
        const std::size_t oldBegin = stretches[first].oldBegin - lead;
        const std::size_t newBegin = stretches[first].newBegin - lead;
        const std::size_t oldEnd = std::min(a.size(), stretches[last].oldEnd + kContext);
        std::string body;
        std::size_t i = oldBegin;
        std::size_t j = newBegin;
        for (std::size_t s = first; s <= last; ++s) {
            for (; i < stretches[s].oldBegin; ++i, ++j)
                AppendDiffLine(body, ' ', a[i]);
            for (; i < stretches[s].oldEnd; ++i)
                AppendDiffLine(body, '-', a[i]);
            for (; j < stretches[s].newEnd; ++j)
                AppendDiffLine(body, '+', b[j]);
        }
        for (; i < oldEnd; ++i, ++j)
            AppendDiffLine(body, ' ', a[i]);
        out += Cat({"@@ -", Range(oldBegin, oldEnd - oldBegin), " +", Range(newBegin, j - newBegin), " @@\n"});
        out += body;
        first = last + 1;
    }
    return out;
}

}  // namespace quorvel
