// Closing the main window while the highlighter runs ends the program at
// once and cleanly, wherever in the task the close comes.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestViewerQuit : public QObject {
    Q_OBJECT

private slots:
    void closingExitsCleanly_data()
    {
        QTest::addColumn<int>("closeAfterRequests");  // 0: once the highlighter has finished
        QTest::addColumn<QString>("atClose");
        QTest::addColumn<QString>("after");
        // The task makes about 1,040 requests; close at points from the first
        // one on, each far enough from the end for the stop to cut it short.
        for (int requests : {1, 2, 10, 100, 400, 700, 1000})
            QTest::addRow("after %d requests", requests) << requests << "running" << "stopped";
        QTest::addRow("after the highlighter finished") << 0 << "finished" << "finished";
    }

    void closingExitsCleanly()
    {
        QFETCH(int, closeAfterRequests);
        QFETCH(QString, atClose);
        QFETCH(QString, after);
        QProcess probe;
        probe.start(QStringLiteral(QUORVEL_QUIT_PROBE), {QString::number(closeAfterRequests)});
        QVERIFY(probe.waitForStarted());
        QVERIFY2(probe.waitForFinished(60000), "the program hangs after its main window closed");
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2(probe.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains(QLatin1String("QThread")), qPrintable(err));

        const auto report =
            QRegularExpression(QStringLiteral(R"(at-close=(\S+) after=(\S+) served-at-close=(-?\d+) served=(\d+))"))
                .match(out);
        QVERIFY2(report.hasMatch(), qPrintable(out));
        QCOMPARE(report.captured(1), atClose);
        QCOMPARE(report.captured(2), after);
        if (closeAfterRequests > 0)
            QCOMPARE(report.captured(3).toInt(), closeAfterRequests);
    }
};

QTEST_GUILESS_MAIN(TestViewerQuit)
#include "tst_viewer_quit.moc"
