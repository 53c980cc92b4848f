// The firmware file open in the window while things change around it: a
// change another program makes on the disk is caught before writing, a file
// deleted meanwhile is written anew only when the user says so, and page
// changes not yet written are offered before quitting or opening another
// file.
#include <QtTest>

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <string>
#include <variant>

#include "generator/settings.h"
#include "tests/mainwindow/firmware_test.h"

using namespace quorvel;

class TestFirmwareChanges : public FirmwareTest {
    Q_OBJECT
private slots:
    void outsideChangeIsCaught_data();
    void outsideChangeIsCaught();
    void changeWhileAskedIsOfferedForReadingAgain();
    void goneFileIsWrittenAnewOnlyWhenAsked();
    void unwrittenChangesAreOfferedBeforeGoingOn_data();
    void unwrittenChangesAreOfferedBeforeGoingOn();
    void goingOnFromAFileChangedOnDiskIsAsked();
    void refusedChangesAreAskedAboutBeforeGoingOn_data();
    void refusedChangesAreAskedAboutBeforeGoingOn();

private:
    // The file at `path` opened, IntBox0 clicked if `pageChanged`, then
    // Ctrl+Q if `quit`, else Ctrl+O for `other`.
    void changeThenGoOn(const QString& path, bool pageChanged, bool quit, const QString& other);
    // The window closed, or `other` open, exactly when it `wentOn`.
    void checkWentOn(bool quit, bool wentOn, const QString& path, const QString& other) const;
    static QString GoOn(bool quit) { return quit ? QStringLiteral("退出") : QStringLiteral("打开别的文件"); }
};

void TestFirmwareChanges::changeThenGoOn(const QString& path, bool pageChanged, bool quit, const QString& other)
{
    open(path);
    if (pageChanged)
        m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    if (quit)
        press(Qt::Key_Q, Qt::ControlModifier);
    else
        open(other);
}

void TestFirmwareChanges::checkWentOn(bool quit, bool wentOn, const QString& path, const QString& other) const
{
    if (quit)
        QCOMPARE(m_window->isVisible(), !wentOn);
    else
        QCOMPARE(m_window->firmwarePath(), wentOn ? other : path);
}

void TestFirmwareChanges::outsideChangeIsCaught_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("timeKept");  // the modification time put back after the change
    // Another editor changes the file: the clock's PLL, and a line of its own.
    QTest::addRow("another length") << QByteArray("OSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振")
                                    << QByteArray("OSC_Unit = 0x90;\t//PLL时钟为:49.152MHz;CPU时钟为:Fosc;自动弱振")
                                    << false;
    // A change in place that keeps the size and the time: only the bytes tell.
    QTest::addRow("same size and time") << QByteArray("OSC_Unit = 0x30;") << QByteArray("OSC_Unit = 0x90;") << true;
}

void TestFirmwareChanges::outsideChangeIsCaught()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, timeKept);
    const QString path = put(test::kMainCrLf);
    // A time of whole seconds, which every file system keeps exactly.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 60);
    const auto setTime = [&] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    setTime();
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    const qint64 sizeRead = QFileInfo(path).size();
    const std::string outside = Replaced(test::kMainCrLf, from.toStdString(), to.toStdString());
    WriteBytes(path, outside);
    if (timeKept) {
        setTime();
        QCOMPARE(QFileInfo(path).size(), sizeRead);
        QCOMPARE(QFileInfo(path).lastModified(), time);
    }

    // Asked, the user keeps the other editor's change and does not write.
    m_askAnswer = false;
    writeBack();
    QCOMPARE(m_questions.size(), std::size_t{1});
    QVERIFY2(m_questions[0].text.contains(QStringLiteral("已被别的程序改动")), qPrintable(m_questions[0].text));
    // The interrupt checked would go: the question says so.
    QVERIFY2(m_questions[0].text.contains(QStringLiteral("页面上还没写回的改动会换成文件现在的设置")),
             qPrintable(m_questions[0].text));
    QVERIFY(m_writeBacks.empty());
    QCOMPARE(ReadBytes(path), outside);

    // Asked again, the user reads it again: the pages take what it says now.
    m_askAnswer = true;
    m_boxes.clear();
    writeBack();
    QCOMPARE(m_questions.size(), std::size_t{2});
    QVERIFY(m_writeBacks.empty());
    QCOMPARE(ReadBytes(path), outside);
    QCOMPARE(std::get<ClockSettings>(*m_window->pageSettings(0)).pll, 4);
    QVERIFY(!std::get<InterruptSettings>(*m_window->pageSettings(4)).enabled[0]);
}

