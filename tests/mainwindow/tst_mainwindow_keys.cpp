// The main window's keys, pressed where the user has the focus: the
// shortcuts that generate, show the usage notes, quit and turn the pages;
// Return and Enter on a focused button; the tooltips that name the keys.
#include <QtTest>

#include <QKeyCombination>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"

#include "window_test.h"

class TestMainWindowKeys : public WindowTest {
    Q_OBJECT
private slots:
    void shortcuts_data();
    void shortcuts();
    void keysPressFocusedButtons_data();
    void keysPressFocusedButtons();
    void toolTipsNameTheKeys_data();
    void toolTipsNameTheKeys();
};

// Each row gives the focus to a control of the shown, active window (or of
// the usage dialog or the header viewer) and presses a key there, as the
// user would.
void TestMainWindowKeys::shortcuts_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("setup");  // the last page shown is on top
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("effect");
    const auto row = [](const char* name, const char* focus, const QStringList& setup, QKeyCombination key,
                        const char* effect) { QTest::addRow("%s", name) << focus << setup << key << effect; };
    const QStringList timer = {"page:2", "pick:TimerEdit:4096Hz"};
    row("F5 in a list generates", "PLLEdit", {"page:0"}, Qt::Key_F5, "generated");
    row("F5 in the code area generates", "Memo1", {"page:0"}, Qt::Key_F5, "generated");
    row("Ctrl+Return in the wanted frequency generates", "Edit1", timer, Qt::CTRL | Qt::Key_Return, "generated");
    row("Ctrl+Return on a check box generates", "IntBox3", {"page:4"}, Qt::CTRL | Qt::Key_Return, "generated");
    row("F1 shows the usage notes", "Button1", {"page:0"}, Qt::Key_F1, "usage notes");
    row("Ctrl+Q quits", "CheckBox1", {"page:0"}, Qt::CTRL | Qt::Key_Q, "closed");
    row("Ctrl+Q in the usage dialog quits", "Form2", {"page:0"}, Qt::CTRL | Qt::Key_Q, "closed");
    row("Ctrl+Q in the header viewer quits", "Form5", {"page:0"}, Qt::CTRL | Qt::Key_Q, "closed");
    row("F1 in the header viewer shows the usage notes", "Form5", {"page:0"}, Qt::Key_F1, "usage notes");
    row("Ctrl+Tab in a list turns the page", "PLLEdit", {"page:0"}, Qt::CTRL | Qt::Key_Tab, "page 1");
    row("Ctrl+Tab on the last page", "IntBox0", {"page:4"}, Qt::CTRL | Qt::Key_Tab, "page 0");
    row("Ctrl+Shift+Tab in a list turns back", "TimerEdit", timer, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, "page 1");
    row("Ctrl+Shift+Tab on the first page", "FoscEdit", {"page:0"}, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab,
        "page 4");
    row("Ctrl+PgDown in a list", "ADCHEdit", {"page:3"}, Qt::CTRL | Qt::Key_PageDown, "page 4");
    row("Ctrl+PgUp in the code area", "Memo1", {"page:3"}, Qt::CTRL | Qt::Key_PageUp, "page 2");
}

void TestMainWindowKeys::shortcuts()
{
    QFETCH(QString, focus);
    QFETCH(QStringList, setup);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, effect);
    click("ReadOnly");  // the code area takes typed keys: the keys must still act
    run(setup);
    const int page = child<QTabWidget>("Page")->currentIndex();
    m_window->show();
    QWidget* target = focus == u"Form2" ? static_cast<QWidget*>(Form2) : nullptr;
    if (focus == u"Form5") {
        // Its text area, once the colours are on and it takes input.
        Form5->show();
        target = Form5->findChild<QWidget*>(QStringLiteral("RichEdit1"));
        QTRY_VERIFY_WITH_TIMEOUT(target->isEnabled(), 20000);
    } else if (!target) {
        target = child<QWidget>(qPrintable(focus));
    }
    if (target == Form2)
        target->show();
    target->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(target->window()));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, key.key(), key.keyboardModifiers());

    const QString code = memoText();
    if (effect == u"generated") {
        QVERIFY2(!code.isEmpty(), "nothing generated");
        QCOMPARE(code, memoTextOf(page));
    } else {
        QVERIFY2(code.isEmpty(), qPrintable(code));
    }
    QCOMPARE(Form2->isVisible(), effect == u"usage notes" || (target == Form2 && effect != u"closed"));
    QCOMPARE(m_window->isVisible(), effect != u"closed");
    QCOMPARE(child<QTabWidget>("Page")->currentIndex(), effect.startsWith(u"page ") ? effect.mid(5).toInt() : page);
    Form2->hide();
    Form5->hide();
}

// Return and Enter press the focused push button, as Space does.
void TestMainWindowKeys::keysPressFocusedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const char* button : {"ButtonHeader", "Button1", "Button6", "Button4", "Button2", "Button5"}) {
        QTest::addRow("%s Return", button) << button << int(Qt::Key_Return);
        QTest::addRow("%s Enter", button) << button << int(Qt::Key_Enter);
    }
    QTest::addRow("Button1 Space") << "Button1" << int(Qt::Key_Space);
}

void TestMainWindowKeys::keysPressFocusedButtons()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    run({"page:2", "pick:TimerEdit:4096Hz"});  // Button5 takes input
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* pressed = child<QPushButton>(qPrintable(button));
    pressed->setFocus();
    QCOMPARE(QApplication::focusWidget(), pressed);
    QSignalSpy clicks(pressed, &QAbstractButton::clicked);
    // 版本历史 shows its dialog modally: close it once it is up.
    QTimer::singleShot(0, this, [] {
        if (QApplication::activeModalWidget() == Form3)
            Form3->reject();
    });
    QTest::keyClick(pressed, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks.count(), 1);
    Form2->hide();
    Form5->hide();
}

void TestMainWindowKeys::toolTipsNameTheKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addRow("Button1") << "Button1" << "生成程序" << "生成程序 (F5, Ctrl+Return)";
    QTest::addRow("Button6") << "Button6" << "使用说明" << "使用说明 (F1)";
    QTest::addRow("Button4") << "Button4" << "退出" << "退出 (Ctrl+Q)";
    QTest::addRow("ButtonHeader, no key") << "ButtonHeader" << " 显示头文件 " << "";
    QTest::addRow("Button2, no key") << "Button2" << "版本历史" << "";
}

// The captions stay as they are, without mnemonics; the tooltips name the keys.
void TestMainWindowKeys::toolTipsNameTheKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    auto* b = child<QPushButton>(qPrintable(button));
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), toolTip);
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestMainWindowKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_keys.moc"
