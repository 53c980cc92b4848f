// The firmware file as the project, in the window: opened with Ctrl+O (or
// from Memo1's menu), a page changed through its controls, written back with
// Ctrl+S after the box has shown which lines change, the file compared byte
// for byte; a change made on the disk meanwhile is caught before writing,
// and a file deleted meanwhile is written anew only when the user says so;
// changes not yet written are offered before quitting or opening another
// file; the title names the file; 生成全部页面 writes every page in page order.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "tests/mainwindow/controls.h"
#include "tests/support/ink.h"
#include "tests/update/fixtures.h"
#include "ui/Unit1.h"
#include "ui/firmware_file.h"
#include "ui/message_box.h"

using namespace quorvel;

// A change on a page's controls, as the user makes it.
using Change = void (*)(TForm1&);
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(const quorvel::test::Firmware*)
Q_DECLARE_METATYPE(quorvel::ui::WriteBack)

namespace {

std::string ReadBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::filesystem::file_time_type ModifiedOf(const QString& path)
{
    return std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()));
}

// `text` with `old` replaced by `now` once, as the window should leave the file.
std::string Replaced(const test::Firmware& file, const std::string& old, const std::string& now)
{
    std::string text(file.utf8);
    const std::size_t at = text.find(old);
    if (at == std::string::npos)
        qFatal("no %s in the fixture", old.c_str());
    text.replace(at, old.size(), now);
    return test::Encoded(file, text);
}

}  // namespace

class TestFirmwareFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openChangeWriteBack_data();
    void openChangeWriteBack();
    void cancelledOrUnchangedLeavesTheFile();
    void outsideChangeIsCaught();
    void goneFileIsWrittenAnewOnlyWhenAsked();
    void unwrittenChangesAreOfferedBeforeGoingOn_data();
    void unwrittenChangesAreOfferedBeforeGoingOn();
    void goingOnFromAFileChangedOnDiskIsAsked();
    void refusalNamesEveryReason();
    void writeFaultLeavesTheFile_data();
    void writeFaultLeavesTheFile();
    void fileThatIsNoTextIsNotOpened();
    void menuOffersTheFileActions();
    void questionShowsItsText_data();
    void questionShowsItsText();
    void generateAllWritesEveryPageInOrder();

private:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    QString put(const test::Firmware& file)
    {
        const QString path = m_dir->filePath(QString::fromUtf8(file.name.data(), static_cast<int>(file.name.size())));
        WriteBytes(path, test::Bytes(file));
        return path;
    }
    // The keys as the user presses them, wherever the focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == m_window.get() ? focus : m_window.get(), key, modifiers);
    }
    // What the user does: Ctrl+O, and the dialog answered with `path`.
    void open(const QString& path)
    {
        m_openPath = path;
        press(Qt::Key_O, Qt::ControlModifier);
    }
    void writeBack() { press(Qt::Key_S, Qt::ControlModifier); }
    // Ctrl+S once more says there is nothing to write, and asks nothing.
    void nothingMoreToWrite()
    {
        m_boxes.clear();
        const std::size_t questions = m_questions.size();
        const std::size_t writeBacks = m_writeBacks.size();
        writeBack();
        QCOMPARE(m_questions.size(), questions);
        QCOMPARE(m_writeBacks.size(), writeBacks);
        QCOMPARE(m_boxes.size(), std::size_t{1});
        QVERIFY2(m_boxes[0].text.contains(QStringLiteral("不必写回")), qPrintable(m_boxes[0].text));
    }

    std::unique_ptr<TForm1> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_openPath;
    std::vector<ui::MessageRequest> m_boxes;
    std::vector<ui::MessageRequest> m_questions;
    bool m_askAnswer = false;
    std::vector<ui::WriteBackRequest> m_writeBacks;
    ui::WriteBack m_writeBackAnswer = ui::WriteBack::Write;
};

void TestFirmwareFile::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    ui::MessageBox::setInterceptor([this](const ui::MessageRequest& r) { m_boxes.push_back(r); });
    ui::MessageBox::setAnswerer([this](const ui::MessageRequest& r) {
        m_questions.push_back(r);
        return m_askAnswer;
    });
    ui::OpenDialog::setInterceptor([this](const ui::OpenDialogRequest&) { return m_openPath; });
    ui::WriteBackQuestion::setAnswerer([this](const ui::WriteBackRequest& r) {
        m_writeBacks.push_back(r);
        return m_writeBackAnswer;
    });
}