// Another program changes the file while the write-back question is open:
// nothing is written over it, and the user is offered to read it again, as
// when it changed before Ctrl+S.
void TestFirmwareChanges::changeWhileAskedIsOfferedForReadingAgain()
{
    const QString path = put(test::kMainCrLf);
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    const std::string outside = Replaced(test::kMainCrLf, "OSC_Unit = 0x30;", "OSC_Unit = 0x90;");
    m_whileWriteBackAsked = [&] { WriteBytes(path, outside); };
    m_askAnswer = true;
    writeBack();
    QCOMPARE(m_writeBacks.size(), std::size_t{1});
    QCOMPARE(m_questions.size(), std::size_t{1});
    QVERIFY2(m_questions[0].text.contains(QStringLiteral("已被别的程序改动")), qPrintable(m_questions[0].text));
    for (const ui::MessageRequest& box : m_boxes)
        QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
    QCOMPARE(ReadBytes(path), outside);
    QCOMPARE(std::get<ClockSettings>(*m_window->pageSettings(0)).pll, 4);
}

void TestFirmwareChanges::goneFileIsWrittenAnewOnlyWhenAsked()
{
    const QString path = put(test::kMainCrLf);
    open(path);
    QVERIFY(QFile::remove(path));

    // The pages as read, and no: nothing is written, nor offered to be read again.
    m_askAnswer = false;
    writeBack();
    QCOMPARE(m_questions.size(), std::size_t{1});
    const QString unchanged = m_questions[0].text;
    QVERIFY2(unchanged.contains(QStringLiteral("已不在原处")) && unchanged.contains(QStringLiteral("内容与打开时相同")),
             qPrintable(unchanged));
    QVERIFY(m_writeBacks.empty());
    QVERIFY(!QFile::exists(path));

    // A page changed, and yes: the bytes read, with that page's line changed.
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_askAnswer = true;
    writeBack();
    QCOMPARE(m_questions.size(), std::size_t{2});
    const QString changed = m_questions[1].text;
    QVERIFY2(changed.contains(QStringLiteral("旧：\tINT_Ctrl = 0x2000;")) &&
                 changed.contains(QStringLiteral("新：\tINT_Ctrl = 0x2001;")),
             qPrintable(changed));
    QVERIFY(m_writeBacks.empty());
    QCOMPARE(ReadBytes(path), Replaced(test::kMainCrLf, "INT_Ctrl = 0x2000;", "INT_Ctrl = 0x2001;"));
    QVERIFY(!QFile::exists(path + QLatin1Char('~')));

    // Written, the file is the one a next write-back starts from.
    nothingMoreToWrite();

    // Gone with its folder, it cannot be written anew: the box says no file was written, not that it stayed.
    QVERIFY(QDir(QFileInfo(path).absolutePath()).removeRecursively());
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_boxes.clear();
    writeBack();
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.startsWith(QStringLiteral("写回失败，没有写出“main.c”：无法在 ")), qPrintable(m_boxes[0].text));
    QVERIFY(!QFile::exists(path));
}

void TestFirmwareChanges::unwrittenChangesAreOfferedBeforeGoingOn_data()
{
    QTest::addColumn<bool>("quit");          // Ctrl+Q; otherwise Ctrl+O for another file
    QTest::addColumn<bool>("pageChanged");   // IntBox0 checked after opening
    QTest::addColumn<ui::WriteBack>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("wentOn");        // quit, or the other file opened
    QTest::addColumn<bool>("written");

    using ui::WriteBack;
    QTest::addRow("quit, pages as read") << true << false << WriteBack::Write << false << true << false;
    QTest::addRow("quit, write") << true << true << WriteBack::Write << true << true << true;
    QTest::addRow("quit, without writing") << true << true << WriteBack::Discard << true << true << false;
    QTest::addRow("quit, cancelled") << true << true << WriteBack::Cancel << true << false << false;
    QTest::addRow("open another, pages as read") << false << false << WriteBack::Write << false << true << false;
    QTest::addRow("open another, keeping the old file") << false << true << WriteBack::WriteKeepingOld << true << true
                                                        << true;
    QTest::addRow("open another, without writing") << false << true << WriteBack::Discard << true << true << false;
    QTest::addRow("open another, cancelled") << false << true << WriteBack::Cancel << true << false << false;
}

