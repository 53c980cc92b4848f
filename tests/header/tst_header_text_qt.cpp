// The window's form of reg061.h is made of the standard-C++ core, and its
// bytes are those Qt's own GBK encoder gives for the same lines.
#include <QStringEncoder>
#include <QTest>

#include "header/header_lines.h"
#include "header/header_text.h"

using quorvel::BuiltInHeaderLines;
using quorvel::HeaderText;

class TestHeaderTextQt : public QObject {
    Q_OBJECT

private slots:
    void linesAreTheCoresLines()
    {
        const auto& core = BuiltInHeaderLines().utf8;
        const QStringList& lines = HeaderText().lines;
        QCOMPARE(lines.size(), qsizetype(core.size()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i).toStdString(), core[static_cast<std::size_t>(i)]);
        QCOMPARE(HeaderText().display, lines.join(QLatin1Char('\n')));
    }

    void bytesAreTheCoresBytes()
    {
        QCOMPARE(HeaderText().gbk.toStdString(), BuiltInHeaderLines().gbk);
    }

    // The C library's GBK table and ICU's agree on every character of the header.
    void bytesAgreeWithQtsEncoder()
    {
        QStringEncoder encoder("GBK");
        if (!encoder.isValid())
            QSKIP("this Qt has no GBK encoder (built without ICU); tst_gbk checks the system's table code by code");
        QByteArray expected;
        for (const QString& line : HeaderText().lines)
            expected += encoder.encode(line) + "\r\n";
        QVERIFY(!encoder.hasError());
        QCOMPARE(HeaderText().gbk, expected);
    }
};

QTEST_APPLESS_MAIN(TestHeaderTextQt)
#include "tst_header_text_qt.moc"
