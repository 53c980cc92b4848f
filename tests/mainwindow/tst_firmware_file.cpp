// The firmware file as the project, in the window: opened with Ctrl+O (or
// from Memo1's menu), a page changed through its controls, written back with
// Ctrl+S after the box has shown which lines change, the file compared byte
// for byte; what the updater refuses and what goes wrong while writing leave
// the file as it was; the title names the file; 生成全部页面 writes every
// page in page order. Changes made on the disk meanwhile, and changes not yet
// written when the user goes on, are tst_firmware_changes'.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "ui/qt_text.h"
#include "tests/mainwindow/firmware_test.h"
#include "tests/support/ink.h"

using namespace quorvel;

// What goes wrong while the window writes the file back.
enum class WriteFault { FullDisk, ReplacedMeanwhile, ReadOnly };
Q_DECLARE_METATYPE(WriteFault)

namespace {

std::filesystem::file_time_type ModifiedOf(const QString& path)
{
    return std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()));
}

// 49.152MHz picked on the clock page, by key.
void PickLastPll(TForm1& w)
{
    w.findChild<QTabWidget*>(QStringLiteral("Page"))->setCurrentIndex(0);
    auto* pll = w.findChild<QComboBox*>(QStringLiteral("PLLEdit"));
    pll->setFocus();
    QTest::keyClick(pll, Qt::Key_End);
}

}  // namespace

class TestFirmwareFile : public FirmwareTest {
    Q_OBJECT
private slots:
    void openChangeWriteBack_data();
    void openChangeWriteBack();
    void cancelledOrUnchangedLeavesTheFile();
    void refusalNamesEveryReason();
    void lineBreakReadOtherwiseIsNamedAndLeavesTheFile_data();
    void lineBreakReadOtherwiseIsNamedAndLeavesTheFile();
    void writeFaultLeavesTheFile_data();
    void writeFaultLeavesTheFile();
    void fileThatIsNoTextIsNotOpened_data();
    void fileThatIsNoTextIsNotOpened();
    void fileThatCannotBeReadIsNotOpened();
    void menuOffersTheFileActions();
    void questionShowsItsText_data();
    void questionShowsItsText();
    void generateAllWritesEveryPageInOrder();
};

void TestFirmwareFile::openChangeWriteBack_data()
{
    QTest::addColumn<const test::Firmware*>("file");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("keepOld");
    QTest::addColumn<QString>("oldLine");  // UTF-8, as in the fixture
    QTest::addColumn<QString>("newLine");

    QTest::addRow("timer frequency, UTF-8 CR LF")
        << &test::kMainCrLf << Change([](TForm1& w) {
               w.findChild<QTabWidget*>(QStringLiteral("Page"))->setCurrentIndex(2);
               auto* edit = w.findChild<QLineEdit*>(QStringLiteral("Edit1"));
               edit->clear();
               QTest::keyClicks(edit, QStringLiteral("1000"));
               QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Button5")), Qt::LeftButton);
           })
        << false << QStringLiteral("\tT0 = 0xFFD7;\t//T0频率设置为：100Hz")
        << QStringLiteral("\tT0 = 0xFFFB;\t//T0频率设置为：1000Hz");
    QTest::addRow("an interrupt checked, GBK LF, the old file kept")
        << &test::kTimerGbk << Change([](TForm1& w) {
               w.findChild<QTabWidget*>(QStringLiteral("Page"))->setCurrentIndex(4);
               QTest::mouseClick(w.findChild<QCheckBox*>(QStringLiteral("IntBox12")), Qt::LeftButton);
           })
        << true << QStringLiteral("    INT_Ctrl = 0x0400;") << QStringLiteral("    INT_Ctrl = 0x1400;");
    QTest::addRow("the clock, BOM, no comments in the file")
        << &test::kInitBom << Change(PickLastPll)
        << false << QStringLiteral("OSC_Unit = 0x30;") << QStringLiteral("OSC_Unit = 0x90;");
    // The ADC page, which the file sets in part and the user left alone, gains no statement.
    QTest::addRow("the clock beside a page set in part")
        << &test::kPotCrLf << Change(PickLastPll)
        << false << QStringLiteral("\tOSC_Unit = 0x13;") << QStringLiteral("\tOSC_Unit = 0x93;");
    // The timer page shows the PLL too, but writes nothing else for it.
    QTest::addRow("the PLL beside a timer set through a macro")
        << &test::kClockBesideATimerMacro << Change(PickLastPll)
        << false << QStringLiteral("\tOSC_Unit = 0x13;") << QStringLiteral("\tOSC_Unit = 0x93;");
    // The reload's sum has the value the timer page keeps: it stays as written.
    QTest::addRow("an interrupt checked beside a reload written as a sum")
        << &test::kTickSum << Change([](TForm1& w) {
               w.findChild<QTabWidget*>(QStringLiteral("Page"))->setCurrentIndex(4);
               QTest::mouseClick(w.findChild<QCheckBox*>(QStringLiteral("IntBox12")), Qt::LeftButton);
           })
        << false << QStringLiteral("\tINT_Ctrl = 0x2000;") << QStringLiteral("\tINT_Ctrl = 0x3000;");
}

