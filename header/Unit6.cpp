#include "header/Unit6.h"

#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "header/gbk_offsets.h"

using quorvel::FindOption;
using quorvel::HighlightRequests;
using quorvel::Rgb;
using quorvel::SearchedText;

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

// The passes over one text; every step says whether to go on.
class Passes {
public:
    Passes(const SearchedText& text, HighlightRequests& area, const std::function<bool()>& carryOn)
        : m_text(text), m_area(area), m_carryOn(carryOn)
    {
    }

    bool run()
    {
        // 1. Refuse input while the colours go on.
        m_area.setAcceptsInput(false);
        if (!m_carryOn())
            return false;

        // 2.-4. The include guard and the closing directive.
        if (!colourFirst(Latin1("#ifndef"), 0, 30, FindOption::WholeWord, quorvel::kDarkRed, 7)
            || !colourFirst(Latin1("#define"), 0, 100, FindOption::WholeWord, quorvel::kDarkRed, 7)
            || !colourFirst(Latin1("#endif"), 0, 16000, FindOption::WholeWord, quorvel::kDarkRed, 6))
            return false;

        // 5. The comment block, line by line; line 13 repeats line 4, so its
        // search starts past line 4.
        for (int line = 4; line <= 13; ++line) {
            const QString text = m_text.lineText(line);
            int at = -1;
            if (!find(text, line == 13 ? 200 : 0, 5000, FindOption::MatchCase, at))
                return false;
            if (at >= 0 && !colour(at, quorvel::GbkByteLength(text), quorvel::kCommentBlue, true))
                return false;
        }

        // 6. Keywords, from the first line after the comment block.
        for (const Keyword& keyword : kKeywords) {
            if (!colourAll(Latin1(keyword.text), kBodyStart, 5000, 500, FindOption::WholeWord,
                           quorvel::kKeywordBlue, keyword.length))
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

        // 10. Caret to the end, input back.
        m_area.moveCaret(15000);
        if (!m_carryOn())
            return false;
        m_area.setAcceptsInput(true);
        return m_carryOn();
    }

private:
    bool find(const QString& what, int start, int length, FindOption option, int& at)
    {
        at = m_text.find(what, start, length, option);
        return m_carryOn();
    }

    bool colour(int offset, int length, Rgb colour, bool italic = false)
    {
        m_area.colour(offset, length, colour, italic);
        return m_carryOn();
    }

    bool colourFirst(const QString& what, int start, int length, FindOption option, Rgb colour, int spanLength)
    {
        int at = -1;
        if (!find(what, start, length, option, at))
            return false;
        return at < 0 || this->colour(at, spanLength, colour);
    }

    // Slides a window of `window` bytes from `from` while below `below`: after
    // a match at m the next search starts at m + 1, after none a window further on.
    bool colourAll(const QString& what, int from, int below, int window, FindOption option, Rgb colour,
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

    const SearchedText& m_text;
    HighlightRequests& m_area;
    const std::function<bool()>& m_carryOn;
};

}  // namespace

bool quorvel::HighlightPasses(const SearchedText& text, HighlightRequests& area,
                              const std::function<bool()>& carryOn)
{
    return Passes(text, area, carryOn).run();
}

quorvel::TextCopy::TextCopy(const QString& text)
    : m_text(text), m_offsets(text), m_lines(text.split(QLatin1Char('\n')))
{
}

int quorvel::TextCopy::find(const QString& what, int start, int length, FindOption option) const
{
    return FindInWindow(m_text, m_offsets, what, start, length, option);
}

QString quorvel::TextCopy::lineText(int number) const { return m_lines.value(number - 1); }

namespace quorvel::detail {

// The requests between the worker and the text area's thread, in the order
// made. The worker leaves a request and goes on; at the end it waits until
// the last has been carried out. A stop wakes whichever side waits and drops
// what has not been carried out, so a worker can't be left waiting for an
// event loop that has already returned.
//
// Handing requests over one by one through the event loop would cost a turn
// of it (and a repaint) per request. Instead serve() carries out the requests
// that follow at once for up to one frame's time, then returns to the event
// loop, which repaints and handles the user's input. Either side spins
// briefly before it sleeps, the text area's thread for the next request and
// the worker for the last change: the other's next step is usually
// microseconds away, far less than a wake-up from sleep costs.
struct RequestChannel {
    using Clock = std::chrono::steady_clock;
    static constexpr auto kFrame = std::chrono::milliseconds(8);
    static constexpr auto kNextRequest = std::chrono::milliseconds(1);
    static constexpr auto kSpin = std::chrono::microseconds(1000);

