/*
 * Drives the main window in tests while code answers its dialogs. Hooks installed once in
 * initTestCase record the requests and return answers held in the fixture's fields, which init
 * resets before it builds a new temporary directory and window. A test writes a firmware file with
 * put, loads it with open and then inspects the recorded requests.
 */
#include "firmware_test.h"

#include <fstream>
#include <iterator>

#include <QApplication>
#include <QLocale>

using namespace quorvel;

std::string ReadBytes(const QString& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Replaced(const test::Firmware& file, const std::string& old, const std::string& now)
{
    std::string text(file.utf8);
    // Replaces the first match only, in UTF-8, and encodes afterwards. A missing text aborts, so
    // no test runs on an unchanged file.
    const std::size_t at = text.find(old);
    if (at == std::string::npos)
        qFatal("no %s in the fixture", old.c_str());
    text.replace(at, old.size(), now);
    return test::Encoded(file, text);
}

void FirmwareTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    ui::MessageBox::setInterceptor([this](const ui::MessageRequest& r) { m_boxes.push_back(r); });
    // The answer is read when the question comes, so a test may set it after this setup.
    ui::MessageBox::setAnswerer([this](const ui::MessageRequest& r) {
        m_questions.push_back(r);
        return m_askAnswer;
    });
    ui::OpenDialog::setInterceptor([this](const ui::OpenDialogRequest&) { return m_openPath; });
    ui::WriteBackQuestion::setAnswerer([this](const ui::WriteBackRequest& r) {
        m_writeBacks.push_back(r);
        // Runs while the question is pending and before the answer is read, so it can still change
        // that answer.
        if (m_whileWriteBackAsked)
            m_whileWriteBackAsked();
        return m_writeBackAnswer;
    });
}

void FirmwareTest::init()
{
    m_boxes.clear();
    m_questions.clear();
    m_writeBacks.clear();
    m_askAnswer = false;
    m_writeBackAnswer = ui::WriteBack::Write;
    m_whileWriteBackAsked = nullptr;
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<TForm1>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void FirmwareTest::cleanup()
{
    // The window goes first, while its files still exist.
    m_window.reset();
    m_dir.reset();
}

QString FirmwareTest::put(const test::Firmware& file)
{
    const QString path = m_dir->filePath(QString::fromUtf8(file.name.data(), static_cast<int>(file.name.size())));
    WriteBytes(path, test::Bytes(file));
    return path;
}

void FirmwareTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // Keys go to the focused control, or to the window itself if focus is elsewhere.
    QTest::keyClick(focus && focus->window() == m_window.get() ? focus : m_window.get(), key, modifiers);
}

void FirmwareTest::open(const QString& path)
{
    // Set before the key press, because the open dialog's hook returns this path.
    m_openPath = path;
    press(Qt::Key_O, Qt::ControlModifier);
}

void FirmwareTest::nothingMoreToWrite()
{
    m_boxes.clear();
    // Only the boxes are cleared; the other records are kept and must not grow.
    const std::size_t questions = m_questions.size();
    const std::size_t writeBacks = m_writeBacks.size();
    writeBack();
    QCOMPARE(m_questions.size(), questions);
    QCOMPARE(m_writeBacks.size(), writeBacks);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(QStringLiteral("不必写回")), qPrintable(m_boxes[0].text));
}
