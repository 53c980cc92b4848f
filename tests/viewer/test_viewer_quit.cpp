// Closing the main window while the highlighter runs ends the program at
// once and cleanly, every time.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestViewerQuit : public QObject {
    Q_OBJECT

private slots:
    void closingMidHighlightExitsCleanly_data()
    {
        QTest::addColumn<int>("closeAfterMs");
        // The whole task takes about 200 ms here: close at many points inside it.
        for (int run = 0; run < 20; ++run)
            QTest::addRow("run %d, close after %d ms", run + 1, 5 + run * 4) << 5 + run * 4;
    }

    void closingMidHighlightExitsCleanly()
    {
        QFETCH(int, closeAfterMs);
        QProcess probe;
        probe.start(QStringLiteral(QUORVEL_QUIT_PROBE), {QString::number(closeAfterMs)});
        QVERIFY(probe.waitForStarted());
        QVERIFY2(probe.waitForFinished(10000), "the program hangs after its main window closed");
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2(probe.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains(QLatin1String("QThread")), qPrintable(err));

        const auto report = QRegularExpression(QStringLiteral(R"(at-close=(\S+) after=(\S+) close-to-end-ms=(\d+))"))
                                .match(out);
        QVERIFY2(report.hasMatch(), qPrintable(out));
        // Really mid-task: running when the window closed, stopped, not finished, afterwards.
        QCOMPARE(report.captured(1), QStringLiteral("running"));
        QCOMPARE(report.captured(2), QStringLiteral("stopped"));
        QVERIFY2(report.captured(3).toInt() < 1000, qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestViewerQuit)
#include "test_viewer_quit.moc"