    std::mutex mutex;
    std::condition_variable answered;   // to the worker
    std::condition_variable requested;  // to the text area's thread
    std::deque<std::function<void()>> pending;
    // Counted under the mutex, read without it by the side that spins.
    std::atomic<std::uint64_t> made{0};
    std::atomic<std::uint64_t> applied{0};
    std::atomic<bool> stopped{false};
    bool scheduled = false;  // a serve() is posted or under way
    int perTurn = 0;         // requests a turn may carry out, 0: no limit
    bool workerWaits = false;
    bool serverWaits = false;

    // On the text area's thread: ends a turn in which requests were carried out.
    std::function<void()> endTurn;
    // On the text area's thread: the next serve() after a full frame. A timer
    // comes due only once the event loop has been round, with its paints and
    // the timers already due; a posted event can be taken before those.
    std::unique_ptr<QTimer> nextTurn;

    template <typename Done>
    static bool Spin(Done done)
    {
        for (const auto until = Clock::now() + kSpin; Clock::now() < until;) {
            if (done())
                return true;
        }
        return done();
    }

    // On the worker. The request number, 0 when stopped; `announce` is
    // called when no serve() is on its way.
    std::uint64_t post(std::function<void()> job, const std::function<void()>& announce)
    {
        bool first = false;
        std::uint64_t number = 0;
        {
            const std::lock_guard lock(mutex);
            if (stopped)
                return 0;
            pending.push_back(std::move(job));
            number = made.load(std::memory_order_relaxed) + 1;
            made.store(number, std::memory_order_release);
            first = !std::exchange(scheduled, true);
            if (serverWaits)
                requested.notify_one();
        }
        if (first)
            announce();
        return number;
    }

    // On the worker: true once request `number` has been carried out, false
    // when stopped first.
    bool await(std::uint64_t number)
    {
        const auto done = [&] {
            return applied.load(std::memory_order_acquire) >= number || stopped.load(std::memory_order_acquire);
        };
        if (!Spin(done)) {
            std::unique_lock lock(mutex);
            workerWaits = true;
            answered.wait(lock, done);
            workerWaits = false;
        }
        return number != 0 && !stopped && applied.load(std::memory_order_acquire) >= number;
    }

