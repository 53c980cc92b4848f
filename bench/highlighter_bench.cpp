// The highlighter on a shown viewer against what its work costs by itself,
// in one run: the whole task from show() to the finished mark; the same
// passes colouring only, straight on the user-interface thread, each
// colouring merged on its own (the baseline); their ratio; how long the
// user-interface thread is kept from its events at most while the task runs;
// and, for comparison, the baseline's passes with all colourings merged in
// one edit, as the task merges those of one turn.
//
//   QT_QPA_PLATFORM=offscreen bench/highlighter_bench [runs]
#include "bench/highlighter_baseline.h"
#include "header/Unit6.h"
#include "ui/Unit5.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Task {
    double totalMs;
    int paints;
    double longestBusyMs;  // how late, at worst, a timer fired meanwhile
};

Task HighlightOnce()
{
    TForm5 viewer;
    auto* edit = viewer.findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    PaintCounter counter;
    edit->viewport()->installEventFilter(&counter);

    // How late a 4 ms timer fires: how long the event loop was kept busy.
    // The first tick after the end measures the last stretch, then ends the run.
    constexpr int kTick = 4;
    QEventLoop loop;
    bool ended = false;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTick);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6 - kTick);
        sinceTick.start();
        if (ended)
            loop.quit();
    });
    ticker.start();
    sinceTick.start();

    QElapsedTimer clock;
    std::atomic<qint64> finishedNs{0};
    clock.start();
    viewer.show();
    // Read on the worker as it ends, right after its finished mark.
    QObject::connect(
        viewer.highlighter(), &QThread::finished, viewer.highlighter(),
        [&] { finishedNs = clock.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(viewer.highlighter(), &QThread::finished, &loop, [&] { ended = true; });
    loop.exec();
    ticker.stop();
    if (viewer.highlighter()->state() != threadM::State::Finished)
        std::abort();
    return {static_cast<double>(finishedNs.load()) / 1e6, counter.paints, longest};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> totals;
    std::vector<double> baselines;
    std::vector<double> oneEdits;
    std::vector<double> paints;
    std::vector<double> busy;
    // Warm-up: fonts, glyph caches.
    using quorvel::bench::Colourings;
    using quorvel::bench::HighlighterBaselineMs;
    HighlightOnce();
    HighlighterBaselineMs(Colourings::OneByOne);
    for (int i = 0; i < runs; ++i) {
        const Task task = HighlightOnce();
        totals.push_back(task.totalMs);
        paints.push_back(task.paints);
        busy.push_back(task.longestBusyMs);
        baselines.push_back(HighlighterBaselineMs(Colourings::OneByOne));
        oneEdits.push_back(HighlighterBaselineMs(Colourings::OneEdit));
    }
    const double total = Median(totals);
    const double baseline = Median(baselines);
    std::printf("highlighter, %d runs (medians)\n"
                "  task on a shown viewer, show() to finished mark:  %6.1f ms, %.0f repaints\n"
                "  baseline: the passes on the UI thread, colouring one by one: %.1f ms\n"
                "  ratio task / baseline: %.2f\n"
                "  UI thread kept from its events (a 4 ms timer's lateness): %.1f ms, worst run %.1f ms\n"
                "  for comparison, the baseline's colourings in one edit: %.1f ms\n",
                runs, total, Median(paints), baseline, total / baseline, Median(busy),
                *std::max_element(busy.begin(), busy.end()), Median(oneEdits));
    return 0;
}
