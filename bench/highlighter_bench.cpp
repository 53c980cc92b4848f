// How long the highlighter takes on a shown viewer, how often the text area
// repaints meanwhile, and how long the user-interface thread is kept from its
// events at most.
//
//
//   QT_QPA_PLATFORM=offscreen bench/highlighter_bench [runs]
#include "header/Unit6.h"
#include "ui/Unit5.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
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

struct Run {
    double totalMs;
    int paints;
    double longestBusyMs;  // how late, at worst, a timer fired meanwhile
};

Run HighlightOnce()
{
    TForm5 viewer;
    auto* edit = viewer.findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    PaintCounter counter;
    edit->viewport()->installEventFilter(&counter);

    // How late a 4 ms timer fires: how long the event loop was kept busy.
    constexpr int kTick = 4;
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTick);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6 - kTick);
        sinceTick.start();
    });
    ticker.start();

    QElapsedTimer clock;
    clock.start();
    viewer.show();
    QEventLoop loop;
    QObject::connect(viewer.highlighter(), &QThread::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const double total = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    if (viewer.highlighter()->state() != threadM::State::Finished)
        std::abort();
    return {total, counter.paints, longest};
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
    std::vector<double> paints;
    std::vector<double> busy;
    HighlightOnce();  // warm-up: fonts, glyph caches
    for (int i = 0; i < runs; ++i) {
        const Run run = HighlightOnce();
        totals.push_back(run.totalMs);
        paints.push_back(run.paints);
        busy.push_back(run.longestBusyMs);
    }
    std::printf("highlighter on a shown viewer, %d runs (median): %.1f ms in all, %.0f repaints, "
                "latest a 4 ms timer fired %.2f ms (worst run %.2f ms)\n",
                runs, Median(totals), Median(paints), Median(busy), *std::max_element(busy.begin(), busy.end()));
    return 0;
}
