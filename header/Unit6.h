// The header highlighter: a worker thread that colours the viewer's text.
//
// The worker searches a copy of the text area's text, taken when it is made:
// the text is the built-in header, which the text area only shows and nobody
// edits. It never touches the viewer itself. Each colouring, the caret move
// and each input-state change is a request that the thread owning the text
// area carries out, one at a time and in the order made. None of them answers
// anything, so the worker hands them over without waiting, and the requests
// made meanwhile are carried out together; it waits once, at the end, for
// the last change.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "header/gbk_offsets.h"

namespace quorvel {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kDarkRed{176, 0, 0};       // preprocessor directives
inline constexpr Rgb kCommentBlue{0, 80, 160};  // the comment block, italic
inline constexpr Rgb kKeywordBlue{0, 0, 255};   // C keywords
inline constexpr Rgb kGreen{0, 128, 0};         // "=", member access and declarator punctuation

// What the passes search. Offsets and lengths are GBK byte offsets of the
// header text (CR LF counted as two).
class SearchedText {
public:
    virtual ~SearchedText() = default;

    // First match of `what` beginning in [start, start + length), or -1.
    virtual int find(const QString& what, int start, int length, FindOption option) const = 0;
    // Line `number` (1-based), without its line break.
    virtual QString lineText(int number) const = 0;

protected:
    SearchedText() = default;
    SearchedText(const SearchedText&) = default;
    SearchedText& operator=(const SearchedText&) = default;
};

// A text held for searching: lines separated by '\n', as a text area holds
// them, with its byte-offset table. Read-only once made, so any thread may
// search it.
class TextCopy final : public SearchedText {
public:
    explicit TextCopy(const QString& text);

    int find(const QString& what, int start, int length, FindOption option) const override;
    QString lineText(int number) const override;

private:
    QString m_text;
    GbkOffsets m_offsets;
    QStringList m_lines;
};

// What the highlighter asks of the text area: its changes, in the same byte
// offsets. Every call is made on the thread that owns the text area, in
// turns: a run of requests, then endTurn(), then that thread's events (its
// repaints among them) before the next turn.
class HighlightRequests {
public:
    virtual ~HighlightRequests() = default;

    // Colours the span, selects it and brings it into view. Only the latest
    // selection of a turn can ever be seen, so the selecting and scrolling
    // may wait for the turn's end.
    virtual void colour(int offset, int length, Rgb colour, bool italic) = 0;
    virtual void moveCaret(int offset) = 0;
    virtual void setAcceptsInput(bool accepts) = 0;
    // The turn's requests have been carried out: whatever they left for
    // later is done now, before the thread can repaint.
    virtual void endTurn() {}

protected:
    HighlightRequests() = default;
    HighlightRequests(const HighlightRequests&) = default;
    HighlightRequests& operator=(const HighlightRequests&) = default;
};

// The highlighter's passes, in order, from refusing input to accepting it
// again: searches in `text`, changes to `area`. `carryOn` is asked after every
// search and every request; once it says no, nothing more is done and the
// result is false.
bool HighlightPasses(const SearchedText& text, HighlightRequests& area, const std::function<bool()>& carryOn);

namespace detail {
struct RequestChannel;
}

}  // namespace quorvel

class threadM : public QThread {
    Q_OBJECT
public:
    enum class State { NotStarted, Running, Finished, Stopped };

    // Searches a copy of `text`, the text area's text. Requests go to
    // `target`, carried out in the thread of `targetContext` (the text area's
    // window); both must outlive the worker.
    threadM(const QString& text, quorvel::HighlightRequests& target, QObject* targetContext,
            QObject* parent = nullptr);
    // Stops a worker still running and waits for it. Call it on the thread
    // that serves the requests (a request under way there must end first).
    ~threadM() override;

    State state() const { return m_state.load(); }
    // Requests the worker has handed over so far, carried out or not.
    std::uint64_t requestsMade() const;

    // Ends each turn after `requests` requests (0, the default: after a
    // frame's time only), so that a test can look between any two requests.
    // Call it on the thread that serves the requests.
    void setRequestsPerTurn(int requests);

    // Stops the worker at its next search or request and drops what has not
    // been applied. Also wakes a worker that waits for the last change while
    // the event loop will never serve it. Call wait() afterwards.
    void stop();

signals:
    // From the worker: requests wait for the text area's thread, and none
    // is on its way there. Connected once, in the constructor, so nothing
    // made on the worker crosses over.
    void serveRequested(QPrivateSignal);

protected:
    void run() override;
    // The passes, then the wait for the last change; Finished only after it.
    void Execute();

private:
    const quorvel::TextCopy m_text;
    quorvel::HighlightRequests& m_target;
    QObject* m_context;
    std::shared_ptr<quorvel::detail::RequestChannel> m_channel;
    std::atomic<State> m_state{State::NotStarted};
};
