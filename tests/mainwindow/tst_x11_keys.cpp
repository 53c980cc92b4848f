// The window's keys as an X server delivers them: run on a virtual X server
// (xvfb-run, platform xcb), the keys typed by xdotool through the XTEST
// extension, as a keyboard types them. On X, Shift+Tab is the key
// ISO_Left_Tab, which Qt delivers as Backtab with the Shift modifier, and it
// matches a shortcut by the keys xkb says the key gives: Ctrl+Shift+Tab and
// Ctrl+Backtab, never Ctrl+Shift+Backtab.
#include <QtTest>

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>

#include <memory>

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/message_box.h"

#include "controls.h"

namespace {

// Counts what reaches the program of the keys typed: the key a shortcut is
// looked up for (ShortcutOverride goes first, to the focused control) and the
// releases of Control, the last key xdotool lets go of, as they reach the
// window. What a control leaves goes on to its parents, not counted again.
class KeyLog : public QObject {
public:
    explicit KeyLog(QWindow* window) : m_window(window) {}

    QList<QKeyCombination> offered;
    int controlReleases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusWidget()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                offered << key->keyCombination();
        } else if (event->type() == QEvent::KeyRelease && watched == m_window &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
            ++controlReleases;
        }
        return false;
    }

private:
    QWindow* m_window;
};

}  // namespace

class TestX11Keys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesTurn_data();
    void pagesTurn();

private:
    std::unique_ptr<TForm1> m_window;
    QString m_xdotool;
};

void TestX11Keys::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb");
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!m_xdotool.isEmpty(), "xdotool is missing (Debian package xdotool)");
    quorvel::ui::MessageBox::setInterceptor([](const quorvel::ui::MessageRequest&) {});
}

void TestX11Keys::init() { m_window = std::make_unique<TForm1>(); }

void TestX11Keys::cleanup() { m_window.reset(); }

void TestX11Keys::pagesTurn_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("keys");  // as xdotool names them
    QTest::addColumn<QKeyCombination>("delivered");
    QTest::addColumn<int>("to");
    const QKeyCombination back(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab);
    QTest::addRow("Ctrl+Shift+Tab in the code area") << "Memo1" << 2 << "ctrl+shift+Tab" << back << 1;
    QTest::addRow("Ctrl+Shift+Tab on a toolbar button") << "Button1" << 3 << "ctrl+shift+Tab" << back << 2;
    // The notebook turns its pages itself on the keys its pages leave: once, not twice.
    QTest::addRow("Ctrl+Shift+Tab in a list") << "TimerEdit" << 2 << "ctrl+shift+Tab" << back << 1;
    QTest::addRow("Ctrl+Shift+Tab on the first page") << "Memo1" << 0 << "ctrl+shift+Tab" << back << 4;
    QTest::addRow("Ctrl+Tab") << "Memo1" << 4 << "ctrl+Tab" << QKeyCombination(Qt::ControlModifier, Qt::Key_Tab)
                              << 0;
    QTest::addRow("Ctrl+PgUp") << "Memo1" << 2 << "ctrl+Prior"
                               << QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp) << 1;
}

void TestX11Keys::pagesTurn()
{
    QFETCH(QString, focus);
    QFETCH(int, from);
    QFETCH(QString, keys);
    QFETCH(QKeyCombination, delivered);
    QFETCH(int, to);
    auto* page = ChildOf<QTabWidget>(*m_window, "Page");
    page->setCurrentIndex(from);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget* target = ChildOf<QWidget>(*m_window, qPrintable(focus));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    KeyLog log(m_window->windowHandle());
    qApp->installEventFilter(&log);
    QCOMPARE(QProcess::execute(m_xdotool, {QStringLiteral("key"), keys}), 0);
    // Every key has arrived once Control is let go.
    QTRY_COMPARE(log.controlReleases, 1);
    qApp->removeEventFilter(&log);

    QVERIFY2(!log.offered.isEmpty(), "no key reached the program");
    QCOMPARE(log.offered.last(), delivered);
    QCOMPARE(page->currentIndex(), to);
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestX11Keys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_keys.moc"
