// The highlighter's passes and its request channel, against a stand-in text
// area that records every request.
#include "header/Unit6.h"
#include "header/gbk_offsets.h"
#include "header/header_text.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

using quorvel::FindOption;
using quorvel::Rgb;

namespace {

struct Search {
    QString what;
    int start;
    int length;
    FindOption option;
    int result;
};

struct Span {
    int offset;
    int length;
    Rgb colour;
    bool italic;
    friend bool operator==(const Span&, const Span&) = default;
};

enum class Kind { Find, Colour, MoveCaret, SetAcceptsInput, EndTurn };

// Everything the passes did, in order: searches where they are recorded, and
// the requests and turn ends the text area saw.
struct Log {
    std::vector<Kind> kinds;
    std::vector<Search> searches;
    std::vector<Span> spans;
    std::vector<bool> inputStates;
    int caret = -1;
    int requests = 0;  // requests carried out by the text area
    bool allOnOwnThread = true;
    std::function<void(int)> onRequest;  // called with the request count

    // The requests only, turn ends and searches left out.
    std::vector<Kind> requestKinds() const
    {
        std::vector<Kind> found;
        for (const Kind kind : kinds)
            if (kind != Kind::Find && kind != Kind::EndTurn)
                found.push_back(kind);
        return found;
    }
};

bool OnOwnThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// The header text searched as the worker searches it, each search logged.
class RecordingText final : public quorvel::SearchedText {
public:
    RecordingText(const QString& text, Log& log) : m_text(text), m_log(log) {}

    int find(const QString& what, int start, int length, FindOption option) const override
    {
        const int at = m_text.find(what, start, length, option);
        m_log.kinds.push_back(Kind::Find);
        m_log.searches.push_back({what, start, length, option, at});
        return at;
    }
    QString lineText(int number) const override { return m_text.lineText(number); }

private:
    quorvel::TextCopy m_text;
    Log& m_log;
};

// Records every request in the order it arrives, turn ends included.
class RecordingArea final : public quorvel::HighlightRequests {
public:
    explicit RecordingArea(Log& log) : m_log(log) {}

    void colour(int offset, int length, Rgb colour, bool italic) override
    {
        m_log.spans.push_back({offset, length, colour, italic});
        note(Kind::Colour);
    }
    void moveCaret(int offset) override
    {
        m_log.caret = offset;
        note(Kind::MoveCaret);
    }
    void setAcceptsInput(bool accepts) override
    {
        m_log.inputStates.push_back(accepts);
        note(Kind::SetAcceptsInput);
    }
    void endTurn() override
    {
        m_log.allOnOwnThread = m_log.allOnOwnThread && OnOwnThread();
        m_log.kinds.push_back(Kind::EndTurn);
    }

private:
    void note(Kind kind)
    {
        m_log.allOnOwnThread = m_log.allOnOwnThread && OnOwnThread();
        m_log.kinds.push_back(kind);
        ++m_log.requests;
        if (m_log.onRequest)
            m_log.onRequest(m_log.requests);
    }

