// The highlighter's passes and its request channel, against a stand-in text
// area that records every request.
#include "header/Unit6.h"
#include "header/gbk_offsets.h"
#include "header/header_text.h"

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
};

enum class Kind { Find, LineText, Colour, MoveCaret, SetAcceptsInput, EndTurn };

// Searches the real header text with the viewer's search and records every
// request in the order it arrives, turn ends included.
class RecordingArea final : public quorvel::HighlightRequests {
public:
    explicit RecordingArea(const QString& text) : m_text(text), m_offsets(text) {}

    int find(const QString& what, int start, int length, FindOption option) override
    {
        note(Kind::Find);
        const int at = quorvel::FindInWindow(m_text, m_offsets, what, start, length, option);
        searches.push_back({what, start, length, option, at});
        return at;
    }
    QString lineText(int number) override
    {
        note(Kind::LineText);
        return m_text.split(QLatin1Char('\n')).value(number - 1);
    }
    void colour(int offset, int length, Rgb colour, bool italic) override
    {
        note(Kind::Colour);
        spans.push_back({offset, length, colour, italic});
    }
    void moveCaret(int offset) override
    {
        note(Kind::MoveCaret);
        caret = offset;
    }
    void setAcceptsInput(bool accepts) override
    {
        note(Kind::SetAcceptsInput);
        inputStates.push_back(accepts);
    }
    void endTurn() override
    {
        allOnOwnThread = allOnOwnThread && QThread::currentThread() == thread();
        kinds.push_back(Kind::EndTurn);
    }

    std::vector<Kind> kinds;  // every request and turn end, in order
    std::vector<Search> searches;
    std::vector<Span> spans;
    std::vector<bool> inputStates;
    int caret = -1;
    int requests = 0;
    bool allOnOwnThread = true;
    std::function<void(int)> onRequest;  // called with the request count

private:
    void note(Kind kind)
    {
        allOnOwnThread = allOnOwnThread && QThread::currentThread() == thread();
        kinds.push_back(kind);
        ++requests;
        if (onRequest)
            onRequest(requests);
    }
    QThread* thread() const { return QCoreApplication::instance()->thread(); }

    QString m_text;
    quorvel::GbkOffsets m_offsets;
};

std::vector<const Search*> SearchesFor(const RecordingArea& area, const QString& what)
{
    std::vector<const Search*> found;
    for (const Search& search : area.searches)
        if (search.what == what)
            found.push_back(&search);
    return found;
}

bool RunToEnd(threadM& worker)
{
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec();
    return worker.wait(1000);
}

}  // namespace

class TestHighlighter : public QObject {
    Q_OBJECT

private slots:
    // However the requests fall into turns, the same passes in the same order.
    void passesOverTheHeader_data()
    {
        QTest::addColumn<int>("perTurn");
        QTest::addRow("turns of a frame's time") << 0;
        QTest::addRow("one request a turn") << 1;
        QTest::addRow("seven requests a turn") << 7;
    }

