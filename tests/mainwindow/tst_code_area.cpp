// The code area (Memo1) as its user meets it: a generation over text the user
// typed can be taken back, and its menu opens from the keyboard.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/message_box.h"

#include "controls.h"
#include "ink.h"

class TestCodeArea : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void generationIsUndone_data();
    void generationIsUndone();
    void menuOpensFromTheKeyboard_data();
    void menuOpensFromTheKeyboard();

private:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    QPlainTextEdit* memo() const { return child<QPlainTextEdit>("Memo1"); }
    QString memoText() const { return memo()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
    // The shown, active window with the focus in Memo1.
    void showWithFocusInMemo();

    std::unique_ptr<TForm1> m_window;
    std::vector<quorvel::ui::MessageRequest> m_boxes;
};

void TestCodeArea::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    quorvel::ui::MessageBox::setInterceptor([this](const quorvel::ui::MessageRequest& r) { m_boxes.push_back(r); });
}

void TestCodeArea::init()
{
    m_boxes.clear();
    m_window = std::make_unique<TForm1>();
}

void TestCodeArea::cleanup()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    m_window.reset();
}

void TestCodeArea::showWithFocusInMemo()
{
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    memo()->setFocus();
    QCOMPARE(QApplication::focusWidget(), memo());
}

// The user clears 文本只读 and types code of their own; F5 writes the page's
// code over it, exactly as a generation writes it; Ctrl+Z, once for each
// generation, brings the user's text back, and Ctrl+Shift+Z the code again.
void TestCodeArea::generationIsUndone_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("setup");  // "click:X", "text:X:t"
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("boxes");
    QTest::addRow("one clock line") << 0 << QStringList{} << 1 << 0;
    QTest::addRow("interrupt lines with empty lines and a blank one")
        << 4 << QStringList{"click:IntBox13", "click:IntBox11"} << 1 << 0;
    QTest::addRow("timer lines, then the PWM value refused")
        << 2 << QStringList{"click:CheckBox5", "text:Edit4:16"} << 1 << 1;
    QTest::addRow("two generations, two undos") << 0 << QStringList{} << 2 << 0;
}

void TestCodeArea::generationIsUndone()
{
    QFETCH(int, page);
    QFETCH(QStringList, setup);
    QFETCH(int, generations);
    QFETCH(int, boxes);
    for (const QString& action : setup) {
        const QStringList part = action.split(QLatin1Char(':'));
        if (part[0] == u"click")
            child<QAbstractButton>(qPrintable(part[1]))->click();
        else
            child<QLineEdit>(qPrintable(part[1]))->setText(part[2]);
    }
    child<QTabWidget>("Page")->setCurrentIndex(page);
    child<QCheckBox>("ReadOnly")->click();
    showWithFocusInMemo();
    QTest::keyClicks(memo(), QStringLiteral("int main(void)"));
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), QStringLiteral("{\treturn 0; }"));
    const QString typed = memoText();
    QCOMPARE(typed, QStringLiteral("int main(void)\r\n{\treturn 0; }"));

    quorvel::StringCodeArea expected;
    quorvel::Generate(*m_window->pageSettings(page), m_window->showComments(), expected);
    for (int i = 0; i < generations; ++i)
        QTest::keyClick(memo(), Qt::Key_F5);
    QCOMPARE(memoText(), QString::fromStdString(expected.Text()));
    QCOMPARE(m_boxes.size(), std::size_t(boxes * generations));

    for (int i = 0; i < generations; ++i)
        QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoText(), typed);
    QTest::keyClick(memo(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(memoText(), QString::fromStdString(expected.Text()));
}

// Shift+F10 and the Menu key open Memo1's menu, with "按代码设置页面", at the
// text cursor, as a right click opens it at the pointer; the menu is shown
// and its item painted.
void TestCodeArea::menuOpensFromTheKeyboard_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("readOnly");
    // The X server's way with the Menu key: a context menu event for the
    // focused control comes before the key itself.
    QTest::addColumn<bool>("menuEventFirst");
    const QKeyCombination shiftF10(Qt::ShiftModifier, Qt::Key_F10);
    QTest::addRow("Shift+F10, read-only") << shiftF10 << true << false;
    QTest::addRow("Shift+F10 while editing") << shiftF10 << false << false;
    QTest::addRow("Menu key, read-only") << QKeyCombination(Qt::Key_Menu) << true << false;
    QTest::addRow("Menu key while editing") << QKeyCombination(Qt::Key_Menu) << false << false;
    QTest::addRow("Menu key after its context menu event") << QKeyCombination(Qt::Key_Menu) << true << true;
}

void TestCodeArea::menuOpensFromTheKeyboard()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, readOnly);
    QFETCH(bool, menuEventFirst);
    QVERIFY(!m_window->GenerateForPage(4));  // a few lines to stand in
    if (!readOnly)
        child<QCheckBox>("ReadOnly")->click();
    showWithFocusInMemo();
    QTextCursor cursor = memo()->textCursor();
    cursor.movePosition(QTextCursor::End);
    memo()->setTextCursor(cursor);

    if (menuEventFirst) {
        const QPoint at = memo()->cursorRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, memo()->mapToGlobal(at));
        QApplication::sendEvent(memo(), &event);
    }
    // Through the window, as the window system delivers a key: to the
    // focused control, after the shortcuts.
    QTest::keyClick(m_window->windowHandle(), key.key(), key.keyboardModifiers());

    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(menu, "no menu opened");
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    auto* item = child<QAction>("SetPagesFromCode");
    QVERIFY(menu->actions().contains(item));
    const QRect at(memo()->viewport()->mapToGlobal(memo()->cursorRect().topLeft()), memo()->cursorRect().size());
    QVERIFY2(qAbs(menu->pos().x() - at.left()) <= 1 && qAbs(menu->pos().y() - at.bottom()) <= 1,
             qPrintable(QStringLiteral("menu at %1,%2, text cursor at %3,%4")
                            .arg(menu->pos().x())
                            .arg(menu->pos().y())
                            .arg(at.left())
                            .arg(at.top())));
    const QImage shot = menu->grab().toImage();
    QVERIFY2(InkIn(shot, InGrab(shot, menu, menu, menu->actionGeometry(item))) > 20, "the item is not painted");

    // One menu, and Escape closes it.
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestCodeArea test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_code_area.moc"