void TestFirmwareFile::openChangeWriteBack()
{
    QFETCH(const test::Firmware*, file);
    QFETCH(Change, change);
    QFETCH(bool, keepOld);
    QFETCH(QString, oldLine);
    QFETCH(QString, newLine);

    const QString path = put(*file);
    const std::string old = ReadBytes(path);
    open(path);
    QCOMPARE(m_window->firmwarePath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quorvel v1.7 - ") + QString::fromUtf8(file->name.data()));
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("已按代码设置")), qPrintable(m_boxes[0].text));

    change(*m_window);
    m_writeBackAnswer = keepOld ? ui::WriteBack::WriteKeepingOld : ui::WriteBack::Write;
    writeBack();
    QCOMPARE(m_writeBacks.size(), std::size_t{1});
    const QString shown = m_writeBacks[0].text;
    QVERIFY2(shown.contains(QStringLiteral("旧：") + oldLine), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("新：") + newLine), qPrintable(shown));
    // That line and no other: a BOM read one way and written another is no change.
    QVERIFY2(shown.count(QStringLiteral("旧：")) == 1 && shown.count(QStringLiteral("新：")) == 1, qPrintable(shown));

    QCOMPARE(ReadBytes(path), Replaced(*file, oldLine.toStdString(), newLine.toStdString()));
    QCOMPARE(QFile::exists(path + QLatin1Char('~')), keepOld);
    if (keepOld)
        QCOMPARE(ReadBytes(path + QLatin1Char('~')), old);

    // Written, the file is the one a next write-back starts from.
    nothingMoreToWrite();
}

void TestFirmwareFile::cancelledOrUnchangedLeavesTheFile()
{
    const QString path = put(test::kMainCrLf);
    const std::string old = ReadBytes(path);
    const std::filesystem::file_time_type modified = ModifiedOf(path);
    open(path);

    // The file's own settings: nothing to write, no question.
    m_boxes.clear();
    writeBack();
    QVERIFY(m_writeBacks.empty());
    QCOMPARE(m_boxes.size(), std::size_t{1});

    // A change, then 取消.
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_writeBackAnswer = ui::WriteBack::Cancel;
    writeBack();
    QCOMPARE(m_writeBacks.size(), std::size_t{1});
    QCOMPARE(ReadBytes(path), old);
    QVERIFY(ModifiedOf(path) == modified);
    QVERIFY(!QFile::exists(path + QLatin1Char('~')));
}