    Log& m_log;
};

// The passes run straight over the header on this thread.
Log DirectPasses()
{
    Log log;
    const RecordingText text(quorvel::HeaderText().display, log);
    RecordingArea area(log);
    if (!quorvel::HighlightPasses(text, area, [] { return true; }))
        qFatal("the direct passes stopped");
    return log;
}

std::vector<const Search*> SearchesFor(const Log& log, const QString& what)
{
    std::vector<const Search*> found;
    for (const Search& search : log.searches)
        if (search.what == what)
            found.push_back(&search);
    return found;
}

// Runs the event loop until the worker has ended (20 s at most).
bool ServeToEnd(threadM& worker)
{
    if (!worker.isFinished()) {
        QEventLoop loop;
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return worker.wait(1000);
}

bool RunToEnd(threadM& worker)
{
    worker.start();
    return ServeToEnd(worker);
}

}  // namespace

class TestHighlighter : public QObject {
    Q_OBJECT

private slots:
    // The passes in their order, each colouring right after the search that
    // found its span.
    void passesOverTheHeader()
    {
        const QByteArray& gbk = quorvel::HeaderText().gbk;
        const Log log = DirectPasses();

        // Input refused first; every colouring comes right after the search
        // that found its span; the caret and the input state last.
        QCOMPARE(log.kinds.front(), Kind::SetAcceptsInput);
        std::size_t searched = 0;
        std::size_t coloured = 0;
        Kind previous = Kind::SetAcceptsInput;
        for (const Kind kind : log.kinds) {
            if (kind == Kind::Colour) {
                QCOMPARE(previous, Kind::Find);
                QCOMPARE(log.spans[coloured++].offset, log.searches[searched - 1].result);
            }
            if (kind == Kind::Find)
                ++searched;
            previous = kind;
        }
        QCOMPARE(coloured, log.spans.size());
        const std::vector<Kind> requests = log.requestKinds();
        QCOMPARE(requests.end()[-2], Kind::MoveCaret);
        QCOMPARE(requests.back(), Kind::SetAcceptsInput);

        QCOMPARE(log.inputStates, (std::vector<bool>{false, true}));
        QCOMPARE(log.caret, 15000);
        // About 1,100 searches in all.
        qInfo("%zu searches, %zu colourings, %d requests", log.searches.size(), log.spans.size(), log.requests);
        QVERIFY2(log.searches.size() > 1000 && log.searches.size() < 1200,
                 qPrintable(QString::number(log.searches.size())));

        // The first three: fixed windows from the start of the text.
        QCOMPARE(log.searches[0].what, QStringLiteral("#ifndef"));
        QCOMPARE(log.searches[0].result, 0);
        QCOMPARE(log.searches[1].what, QStringLiteral("#define"));
        QCOMPARE(log.searches[1].length, 100);
        QCOMPARE(log.searches[2].what, QStringLiteral("#endif"));
        QCOMPARE(log.searches[2].result, 14834);

        // Comment lines: found at their own line, line 13 not at line 4.
        const auto rule = SearchesFor(log, QStringLiteral("//") + QString(83, QLatin1Char('-')));
        QCOMPARE(rule.size(), 2u);
        QCOMPARE(rule[0]->result, 46);
        QCOMPARE(rule[1]->start, 200);
        QCOMPARE(rule[1]->result, 516);

        // The "=": windows of 5000 from 0 until the one holding it.
        const auto equals = SearchesFor(log, QStringLiteral("="));
        QCOMPARE(equals.size(), 3u);
        QCOMPARE(equals[0]->start, 0);
        QCOMPARE(equals[1]->start, 5000);
        QCOMPARE(equals[2]->start, 10000);
        QCOMPARE(equals[2]->result, 12958);

        // Keywords slide on from a match by one byte, from none by a window.
        const auto unsignedSearches = SearchesFor(log, QStringLiteral("unsigned"));
        QCOMPARE(unsignedSearches.front()->start, 605);
        QCOMPARE(unsignedSearches.front()->result, 613);
        QCOMPARE(unsignedSearches[1]->start, 614);
        for (const Search* search : SearchesFor(log, QStringLiteral("volatile"))) {
            QCOMPARE(search->length, 500);
            QCOMPARE(search->option, FindOption::WholeWord);
            QVERIFY(search->start < 5000);
            QVERIFY(search->result < 0 || search->result >= search->start);
        }
        const auto symbol = SearchesFor(log, QStringLiteral("->"));
        QCOMPARE(symbol.front()->start, 605);
        QCOMPARE(symbol.front()->length, 1000);
        QCOMPARE(symbol.back()->result, -1);
        QVERIFY(symbol.back()->start + 1000 >= 15000);

        // Spans: exactly one green "=", and every "#define" dark red.
        int greenEquals = 0;
        std::set<int> darkRed;
        for (const Span& span : log.spans) {
            if (span.colour == quorvel::kGreen && span.length == 1 && span.offset == 12958)
                ++greenEquals;
            if (span.colour == quorvel::kDarkRed && span.length == 7)
                darkRed.insert(span.offset);
        }
        QCOMPARE(greenEquals, 1);
        std::set<int> defines{0};  // "#ifndef" is 7 bytes too
        for (qsizetype at = gbk.indexOf("#define"); at >= 0; at = gbk.indexOf("#define", at + 1))
            defines.insert(static_cast<int>(at));
        QCOMPARE(defines.size(), 340u);
        QCOMPARE(darkRed, defines);
    }