void TestFirmwareChanges::unwrittenChangesAreOfferedBeforeGoingOn()
{
    QFETCH(bool, quit);
    QFETCH(bool, pageChanged);
    QFETCH(ui::WriteBack, answer);
    QFETCH(bool, asked);
    QFETCH(bool, wentOn);
    QFETCH(bool, written);

    const QString path = put(test::kMainCrLf);
    const std::string old = ReadBytes(path);
    const QString other = put(test::kTimerGbk);
    m_writeBackAnswer = answer;
    changeThenGoOn(path, pageChanged, quit, other);

    QCOMPARE(m_writeBacks.size(), std::size_t{asked});
    if (asked) {
        const QString goOn = GoOn(quit);
        QCOMPARE(m_writeBacks[0].discard, QStringLiteral("不写回就") + goOn);
        QVERIFY2(m_writeBacks[0].text.startsWith(goOn + QStringLiteral("前写回“main.c”吗？")),
                 qPrintable(m_writeBacks[0].text));
        QVERIFY2(m_writeBacks[0].text.contains(QStringLiteral("新：\tINT_Ctrl = 0x2001;")),
                 qPrintable(m_writeBacks[0].text));
    }
    QVERIFY(m_questions.empty());
    checkWentOn(quit, wentOn, path, other);
    QCOMPARE(ReadBytes(path), written ? Replaced(test::kMainCrLf, "INT_Ctrl = 0x2000;", "INT_Ctrl = 0x2001;") : old);
    QCOMPARE(QFile::exists(path + QLatin1Char('~')), answer == ui::WriteBack::WriteKeepingOld && written);
}

// Before quitting, page changes that cannot be written (another program
// changed the file, or it is gone) are asked about, not written.
void TestFirmwareChanges::goingOnFromAFileChangedOnDiskIsAsked()
{
    const QString path = put(test::kMainCrLf);
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    QVERIFY(QFile::remove(path));

    m_askAnswer = false;
    press(Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(m_questions.size(), std::size_t{1});
    QVERIFY2(m_questions[0].text.contains(QStringLiteral("页面的改动没有写回")) &&
                 m_questions[0].text.contains(QStringLiteral("不写回就退出吗")),
             qPrintable(m_questions[0].text));
    QVERIFY(m_window->isVisible());

    m_askAnswer = true;
    press(Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(m_questions.size(), std::size_t{2});
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_writeBacks.empty());
    QVERIFY(!QFile::exists(path));
}


void TestFirmwareChanges::refusedChangesAreAskedAboutBeforeGoingOn_data()
{
    QTest::addColumn<bool>("quit");         // Ctrl+Q; otherwise Ctrl+O for another file
    QTest::addColumn<bool>("pageChanged");  // IntBox0 checked after opening
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("wentOn");

    QTest::addRow("quit, pages as read") << true << false << false << true;
    QTest::addRow("quit, staying") << true << true << false << false;
    QTest::addRow("quit without writing") << true << true << true << true;
    QTest::addRow("open another, pages as read") << false << false << false << true;
    QTest::addRow("open another, staying") << false << true << false << false;
}

// The file changes its register with |=, so the updater refuses it: page
// changes that cannot be written are not offered for writing, nor passed
// over without a word. The user is told why, and asked whether to go on.
void TestFirmwareChanges::refusedChangesAreAskedAboutBeforeGoingOn()
{
    QFETCH(bool, quit);
    QFETCH(bool, pageChanged);
    QFETCH(bool, answer);
    QFETCH(bool, wentOn);

    const QString path = m_dir->filePath(QStringLiteral("refused.c"));
    const std::string text = "OSC_Unit = 0x13;\nINT_Ctrl |= 0x80;\n";
    WriteBytes(path, text);
    const QString other = put(test::kTimerGbk);
    m_askAnswer = answer;
    changeThenGoOn(path, pageChanged, quit, other);

    QCOMPARE(m_questions.size(), std::size_t{pageChanged});
    if (pageChanged) {
        const QString goOn = GoOn(quit);
        const QString& question = m_questions[0].text;
        QVERIFY2(question.startsWith(QStringLiteral("页面的改动无法写回“refused.c”：\n  第2行 INT_Ctrl：用 |= 修改")) &&
                     question.endsWith(QStringLiteral("不写回就%1吗？（否：不%1）").arg(goOn)),
                 qPrintable(question));
    }
    QVERIFY(m_writeBacks.empty());
    checkWentOn(quit, wentOn, path, other);
    QCOMPARE(ReadBytes(path), text);
}

QTEST_MAIN(TestFirmwareChanges)
#include "tst_firmware_changes.moc"