void TestFirmwareFile::refusalNamesEveryReason()
{
    const QString path = m_dir->filePath(QStringLiteral("twice.c"));
    const std::string text = "void a(void) { INT_Ctrl = 0x1; }\nvoid b(void) { INT_Ctrl |= 0x4; }\nOSC_Unit = 0x30;\n";
    WriteBytes(path, text);
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox1"))->click();
    m_boxes.clear();
    writeBack();
    QVERIFY(m_writeBacks.empty());
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("第2行 INT_Ctrl：又一次赋值（第1行已赋值）")), qPrintable(m_boxes[0].text));
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("第2行 INT_Ctrl：用 |= 修改而不是赋值")), qPrintable(m_boxes[0].text));
    QCOMPARE(ReadBytes(path), text);
}

// Lines the compiler breaks or joins otherwise than the code reader: a CR
// alone ends one (the interrupt line after the comment is code to it), a
// backslash at the end of a line of code joins the next one. Opening says
// so; writing back is refused.
void TestFirmwareFile::lineBreakReadOtherwiseIsNamedAndLeavesTheFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");  // as the opening box lists it
    QTest::addColumn<QString>("refusal");  // as the write-back box gives it
    QTest::addRow("a CR alone") << QByteArray("OSC_Unit = 0x30;\t// clock\rINT_Ctrl = 0x2000;\r")
                                << QStringLiteral("第1行 回车符（CR）后面没有换行符（LF）：编译器在此换行")
                                << QStringLiteral("第1行 回车符（CR）后面没有换行符（LF）：编译器在此换行，本程序不换行");
    QTest::addRow("a line of code joined") << QByteArray("OSC_Unit = 0x30;\r\nPWM0 \\\r\n\t= 7;\r\n")
                                           << QStringLiteral("第2行 行尾的“\\”不在注释或预处理行中")
                                           << QStringLiteral("第2行 行尾的“\\”不在注释或预处理行中：编译器把下一行接到这一行，本程序不接，请手工修改文件");
    // 淺 in GBK is 9C 5C: a backslash ending the comment to a compiler that reads bytes.
    QTest::addRow("a GBK character ending in a backslash's byte")
        << QByteArray("OSC_Unit = 0x30;\t// \x9C\x5C\r\nINT_Ctrl = 0x2000;\r\n")
        << QStringLiteral("第1行 GBK 字符“淺”的第二个字节是反斜杠“\\”：逐字节读文件的编译器把它当作“\\”")
        << QStringLiteral("第1行 GBK 字符“淺”的第二个字节是反斜杠“\\”：逐字节读文件的编译器把它当作“\\”，本程序不这样读");
}

void TestFirmwareFile::lineBreakReadOtherwiseIsNamedAndLeavesTheFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    QFETCH(QString, refusal);
    const QString path = m_dir->filePath(QStringLiteral("breaks.c"));
    WriteBytes(path, text.toStdString());
    open(path);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(problem), qPrintable(m_boxes[0].text));
    PickLastPll(*m_window);
    m_boxes.clear();
    writeBack();
    QVERIFY(m_writeBacks.empty());
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(m_boxes[0].text.contains(refusal), qPrintable(m_boxes[0].text));
    QCOMPARE(ReadBytes(path), text.toStdString());
}

void TestFirmwareFile::writeFaultLeavesTheFile_data()
{
    QTest::addColumn<bool>("keepOld");
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<QString>("says");  // %1: the file's path as the system writes it
    QTest::addRow("a full disk") << false << WriteFault::FullDisk << QStringLiteral("无法写入新的 %1：磁盘空间不足");
    QTest::addRow("a full disk, keeping the old file")
        << true << WriteFault::FullDisk << QStringLiteral("无法写入新的 %1~：磁盘空间不足");  // the old file's copy
    QTest::addRow("the file replaced meanwhile") << false << WriteFault::ReplacedMeanwhile
                                                 << QStringLiteral("“main.c”在打开之后已被别的程序改动");
    QTest::addRow("a read-only file") << false << WriteFault::ReadOnly << QStringLiteral("无法替换 %1：拒绝访问，没有权限");
}