    // However the requests fall into turns, the worker hands the text area
    // the changes of the passes, in their order, on the text area's thread.
    void workerHandsOverTheChanges_data()
    {
        QTest::addColumn<int>("perTurn");
        QTest::addRow("turns of a frame's time") << 0;
        QTest::addRow("one request a turn") << 1;
        QTest::addRow("seven requests a turn") << 7;
    }

    void workerHandsOverTheChanges()
    {
        QFETCH(int, perTurn);
        const Log direct = DirectPasses();
        Log log;
        RecordingArea area(log);
        QObject context;
        threadM worker(quorvel::HeaderText().display, area, &context);
        worker.setRequestsPerTurn(perTurn);
        QVERIFY(RunToEnd(worker));
        QCOMPARE(worker.state(), threadM::State::Finished);
        QVERIFY(log.allOnOwnThread);

        QCOMPARE(log.requestKinds(), direct.requestKinds());
        QCOMPARE(log.spans, direct.spans);
        QCOMPARE(log.inputStates, (std::vector<bool>{false, true}));
        QCOMPARE(log.caret, 15000);
        // Every turn carried something out, no more than it may; the last
        // turn, with the caret and the input state, has ended.
        QCOMPARE(log.kinds.back(), Kind::EndTurn);
        int inTurn = 0;
        for (const Kind kind : log.kinds) {
            if (kind != Kind::EndTurn) {
                ++inTurn;
                continue;
            }
            QVERIFY(inTurn > 0);
            QVERIFY(perTurn == 0 || inTurn <= perTurn);
            inTurn = 0;
        }
        QCOMPARE(worker.requestsMade(), static_cast<std::uint64_t>(direct.requests));
    }

    // The worker goes through all its passes while the text area's thread
    // serves nothing (searches included), and then waits for the last change
    // only: served, it finishes; stopped, it ends with nothing carried out,
    // though no event loop serves it.
    void waitsOnlyForTheLastChange_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addRow("then served") << false;
        QTest::addRow("then stopped") << true;
    }

    void waitsOnlyForTheLastChange()
    {
        QFETCH(bool, stop);
        const Log direct = DirectPasses();
        const auto all = static_cast<std::uint64_t>(direct.requests);
        Log log;
        RecordingArea area(log);
        QObject context;
        threadM worker(quorvel::HeaderText().display, area, &context);
        worker.start();
        // No events are processed here: a worker that waited for anything
        // from this thread before its last change would stay short of it.
        const QDeadlineTimer deadline(20000);
        while (worker.requestsMade() < all && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QCOMPARE(worker.requestsMade(), all);
        QCOMPARE(worker.state(), threadM::State::Running);
        QCOMPARE(log.requests, 0);

        if (!stop) {
            QVERIFY(ServeToEnd(worker));
            QCOMPARE(worker.state(), threadM::State::Finished);
            QCOMPARE(log.spans, direct.spans);
            return;
        }
        worker.stop();
        QVERIFY(worker.wait(5000));
        QCOMPARE(worker.state(), threadM::State::Stopped);
        // The turn left in the queue finds nothing to do, not even a turn to end.
        QCoreApplication::processEvents();
        QCOMPARE(log.requests, 0);
        QVERIFY(log.kinds.empty());
    }

    // A stop from inside a request ends the task there: nothing more is
    // carried out, however far ahead the worker is, and the turn still ends.
    void stopsAtTheNextRequest_data()
    {
        QTest::addColumn<int>("stopAt");  // below 1: counted back from the last request
        QTest::addRow("refusing input") << 1;
        QTest::addRow("the first colouring") << 2;
        QTest::addRow("mid-pass") << 40;
        QTest::addRow("moving the caret") << -1;
    }

    void stopsAtTheNextRequest()
    {
        QFETCH(int, stopAt);
        if (stopAt < 1)
            stopAt += DirectPasses().requests;
        Log log;
        RecordingArea area(log);
        QObject context;
        threadM worker(quorvel::HeaderText().display, area, &context);
        log.onRequest = [&](int count) {
            if (count == stopAt)
                worker.stop();
        };
        QVERIFY(RunToEnd(worker));
        QCOMPARE(worker.state(), threadM::State::Stopped);
        QCOMPARE(log.requests, stopAt);
        QCOMPARE(log.kinds.back(), Kind::EndTurn);
        QCOMPARE(log.inputStates, std::vector<bool>{false});
    }
};

QTEST_GUILESS_MAIN(TestHighlighter)
#include "tst_highlighter.moc"
