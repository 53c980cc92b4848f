// The byte-offset table and the windowed search the highlighter relies on.
#include "header/gbk_offsets.h"
#include "header/header_text.h"

#include <QTest>

using quorvel::FindInWindow;
using quorvel::FindOption;
using quorvel::GbkOffsets;

class TestGbkOffsets : public QObject {
    Q_OBJECT

private slots:
    void fixtureTable()
    {
        // a b \n 汉 字 x  ->  bytes 0 1 2-3 4-5 6-7 8
        const QString text = QStringLiteral("ab\n汉字x");
        const GbkOffsets offsets(text);
        QCOMPARE(offsets.positionCount(), 6);
        QCOMPARE(offsets.byteCount(), 9);
        QCOMPARE(quorvel::GbkByteLength(text), 9);
        const QList<int> bytes{0, 1, 2, 4, 6, 8, 9};
        for (int position = 0; position <= 6; ++position) {
            QCOMPARE(offsets.byteOf(position), bytes[position]);
            QCOMPARE(offsets.positionAtOrAfter(bytes[position]), position);
        }
        QCOMPARE(offsets.positionAtOrAfter(3), 3);   // the LF half of CR LF
        QCOMPARE(offsets.positionAtOrAfter(5), 4);   // second byte of 汉
        QCOMPARE(offsets.positionAtOrAfter(15000), 6);
        QCOMPARE(offsets.byteOf(100), 9);
    }

    // Every line of the header begins in the table where it begins in the saved bytes.
    void headerLinesBeginWhereTheFileSays()
    {
        const auto& header = quorvel::HeaderText();
        const GbkOffsets offsets(header.display);
        QCOMPARE(offsets.byteCount() + 2, header.gbk.size());  // the last line's CR LF isn't in the text area
        qsizetype position = 0;
        qsizetype byte = 0;
        for (const QString& line : header.lines) {
            QCOMPARE(offsets.byteOf(static_cast<int>(position)), byte);
            position += line.size() + 1;
            byte = header.gbk.indexOf("\r\n", byte) + 2;
        }
        const auto lineStart = [&](int number) {
            qsizetype at = 0;
            for (int i = 1; i < number; ++i)
                at += header.lines[i - 1].size() + 1;
            return offsets.byteOf(static_cast<int>(at));
        };
        QCOMPARE(lineStart(4), 46);
        QCOMPARE(lineStart(13), 516);
        QCOMPARE(lineStart(15), 605);
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("expected");

        QTest::addRow("whole word ignores case") << "x INT y" << "int" << 0 << 100 << true << 2;
        QTest::addRow("whole word skips the word inside a longer one") << "uint int" << "int" << 0 << 100 << true << 5;
        QTest::addRow("a digit after joins the word") << "int16 int" << "int" << 0 << 100 << true << 6;
        QTest::addRow("an underscore before joins the word") << "_int int" << "int" << 0 << 100 << true << 5;
        QTest::addRow("punctuation and tabs separate words") << "(int)\tint" << "int" << 0 << 100 << true << 1;
        QTest::addRow("whole word at the very end") << "uint int" << "int" << 4 << 100 << true << 5;
        QTest::addRow("no whole word at all") << "uint int16 _int" << "int" << 0 << 100 << true << -1;
        QTest::addRow("#define after a letter isn't a word") << "x#define #define" << "#define" << 0 << 100 << true << 9;
        QTest::addRow("#define followed by a letter isn't one") << "#defines\t#define" << "#define" << 0 << 100 << true << 9;
        QTest::addRow("match case finds inside words") << "uint" << "int" << 0 << 100 << false << 1;
        QTest::addRow("match case tells cases apart") << "INT Int int" << "int" << 0 << 100 << false << 8;
        QTest::addRow("a match before the window start is skipped") << "int int" << "int" << 1 << 100 << false << 4;
        QTest::addRow("a match beginning at the window end is outside") << "ab int" << "int" << 0 << 3 << false << -1;
        QTest::addRow("a match may run past the window end") << "ab int" << "int" << 0 << 4 << false << 3;
        QTest::addRow("a whole word just past the window is outside") << "uint int" << "int" << 0 << 5 << true << -1;
        QTest::addRow("Chinese characters count two bytes") << "汉字=" << "=" << 0 << 100 << false << 4;
        QTest::addRow("a line break counts two bytes") << "a\nb->c" << "->" << 0 << 100 << false << 4;
        QTest::addRow("a window start in mid-character") << "汉->" << "->" << 1 << 100 << false << 2;
        QTest::addRow("a window past the end of the text") << "abc" << "c" << 100 << 500 << false << -1;
        QTest::addRow("a line with Chinese found whole") << "x\n//--端口名->port\n" << "//--端口名->port" << 0 << 5000
                                                         << false << 3;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, wholeWord);
        QFETCH(int, expected);
        const GbkOffsets offsets(text);
        QCOMPARE(FindInWindow(text, offsets, what, start, length,
                              wholeWord ? FindOption::WholeWord : FindOption::MatchCase),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestGbkOffsets)
#include "tst_gbk_offsets.moc"