// What goes wrong while the file is written leaves it as it was (or as the
// other program made it), says so, and leaves no other file beside it.
void TestFirmwareFile::writeFaultLeavesTheFile()
{
    QFETCH(bool, keepOld);
    QFETCH(WriteFault, fault);
    QFETCH(QString, says);
    const QString path = put(test::kMainCrLf);
    const std::string old = ReadBytes(path);
    const std::string other = "int main(void) { return 0; }\n";
    WriteSeam seam;
    if (fault == WriteFault::FullDisk)
        seam.fail = [](FileStep step) { return step == FileStep::Write ? ENOSPC : 0; };
    else if (fault == WriteFault::ReplacedMeanwhile)
        seam.beforeReplace = [path, other] { WriteBytes(path, other); };
    ui::SetFirmwareWriteSeamForTesting(seam);
    open(path);
    const QFile::Permissions permissions = QFile::permissions(path);
    if (fault == WriteFault::ReadOnly)
        QVERIFY(QFile::setPermissions(path, permissions & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther |
                                                              QFile::WriteUser)));
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_boxes.clear();
    m_writeBackAnswer = keepOld ? ui::WriteBack::WriteKeepingOld : ui::WriteBack::Write;
    writeBack();
    ui::SetFirmwareWriteSeamForTesting({});
    if (fault == WriteFault::ReadOnly)
        QVERIFY(QFile::setPermissions(path, permissions));  // so that the folder can go on Windows
    QCOMPARE(m_writeBacks.size(), std::size_t{1});
    if (fault == WriteFault::ReplacedMeanwhile) {
        // Not written over, and offered for reading again (the user says no).
        QVERIFY(m_boxes.empty());
        QCOMPARE(m_questions.size(), std::size_t{1});
        QVERIFY2(m_questions[0].text.contains(says), qPrintable(m_questions[0].text));
    } else {
        QCOMPARE(m_boxes.size(), std::size_t{1});
        QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
        QVERIFY2(m_boxes[0].text.startsWith(QStringLiteral("写回失败，“main.c”保持原样：") +
                                            says.arg(QDir::toNativeSeparators(path))),
                 qPrintable(m_boxes[0].text));
    }
    QCOMPARE(ReadBytes(path), fault == WriteFault::ReplacedMeanwhile ? other : old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("main.c")});
}

void TestFirmwareFile::fileThatIsNoTextIsNotOpened_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("where");
    QTest::addRow("a binary") << QByteArray("OSC_Unit = 0x30;\t//\xFF\xFE\x00\n", 21)
                              << QStringLiteral("第1行既不是 UTF-8 也不是 GBK 编码");
    QTest::addRow("UTF-16") << QByteArray("/\0/\0\n\0x\0", 8)
                            << QStringLiteral("第1行有 NUL 字节（0x00），C 代码中不会有（是 UTF-16 编码的文件吗？）");
    // 时钟 in GBK on line 1, ✓ in UTF-8 (which is no GBK) on line 2.
    QTest::addRow("GBK and UTF-8 lines") << QByteArray("// \xCA\xB1\xD6\xD3\n// ✓\n")
                                         << QStringLiteral("第1行是 GBK 编码，第2行却是 UTF-8 编码");
}

void TestFirmwareFile::fileThatIsNoTextIsNotOpened()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, where);
    const QString path = m_dir->filePath(QStringLiteral("image.bin"));
    WriteBytes(path, bytes.toStdString());
    open(path);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].text, QStringLiteral("“image.bin”既不是 UTF-8 也不是 GBK 编码的文本，无法读取：%1。").arg(where));
    QVERIFY(m_window->firmwarePath().isEmpty());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quorvel v1.7"));
}

