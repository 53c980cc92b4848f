#include "header/Unit6.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

#include "header/gbk_offsets.h"

using quorvel::FindOption;
using quorvel::Rgb;

namespace quorvel::detail {

// One request at a time: the worker leaves a job and waits; the text area's
// thread runs it and signals that it is done. A stop wakes the worker whether
// or not the job ever runs, so a worker can't be left waiting for an event
// loop that has already returned.
//
// The worker's next request follows its answer within microseconds. Rather
// than go round the event loop (and repaint the text area) once per request,
// serve() takes the requests that follow at once for up to one frame's time,
// then returns to the event loop, which repaints and handles the user's input.
struct RequestChannel {
    static constexpr auto kFrame = std::chrono::milliseconds(8);
    static constexpr auto kNextRequest = std::chrono::milliseconds(1);

    std::mutex mutex;
    std::condition_variable answered;   // to the worker
    std::condition_variable requested;  // to the text area's thread
    std::function<void()> job;
    bool scheduled = false;  // a serve() is posted and hasn't begun
    bool serving = false;    // a job runs; its frame on the worker must stay
    bool done = false;
    bool stopped = false;

    // On the text area's thread. Jobs run unlocked, so that one may itself
    // stop the task.
    void serve()
    {
        const auto until = std::chrono::steady_clock::now() + kFrame;
        std::unique_lock lock(mutex);
        scheduled = false;
        while (job && !stopped) {
            const std::function<void()> current = std::exchange(job, nullptr);
            serving = true;
            lock.unlock();
            current();
            lock.lock();
            serving = false;
            done = true;
            answered.notify_one();
            if (std::chrono::steady_clock::now() >= until
                || !requested.wait_for(lock, kNextRequest, [this] { return job || stopped; }))
                return;
        }
    }

    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        answered.notify_one();
        requested.notify_one();
    }
};

}  // namespace quorvel::detail

namespace {

// Byte offset of line 15, the first line after the comment block.
constexpr int kBodyStart = 605;

struct Keyword {
    const char* text;
    int length;
};
constexpr Keyword kKeywords[] = {{"typedef", 7}, {"unsigned", 8}, {"int", 3},     {"long", 4},
                                 {"struct", 6},  {"union", 5},    {"volatile", 8}};
constexpr Keyword kSymbols[] = {{":", 1}, {"*", 1}, {".", 1}, {"->", 2}};

QString Latin1(const char* text) { return QString::fromLatin1(text); }

}  // namespace

threadM::threadM(quorvel::HighlightRequests& target, QObject* targetContext, QObject* parent)
    : QThread(parent),
      m_target(target),
      m_context(targetContext),
      m_channel(std::make_shared<quorvel::detail::RequestChannel>())
{
    setObjectName(QStringLiteral("threadM"));
    connect(this, &threadM::serveRequested, m_context, [served = m_channel] { served->serve(); },
            Qt::QueuedConnection);
}

threadM::~threadM()
{
    // Destroying a running QThread aborts the program. A stop wakes the worker
    // wherever it waits, so this wait is short.
    if (isRunning()) {
        stop();
        wait();
    }
}

void threadM::stop()
{
    requestInterruption();
    m_channel->stop();
}

void threadM::run() { Execute(); }

// Leaves `job` for the text area's thread and waits until it has run. False
// when the task is being stopped: then the job may not have run and nothing
// more may be asked.
template <typename Job>
bool threadM::request(Job&& job)
{
    auto& channel = *m_channel;
    bool post = false;
    {
        const std::lock_guard lock(channel.mutex);
        if (channel.stopped || isInterruptionRequested())
            return false;
        channel.job = std::forward<Job>(job);
        channel.done = false;
        post = !std::exchange(channel.scheduled, true);
    }
    // A serve() under way takes the job at once; one posted and not yet begun
    // will find it; otherwise post one.
    channel.requested.notify_one();
    if (post)
        emit serveRequested(QPrivateSignal());
    std::unique_lock lock(channel.mutex);
    channel.answered.wait(lock, [&] { return channel.done || (channel.stopped && !channel.serving); });
    // The job refers to this frame: never leave it behind for a later serve().
    channel.job = nullptr;
    return channel.done && !channel.stopped && !isInterruptionRequested();
}

