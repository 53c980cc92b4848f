// The header highlighter: a worker thread that colours the viewer's text.
//
// The worker never touches the viewer itself. Every search, line read,
// colouring, caret move and input-state change is a request that the thread
// owning the text area carries out while the worker waits for it, so the
// requests apply one at a time, in order, and the text area stays responsive
// between them.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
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

// What the highlighter asks of the text area. Offsets and lengths are GBK byte
// offsets of the header text (CR LF counted as two). Every call is made on the
// thread that owns the text area.
class HighlightRequests {
public:
    virtual ~HighlightRequests() = default;

    // First match of `what` beginning in [start, start + length), or -1.
    virtual int find(const QString& what, int start, int length, FindOption option) = 0;
    // Line `number` (1-based), without its line break.
    virtual QString lineText(int number) = 0;
    // Colours the span, selects it and brings it into view.
    virtual void colour(int offset, int length, Rgb colour, bool italic) = 0;
    virtual void moveCaret(int offset) = 0;
    virtual void setAcceptsInput(bool accepts) = 0;

protected:
    HighlightRequests() = default;
    HighlightRequests(const HighlightRequests&) = default;
    HighlightRequests& operator=(const HighlightRequests&) = default;
};

namespace detail {
struct RequestChannel;
}

}  // namespace quorvel

class threadM : public QThread {
    Q_OBJECT
public:
    enum class State { NotStarted, Running, Finished, Stopped };

    // Requests go to `target`, carried out in the thread of `targetContext`
    // (the text area's window); both must outlive the worker.
    threadM(quorvel::HighlightRequests& target, QObject* targetContext, QObject* parent = nullptr);
    // Stops a worker still running and waits for it. Call it on the thread
    // that serves the requests (a job under way there must end first).
    ~threadM() override;

    State state() const { return m_state.load(); }

    // Stops the worker at its next request and drops what it has not applied.
    // Also wakes a worker that waits for a request the event loop will never
    // serve. Call wait() afterwards.
    void stop();

signals:
    // From the worker: a request waits for the text area's thread. Connected
    // once, in the constructor, so nothing made on the worker crosses over.
    void serveRequested(QPrivateSignal);

protected:
    void run() override;
    // The passes, in order.
    void Execute();

private:
    template <typename Job>
    bool request(Job&& job);
    bool find(const QString& what, int start, int length, quorvel::FindOption option, int& at);
    bool colour(int offset, int length, quorvel::Rgb colour, bool italic = false);
    bool colourFirst(const QString& what, int start, int length, quorvel::FindOption option, quorvel::Rgb colour,
                     int spanLength);
    bool colourAll(const QString& what, int from, int below, int window, quorvel::FindOption option,
                   quorvel::Rgb colour, int spanLength);
    bool passes();

    quorvel::HighlightRequests& m_target;
    QObject* m_context;
    std::shared_ptr<quorvel::detail::RequestChannel> m_channel;
    std::atomic<State> m_state{State::NotStarted};
};