    // On the text area's thread: one turn. True when requests are left for
    // the next. Requests run unlocked, so that one may itself stop the task;
    // a turn that ran any ends with endTurn(), stopped or not.
    bool serve()
    {
        const auto until = Clock::now() + kFrame;
        int ran = 0;
        std::unique_lock lock(mutex);
        while (!stopped && (!pending.empty() || awaitRequest(lock, until))) {
            if (pending.empty())
                continue;
            const std::function<void()> job = std::move(pending.front());
            pending.pop_front();
            lock.unlock();
            job();
            ++ran;
            lock.lock();
            applied.store(applied.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            if (workerWaits)
                answered.notify_one();
            if (ran == perTurn || Clock::now() >= until)
                break;
        }
        if (stopped)
            pending.clear();
        const bool more = !pending.empty();
        scheduled = more;
        lock.unlock();
        if (ran > 0)
            endTurn();
        return more;
    }

    // Waits, until `until` at the latest, for the worker's next request.
    bool awaitRequest(std::unique_lock<std::mutex>& lock, Clock::time_point until)
    {
        const std::uint64_t taken = applied.load(std::memory_order_relaxed);
        lock.unlock();
        Spin([&] { return made.load(std::memory_order_acquire) != taken || stopped.load(); });
        lock.lock();
        if (!pending.empty() || stopped)
            return true;
        const auto now = Clock::now();
        if (now >= until)
            return false;
        serverWaits = true;
        requested.wait_until(lock, std::min(until, now + kNextRequest), [this] { return !pending.empty() || stopped; });
        serverWaits = false;
        return !pending.empty() || stopped;
    }

    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        answered.notify_one();
        requested.notify_one();
    }
};

namespace {

// Serves a frame's worth and comes back on the next turn while requests are left.
void Serve(RequestChannel& channel)
{
    if (channel.serve())
        channel.nextTurn->start();
}

// The worker's side: each request goes to `target` through the channel. A
// job holds copies of its arguments and refers only to the target, which
// outlives it, so it may outlive the step of the passes that made it.
class ChannelRequests final : public HighlightRequests {
public:
    ChannelRequests(RequestChannel& channel, HighlightRequests& target, std::function<void()> announce)
        : m_channel(channel), m_target(target), m_announce(std::move(announce))
    {
    }

    void colour(int offset, int length, Rgb colour, bool italic) override
    {
        post([&target = m_target, offset, length, colour, italic] { target.colour(offset, length, colour, italic); });
    }
    void moveCaret(int offset) override
    {
        post([&target = m_target, offset] { target.moveCaret(offset); });
    }
    void setAcceptsInput(bool accepts) override
    {
        post([&target = m_target, accepts] { target.setAcceptsInput(accepts); });
    }

    // Waits until every request made so far has been carried out.
    bool settle() { return m_channel.await(m_last); }

private:
    void post(std::function<void()> job) { m_last = m_channel.post(std::move(job), m_announce); }

    RequestChannel& m_channel;
    HighlightRequests& m_target;
    std::function<void()> m_announce;
    std::uint64_t m_last = 0;
};

}  // namespace

}  // namespace quorvel::detail

threadM::threadM(const QString& text, quorvel::HighlightRequests& target, QObject* targetContext, QObject* parent)
    : QThread(parent),
      m_text(text),
      m_target(target),
      m_context(targetContext),
      m_channel(std::make_shared<quorvel::detail::RequestChannel>())
{
    setObjectName(QStringLiteral("threadM"));
    // The channel outlives this object while a call to serve() is queued; its
    // timer goes with it.
    m_channel->endTurn = [&target] { target.endTurn(); };
    m_channel->nextTurn = std::make_unique<QTimer>();
    m_channel->nextTurn->moveToThread(m_context->thread());
    m_channel->nextTurn->setSingleShot(true);
    m_channel->nextTurn->setInterval(0);
    QObject::connect(m_channel->nextTurn.get(), &QTimer::timeout,
                     [channel = m_channel.get()] { quorvel::detail::Serve(*channel); });
    connect(this, &threadM::serveRequested, m_context, [channel = m_channel] { quorvel::detail::Serve(*channel); },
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

std::uint64_t threadM::requestsMade() const { return m_channel->made.load(std::memory_order_acquire); }

void threadM::setRequestsPerTurn(int requests)
{
    const std::lock_guard lock(m_channel->mutex);
    m_channel->perTurn = requests;
}

void threadM::run() { Execute(); }

void threadM::Execute()
{
    m_state = State::Running;
    quorvel::detail::ChannelRequests area(*m_channel, m_target, [this] { emit serveRequested(QPrivateSignal()); });
    const auto carryOn = [this] { return !m_channel->stopped.load(); };
    // Finished only once the last change has been applied.
    const bool done = quorvel::HighlightPasses(m_text, area, carryOn) && area.settle();
    m_state = done ? State::Finished : State::Stopped;
    // Nothing more will come: a serve() waiting for it may return at once.
    m_channel->stop();
}