bool threadM::find(const QString& what, int start, int length, FindOption option, int& at)
{
    return request([&] { at = m_target.find(what, start, length, option); });
}

bool threadM::colour(int offset, int length, Rgb colour, bool italic)
{
    return request([&] { m_target.colour(offset, length, colour, italic); });
}

bool threadM::colourFirst(const QString& what, int start, int length, FindOption option, Rgb colour, int spanLength)
{
    int at = -1;
    if (!find(what, start, length, option, at))
        return false;
    return at < 0 || this->colour(at, spanLength, colour);
}

// Slides a window of `window` bytes from `from` while below `below`: after a
// match at m the next search starts at m + 1, after none a window further on.
bool threadM::colourAll(const QString& what, int from, int below, int window, FindOption option, Rgb colour,
                        int spanLength)
{
    for (int p = from; p < below;) {
        int at = -1;
        if (!find(what, p, window, option, at))
            return false;
        if (at < 0) {
            p += window;
            continue;
        }
        if (!this->colour(at, spanLength, colour))
            return false;
        p = at + 1;
    }
    return true;
}

bool threadM::passes()
{
    // 1. Refuse input while the colours go on.
    if (!request([this] { m_target.setAcceptsInput(false); }))
        return false;

    // 2.-4. The include guard and the closing directive.
    if (!colourFirst(Latin1("#ifndef"), 0, 30, FindOption::WholeWord, quorvel::kDarkRed, 7)
        || !colourFirst(Latin1("#define"), 0, 100, FindOption::WholeWord, quorvel::kDarkRed, 7)
        || !colourFirst(Latin1("#endif"), 0, 16000, FindOption::WholeWord, quorvel::kDarkRed, 6))
        return false;

    // 5. The comment block, line by line; line 13 repeats line 4, so its
    // search starts past line 4.
    for (int line = 4; line <= 13; ++line) {
        QString text;
        if (!request([&] { text = m_target.lineText(line); }))
            return false;
        int at = -1;
        if (!find(text, line == 13 ? 200 : 0, 5000, FindOption::MatchCase, at))
            return false;
        if (at >= 0 && !colour(at, quorvel::GbkByteLength(text), quorvel::kCommentBlue, true))
            return false;
    }

    // 6. Keywords, from the first line after the comment block.
    for (const Keyword& keyword : kKeywords) {
        if (!colourAll(Latin1(keyword.text), kBodyStart, 5000, 500, FindOption::WholeWord, quorvel::kKeywordBlue,
                       keyword.length))
            return false;
    }

    // 7. The first "=" only.
    for (int o = 0; o < 14000; o += 5000) {
        int at = -1;
        if (!find(Latin1("="), o, 5000, FindOption::MatchCase, at))
            return false;
        if (at >= 0) {
            if (!colour(at, 1, quorvel::kGreen))
                return false;
            break;
        }
    }

    // 8. Member access and declarator punctuation.
    for (const Keyword& symbol : kSymbols) {
        if (!colourAll(Latin1(symbol.text), kBodyStart, 15000, 1000, FindOption::MatchCase, quorvel::kGreen,
                       symbol.length))
            return false;
    }

    // 9. Every "#define" after the comment block.
    if (!colourAll(Latin1("#define"), kBodyStart, 15000, 500, FindOption::WholeWord, quorvel::kDarkRed, 7))
        return false;

    // 10. Caret to the end, input back; finished only once that has been applied.
    return request([this] { m_target.moveCaret(15000); }) && request([this] { m_target.setAcceptsInput(true); });
}

void threadM::Execute()
{
    m_state = State::Running;
    m_state = passes() ? State::Finished : State::Stopped;
}