// A folder picked, or a file gone before it is read: the box says why, with
// the path as the system writes it.
void TestFirmwareFile::fileThatCannotBeReadIsNotOpened()
{
    const QString gone = m_dir->filePath(QStringLiteral("gone.c"));
    // What a name of GBK bytes under a UTF-8 locale comes to: the bytes
    // the locale cannot read are U+FFFD, and the name names no file.
    const QString unreadable = m_dir->filePath(QStringLiteral("固件\uFFFD\uFFFD.c"));
    for (const auto& [path, reason] :
         {std::pair{m_dir->path(), QStringLiteral("这是文件夹，不是文件")},
          std::pair{gone, QStringLiteral("文件或文件夹不存在")},
          std::pair{unreadable, QStringLiteral("文件名中有系统编码无法解读的字节（显示为“\uFFFD”），"
                                               "本程序无法按这个名字找到文件，请给文件改名后再打开")}}) {
        m_boxes.clear();
        open(path);
        QCOMPARE(m_boxes.size(), std::size_t{1});
        QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(m_boxes[0].text, QStringLiteral("无法读取 %1：%2").arg(QDir::toNativeSeparators(path), reason));
        QVERIFY(m_window->firmwarePath().isEmpty());
    }
}

void TestFirmwareFile::menuOffersTheFileActions()
{
    auto* memo = child<QPlainTextEdit>("Memo1");
    emit memo->customContextMenuRequested(QPoint(10, 10));
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    }
    QVERIFY(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    for (const char* name : {"OpenFile", "WriteBack", "GenerateAll"}) {
        auto* action = child<QAction>(name);
        QVERIFY2(menu->actions().contains(action), qPrintable(texts.join(u'|')));
        // Painted: the item's row holds its caption's ink.
        const QImage shot = menu->grab().toImage();
        const QRect row = menu->actionGeometry(action);
        const qreal ratio = shot.devicePixelRatio();
        const QRect inPixels(row.topLeft() * ratio, row.size() * ratio);
        QVERIFY2(test::InkIn(shot, inPixels, menu->palette().color(QPalette::Window)) > action->text().size() * 4,
                 qPrintable(action->text()));
    }
    QCOMPARE(child<QAction>("OpenFile")->text(), QStringLiteral("打开代码文件…"));
    QCOMPARE(child<QAction>("WriteBack")->text(), QStringLiteral("写回代码文件"));
    QCOMPARE(child<QAction>("GenerateAll")->text(), QStringLiteral("生成全部页面"));
    menu->close();
}

// The question before writing, as shown: its text (old and new lines, as
// plain text) and its buttons hold ink; before quitting, a fourth button
// goes on without writing.
void TestFirmwareFile::questionShowsItsText_data()
{
    QTest::addColumn<QString>("discard");
    QTest::addColumn<QString>("longComment");  // a comment the changed line keeps
    QTest::addRow("asked for") << QString() << QString();
    QTest::addRow("before quitting") << QStringLiteral("不写回就退出") << QString();
    // The old line and the new are each longer than the screen is wide.
    QTest::addRow("a long line changed") << QString() << QStringLiteral("很长的注释").repeated(400);
}