void TestFirmwareFile::init()
{
    m_boxes.clear();
    m_questions.clear();
    m_writeBacks.clear();
    m_askAnswer = false;
    m_writeBackAnswer = ui::WriteBack::Write;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<TForm1>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestFirmwareFile::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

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
        << &test::kInitBom << Change([](TForm1& w) {
               w.findChild<QTabWidget*>(QStringLiteral("Page"))->setCurrentIndex(0);
               auto* pll = w.findChild<QComboBox*>(QStringLiteral("PLLEdit"));
               pll->setFocus();
               QTest::keyClick(pll, Qt::Key_End);  // 49.152MHz
           })
        << false << QStringLiteral("OSC_Unit = 0x30;") << QStringLiteral("OSC_Unit = 0x90;");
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

void TestFirmwareFile::outsideChangeIsCaught()
{
    const QString path = put(test::kMainCrLf);
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    // Another editor changes the file: the clock's PLL, and a line of its own.
    const std::string outside =
        Replaced(test::kMainCrLf, "OSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振",
                 "OSC_Unit = 0x90;\t//PLL时钟为:49.152MHz;CPU时钟为:Fosc;自动弱振");
    WriteBytes(path, outside);

    // Asked, the user keeps the other editor's change and does not write.
    m_askAnswer = false;
    writeBack();
    QCOMPARE(m_questions.size(), std::size_t{1});
    QVERIFY2(m_questions[0].text.contains(QStringLiteral("已被别的程序改动")), qPrintable(m_questions[0].text));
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

void TestFirmwareFile::goneFileIsWrittenAnewOnlyWhenAsked()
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
}

void TestFirmwareFile::unwrittenChangesAreOfferedBeforeGoingOn_data()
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

void TestFirmwareFile::unwrittenChangesAreOfferedBeforeGoingOn()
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
    open(path);
    if (pageChanged)
        m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_writeBackAnswer = answer;
    if (quit)
        press(Qt::Key_Q, Qt::ControlModifier);
    else
        open(other);

    QCOMPARE(m_writeBacks.size(), std::size_t{asked});
    if (asked) {
        const QString goOn = quit ? QStringLiteral("退出") : QStringLiteral("打开别的文件");
        QCOMPARE(m_writeBacks[0].discard, QStringLiteral("不写回就") + goOn);
        QVERIFY2(m_writeBacks[0].text.startsWith(goOn + QStringLiteral("前写回“main.c”吗？")),
                 qPrintable(m_writeBacks[0].text));
        QVERIFY2(m_writeBacks[0].text.contains(QStringLiteral("新：\tINT_Ctrl = 0x2001;")),
                 qPrintable(m_writeBacks[0].text));
    }
    QVERIFY(m_questions.empty());
    if (quit)
        QCOMPARE(m_window->isVisible(), !wentOn);
    else
        QCOMPARE(m_window->firmwarePath(), wentOn ? other : path);
    QCOMPARE(ReadBytes(path), written ? Replaced(test::kMainCrLf, "INT_Ctrl = 0x2000;", "INT_Ctrl = 0x2001;") : old);
    QCOMPARE(QFile::exists(path + QLatin1Char('~')), answer == ui::WriteBack::WriteKeepingOld && written);
}

// Before quitting, page changes that cannot be written (another program
// changed the file, or it is gone) are asked about, not written.
void TestFirmwareFile::goingOnFromAFileChangedOnDiskIsAsked()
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

void TestFirmwareFile::writeFaultLeavesTheFile_data()
{
    QTest::addColumn<bool>("keepOld");
    QTest::addColumn<bool>("fullDisk");  // else: the file replaced just before it would be
    QTest::addRow("a full disk") << false << true;
    QTest::addRow("a full disk, keeping the old file") << true << true;
    QTest::addRow("the file replaced meanwhile") << false << false;
}

// What goes wrong while the file is written leaves it as it was (or as the
// other program made it), says so, and leaves no other file beside it.
void TestFirmwareFile::writeFaultLeavesTheFile()
{
    QFETCH(bool, keepOld);
    QFETCH(bool, fullDisk);
    const QString path = put(test::kMainCrLf);
    const std::string old = ReadBytes(path);
    const std::string other = "int main(void) { return 0; }\n";
    WriteSeam seam;
    if (fullDisk) {
        seam.fail = [](FileStep step) { return step == FileStep::Write ? ENOSPC : 0; };
    } else {
        seam.beforeReplace = [path, other] { WriteBytes(path, other); };
    }
    ui::SetFirmwareWriteSeamForTesting(seam);
    open(path);
    m_window->findChild<QCheckBox*>(QStringLiteral("IntBox0"))->click();
    m_boxes.clear();
    m_writeBackAnswer = keepOld ? ui::WriteBack::WriteKeepingOld : ui::WriteBack::Write;
    writeBack();
    ui::SetFirmwareWriteSeamForTesting({});
    QCOMPARE(m_writeBacks.size(), std::size_t{1});
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(m_boxes[0].text.startsWith(QStringLiteral("写回失败")), qPrintable(m_boxes[0].text));
    QCOMPARE(ReadBytes(path), fullDisk ? old : other);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("main.c")});
}

void TestFirmwareFile::fileThatIsNoTextIsNotOpened()
{
    const QString path = m_dir->filePath(QStringLiteral("image.bin"));
    WriteBytes(path, std::string("OSC_Unit = 0x30;\t//\xFF\xFE\x00\n", 21));
    open(path);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("既不是 UTF-8 也不是 GBK")), qPrintable(m_boxes[0].text));
    QVERIFY(m_window->firmwarePath().isEmpty());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quorvel v1.7"));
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
    QTest::addRow("asked for") << QString();
    QTest::addRow("before quitting") << QStringLiteral("不写回就退出");
}

void TestFirmwareFile::questionShowsItsText()
{
    QFETCH(QString, discard);
    const QString path = put(test::kMainCrLf);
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
    QVERIFY2(label->text().contains(QStringLiteral("旧：\tINT_Ctrl = 0x2000;")), qPrintable(label->text()));
    QVERIFY2(label->text().contains(QStringLiteral("新：\tINT_Ctrl = 0x2001;")), qPrintable(label->text()));
    // IRQ6_TMB2 needs IRQ6, which main.c does not name.
    QVERIFY2(label->text().contains(QStringLiteral("需要处理函数 IRQ6")), qPrintable(label->text()));
    QVERIFY2(label->text().contains(QStringLiteral("void IRQ6(void) __attribute__ ((ISR));")), qPrintable(label->text()));
    QVERIFY(test::InkIn(shot, inPixels(label), background) > 200);
    QStringList buttons{QStringLiteral("WriteBackWrite"), QStringLiteral("WriteBackKeepOld"),
                        QStringLiteral("WriteBackCancel")};
    if (!discard.isEmpty())
        buttons << QStringLiteral("WriteBackDiscard");
    for (const QString& name : buttons) {
        auto* button = box->findChild<QPushButton*>(name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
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