    void passesOverTheHeader()
    {
        QFETCH(int, perTurn);
        const QByteArray& gbk = quorvel::HeaderText().gbk;
        RecordingArea area(quorvel::HeaderText().display);
        QObject context;
        threadM worker(area, &context);
        worker.setRequestsPerTurn(perTurn);
        QVERIFY(RunToEnd(worker));
        QCOMPARE(worker.state(), threadM::State::Finished);
        QVERIFY(area.allOnOwnThread);

        // Input refused first; every colouring comes right after the search
        // that found its span; the caret and the input state last, and the
        // turn that carried them out has ended.
        QCOMPARE(area.kinds.front(), Kind::SetAcceptsInput);
        QCOMPARE(area.kinds.back(), Kind::EndTurn);
        std::size_t searched = 0;
        std::size_t coloured = 0;
        int inTurn = 0;
        Kind previous = Kind::EndTurn;
        std::vector<Kind> requests;
        for (const Kind kind : area.kinds) {
            if (kind == Kind::EndTurn) {
                QVERIFY(inTurn > 0);
                QVERIFY(perTurn == 0 || inTurn <= perTurn);
                inTurn = 0;
                continue;
            }
            ++inTurn;
            if (kind == Kind::Colour) {
                QCOMPARE(previous, Kind::Find);
                QCOMPARE(area.spans[coloured++].offset, area.searches[searched - 1].result);
            }
            if (kind == Kind::Find)
                ++searched;
            previous = kind;
            requests.push_back(kind);
        }
        QCOMPARE(coloured, area.spans.size());
        QCOMPARE(requests.end()[-2], Kind::MoveCaret);
        QCOMPARE(requests.back(), Kind::SetAcceptsInput);

        QCOMPARE(area.inputStates, (std::vector<bool>{false, true}));
        QCOMPARE(area.caret, 15000);
        // About 1,100 searches in all.
        qInfo("%zu searches, %zu colourings, %d requests", area.searches.size(), area.spans.size(), area.requests);
        QVERIFY2(area.searches.size() > 1000 && area.searches.size() < 1200,
                 qPrintable(QString::number(area.searches.size())));

        // The first three: fixed windows from the start of the text.
        QCOMPARE(area.searches[0].what, QStringLiteral("#ifndef"));
        QCOMPARE(area.searches[0].result, 0);
        QCOMPARE(area.searches[1].what, QStringLiteral("#define"));
        QCOMPARE(area.searches[1].length, 100);
        QCOMPARE(area.searches[2].what, QStringLiteral("#endif"));
        QCOMPARE(area.searches[2].result, 14834);

        // Comment lines: found at their own line, line 13 not at line 4.
        const auto rule = SearchesFor(area, QStringLiteral("//") + QString(83, QLatin1Char('-')));
        QCOMPARE(rule.size(), 2u);
        QCOMPARE(rule[0]->result, 46);
        QCOMPARE(rule[1]->start, 200);
        QCOMPARE(rule[1]->result, 516);

        // The "=": windows of 5000 from 0 until the one holding it.
        const auto equals = SearchesFor(area, QStringLiteral("="));
        QCOMPARE(equals.size(), 3u);
        QCOMPARE(equals[0]->start, 0);
        QCOMPARE(equals[1]->start, 5000);
        QCOMPARE(equals[2]->start, 10000);
        QCOMPARE(equals[2]->result, 12958);

        // Keywords slide on from a match by one byte, from none by a window.
        const auto unsignedSearches = SearchesFor(area, QStringLiteral("unsigned"));
        QCOMPARE(unsignedSearches.front()->start, 605);
        QCOMPARE(unsignedSearches.front()->result, 613);
        QCOMPARE(unsignedSearches[1]->start, 614);
        for (const Search* search : SearchesFor(area, QStringLiteral("volatile"))) {
            QCOMPARE(search->length, 500);
            QCOMPARE(search->option, FindOption::WholeWord);
            QVERIFY(search->start < 5000);
            QVERIFY(search->result < 0 || search->result >= search->start);
        }
        const auto symbol = SearchesFor(area, QStringLiteral("->"));
        QCOMPARE(symbol.front()->start, 605);
        QCOMPARE(symbol.front()->length, 1000);
        QCOMPARE(symbol.back()->result, -1);
        QVERIFY(symbol.back()->start + 1000 >= 15000);

        // Spans: exactly one green "=", and every "#define" dark red.
        int greenEquals = 0;
        std::set<int> darkRed;
        for (const Span& span : area.spans) {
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

    // A stop from inside a request ends the task there: nothing more is
    // carried out, whether the worker waits for that request's answer or has
    // gone on to make the next, and the turn still ends.
    void stopsAtTheNextRequest_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::addRow("refusing input (no answer awaited)") << 1;
        QTest::addRow("the first search (answer awaited)") << 2;
        QTest::addRow("the first colouring") << 3;
        QTest::addRow("mid-pass") << 40;
    }

    void stopsAtTheNextRequest()
    {
        QFETCH(int, stopAt);
        RecordingArea area(quorvel::HeaderText().display);
        QObject context;
        threadM worker(area, &context);
        area.onRequest = [&](int count) {
            if (count == stopAt)
                worker.stop();
        };
        QVERIFY(RunToEnd(worker));
        QCOMPARE(worker.state(), threadM::State::Stopped);
        QCOMPARE(area.requests, stopAt);
        QCOMPARE(area.kinds.back(), Kind::EndTurn);
        QCOMPARE(area.inputStates, std::vector<bool>{false});
    }

    // A worker waiting for a request that no event loop will serve still stops.
    void stopsWithoutAnEventLoop()
    {
        RecordingArea area(quorvel::HeaderText().display);
        QObject context;
        threadM worker(area, &context);
        worker.start();
        QTest::qSleep(50);  // the first search waits for its answer; no events are processed here
        QCOMPARE(worker.state(), threadM::State::Running);
        worker.stop();
        QVERIFY(worker.wait(5000));
        QCOMPARE(worker.state(), threadM::State::Stopped);
        QCOMPARE(area.requests, 0);
        // The turn left in the queue finds nothing to do, not even a turn to end.
        QCoreApplication::processEvents();
        QCOMPARE(area.requests, 0);
        QVERIFY(area.kinds.empty());
    }
};

QTEST_GUILESS_MAIN(TestHighlighter)
#include "test_highlighter.moc"