void TestFirmwareFile::questionShowsItsText()
{
    QFETCH(QString, discard);
    QFETCH(QString, longComment);
    QString path = put(test::kMainCrLf);
    if (!longComment.isEmpty()) {
        path = m_dir->filePath(QStringLiteral("long.c"));
        WriteBytes(path, (QStringLiteral("\tINT_Ctrl = 0x2000;\t// ") + longComment + QStringLiteral("\r\n")).toStdString());
    }
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_writeBackAnswer = ui::WriteBack::Cancel;
    writeBack();
    QCOMPARE(m_writeBacks.size(), std::size_t{1});
    ui::WriteBackRequest request = m_writeBacks[0];
    request.discard = discard;
    const std::unique_ptr<QMessageBox> box = ui::WriteBackQuestion::build(request);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QImage shot = box->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QColor background = box->palette().color(QPalette::Window);
    const auto inPixels = [&](QWidget* w) {
        const QRect r(w->mapTo(box.get(), QPoint(0, 0)), w->size());
        return QRect(r.topLeft() * ratio, r.size() * ratio);
    };
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY2(label->text().contains(QStringLiteral("旧：\tINT_Ctrl = 0x2000;")), qPrintable(label->text().left(200)));
    QVERIFY2(label->text().contains(QStringLiteral("新：\tINT_Ctrl = 0x2001;")), qPrintable(label->text().left(200)));
    if (longComment.isEmpty()) {
        // IRQ6_TMB2 needs IRQ6, which main.c does not name.
        QVERIFY2(label->text().contains(QStringLiteral("需要处理函数 IRQ6")), qPrintable(label->text()));
        QVERIFY2(label->text().contains(QStringLiteral("void IRQ6(void) __attribute__ ((ISR));")),
                 qPrintable(label->text()));
        QVERIFY(test::InkIn(shot, inPixels(label), background) > 200);
    } else {
        // It scrolls in its place: the box, its buttons included, is no
        // larger than the screen (where it stands is the window system's).
        const QSize screen = box->screen()->availableGeometry().size();
        QVERIFY2(box->frameGeometry().width() <= screen.width() && box->frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("box %1x%2 on %3x%4")
                                .arg(box->frameGeometry().width())
                                .arg(box->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        auto* area = box->findChild<QScrollArea*>(QStringLiteral("MessageScroll"));
        QVERIFY(area && area->verticalScrollBar()->maximum() > 0);
        // Whole within the box, its scroll bar too: the box cuts off what is wider than it.
        QVERIFY(box->rect().contains(QRect(area->mapTo(box.get(), QPoint(0, 0)), area->size())));
        QVERIFY(test::InkIn(shot, inPixels(area->viewport()), background) > 200);
    }
    QStringList buttons{QStringLiteral("WriteBackWrite"), QStringLiteral("WriteBackKeepOld"),
                        QStringLiteral("WriteBackCancel")};
    if (!discard.isEmpty())
        buttons << QStringLiteral("WriteBackDiscard");
    for (const QString& name : buttons) {
        auto* button = box->findChild<QPushButton*>(name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QVERIFY2(box->rect().contains(QRect(button->mapTo(box.get(), QPoint(0, 0)), button->size())), qPrintable(name));
        QVERIFY2(test::InkIn(shot, inPixels(button), background) > button->width() * button->height() / 10,
                 qPrintable(name));
    }
    QCOMPARE(box->findChildren<QPushButton*>().size(), buttons.size());
    if (!discard.isEmpty())
        QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("WriteBackDiscard"))->text(), discard);
    QCOMPARE(box->defaultButton()->objectName(), QStringLiteral("WriteBackCancel"));
}

void TestFirmwareFile::generateAllWritesEveryPageInOrder()
{
    child<QCheckBox>("IntBox13")->click();
    press(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    const QString text = child<QPlainTextEdit>("Memo1")->toPlainText();
    // Each page's lines as its own generation writes them, in the notebook's order.
    QString expected;
    for (int page = 0; page < 5; ++page) {
        StringCodeArea area;
        QVERIFY(!Generate(*m_window->pageSettings(page), true, area));
        if (!expected.isEmpty() && !expected.endsWith(QLatin1Char('\n')))
            expected += QLatin1Char('\n');
        expected += QString::fromStdString(area.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    QCOMPARE(text, expected);
    const QStringList order = {QStringLiteral("OSC_Unit"), QStringLiteral("Timebase_Ctrl"), QStringLiteral("T0_Ctrl"),
                               QStringLiteral("AD_Ctrl"), QStringLiteral("ADMUX_Ctrl"), QStringLiteral("DA_Ctrl"),
                               QStringLiteral("INT_Ctrl = 0x2000;"), QStringLiteral("void FIQ(void)")};
    qsizetype at = 0;
    for (const QString& name : order) {
        const qsizetype next = text.indexOf(name, at);
        QVERIFY2(next >= at, qPrintable(name + QStringLiteral(" in\n") + text));
        at = next;
    }
    QVERIFY(text.startsWith(QStringLiteral("OSC_Unit = ")));
}

QTEST_MAIN(TestFirmwareFile)
#include "tst_firmware_file.moc"
