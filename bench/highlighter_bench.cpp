// The highlighter on a shown viewer against what its work costs by itself,
// in one run: the whole task from show() to the finished mark; the same
// passes colouring only, straight on the user-interface thread, each
// colouring merged on its own (the baseline); their ratio; how long the
// user-interface thread is kept from its events at most while the task runs;
// and, for comparison, the baseline's passes with all colourings merged in
// one edit, as the task merges those of one turn.
//
// With --load the same runs take place on a machine kept busy by the bench
// itself (bench/busy_load: twice as many busy processes as cores, half
// spinning, half calling the system), and what counts is the worst run of the
// task against the median of the baseline under the same load. --check makes
// a worst run over twice that median the exit status 1.
//
//   QT_QPA_PLATFORM=offscreen bench/highlighter_bench [runs] [--load [processes]] [--check]
#include "bench/busy_load.h"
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

struct Options {
    int runs = 5;
    int loadProcesses = 0;  // 0: no load
    bool check = false;
};

Options Parse(int argc, char* argv[])
{
    Options options;
    bool runsGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0) {
            options.loadProcesses = 2 * quorvel::bench::BusyLoad::Cores();
            if (i + 1 < argc && std::atoi(argv[i + 1]) > 0)
                options.loadProcesses = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--check") == 0) {
            options.check = true;
        } else if (std::atoi(argv[i]) > 0) {
            options.runs = std::atoi(argv[i]);
            runsGiven = true;
        } else {
            std::fprintf(stderr, "usage: highlighter_bench [runs] [--load [processes]] [--check]\n");
            std::exit(2);
        }
    }
    if (options.loadProcesses > 0 && !runsGiven)
        options.runs = 15;
    return options;
}

}  // namespace

int main(int argc, char* argv[])
{
    const Options options = Parse(argc, argv);
    // The busy processes are forked before the application makes any thread.
    // However the bench ends, they end within the limit.
    std::unique_ptr<quorvel::bench::BusyLoad> load;
    if (options.loadProcesses > 0)
        load = std::make_unique<quorvel::bench::BusyLoad>(options.loadProcesses, std::chrono::seconds(300));

    QApplication app(argc, argv);
    const int runs = options.runs;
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
    const bool loadHeld = !load || load->running() == options.loadProcesses;
    load.reset();

    const double total = Median(totals);
    const double worst = *std::max_element(totals.begin(), totals.end());
    const double baseline = Median(baselines);
    if (options.loadProcesses > 0)
        std::printf("under load: %d busy processes (half spinning, half calling the system) on %d cores\n",
                    options.loadProcesses, quorvel::bench::BusyLoad::Cores());
    std::printf("highlighter, %d runs (medians)\n"
                "  task on a shown viewer, show() to finished mark:  %6.1f ms, worst run %.1f ms, %.0f repaints\n"
                "  baseline: the passes on the UI thread, colouring one by one: %.1f ms, worst run %.1f ms\n"
                "  ratio task / baseline: %.2f; worst task / baseline: %.2f\n"
                "  UI thread kept from its events (a 4 ms timer's lateness): %.1f ms, worst run %.1f ms\n"
                "  for comparison, the baseline's colourings in one edit: %.1f ms\n",
                runs, total, worst, Median(paints), baseline,
                *std::max_element(baselines.begin(), baselines.end()), total / baseline, worst / baseline,
                Median(busy), *std::max_element(busy.begin(), busy.end()), Median(oneEdits));
    if (!loadHeld) {
        std::fprintf(stderr, "highlighter_bench: the load ended before the runs did\n");
        return 1;
    }
    // Under load the goal is the worst run within twice the baseline; without
    // load, the median within 1.3 times.
    const double goal = options.loadProcesses > 0 ? 2.0 : 1.3;
    const double ratio = options.loadProcesses > 0 ? worst / baseline : total / baseline;
    std::printf("  goal: %s at most %.1f times the baseline: %s\n",
                options.loadProcesses > 0 ? "the worst run" : "the median", goal, ratio <= goal ? "met" : "MISSED");
    return options.check && ratio > goal ? 1 : 0;
}
