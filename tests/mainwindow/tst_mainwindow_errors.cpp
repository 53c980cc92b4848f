// What the main window says when something goes wrong: an error that would
// leave a handler is shown and stops at the handler's guard, outside text in
// a message is shown as plain text, and Qt's own texts in a message are
// Chinese.
#include <QtTest>

#include <memory>
#include <stdexcept>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "ui/application.h"
#include "ui/guard.h"
#include "ui/message_box.h"

#include "window_test.h"

class TestMainWindowErrors : public WindowTest {
    Q_OBJECT
private slots:
    void escapingErrorIsShown();
    void handlerErrorsStopAtTheGuard_data();
    void handlerErrorsStopAtTheGuard();
    void typedMarkupIsShownAsText_data();
    void typedMarkupIsShownAsText();
    void qtTextsAreChinese();
};

void TestMainWindowErrors::escapingErrorIsShown()
{
    class Thrower : public QObject {
    public:
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw std::runtime_error("出错了");
            return QObject::event(e);
        }
    };
    Thrower thrower;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(m_boxes[0].text, QStringLiteral("出错了"));

    // A guarded handler that throws, run from the event loop: the error is
    // shown and the loop goes on delivering the events after it.
    m_boxes.clear();
    auto* faulty = new QPushButton(QStringLiteral("x"), m_window.get());
    connect(faulty, &QPushButton::clicked, this, quorvel::ui::guarded([] { throw std::runtime_error("处理出错"); }));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    bool after = false;
    QTimer::singleShot(0, this, [faulty] { QTest::mouseClick(faulty, Qt::LeftButton); });
    QTimer::singleShot(0, this, [&after] { after = true; });
    QTRY_VERIFY(after);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].text, QStringLiteral("处理出错"));
    generate();
    QVERIFY(memoText().startsWith(QStringLiteral("OSC_Unit = 0x13;")));
}

void TestMainWindowErrors::handlerErrorsStopAtTheGuard_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QByteArray>("button");
    QTest::addRow("calculator, Button5Click") << QStringList{"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:abc"}
                                              << QByteArray("Button5");
    QTest::addRow("generation, Button1Click") << QStringList{"page:2", "click:CheckBox5", "text:Edit4:16"}
                                              << QByteArray("Button1");
}

// A handler that throws, clicked through the real event delivery: its error
// is shown once, and it is caught by the handler's guard, not by notify()
// after unwinding through Qt.
void TestMainWindowErrors::handlerErrorsStopAtTheGuard()
{
    QFETCH(QStringList, setup);
    QFETCH(QByteArray, button);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    run(setup);
    const int caughtBefore = quorvel::ui::Application::errorsCaughtByNotify();
    m_throwFromNextBox = QStringLiteral("界面出错");
    QTest::mouseClick(child<QPushButton>(button.constData()), Qt::LeftButton);
    QVERIFY(m_throwFromNextBox.isEmpty());  // the handler did throw
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].text, QStringLiteral("界面出错"));
    QCOMPARE(quorvel::ui::Application::errorsCaughtByNotify(), caughtBefore);
    // The window goes on working.
    run({"page:0", "gen"});
    QVERIFY(memoText().startsWith(QStringLiteral("OSC_Unit = 0x13;")));
}

void TestMainWindowErrors::typedMarkupIsShownAsText_data()
{
    const QString markup = QStringLiteral("<a href=\"file:///etc/passwd\"><h1>CLICK</h1></a>");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("markup");
    QTest::addRow("wanted frequency") << QStringList{"page:2", "pick:TimerEdit:4096Hz", "paste:Edit1", "click:Button5"}
                                      << markup;
    QTest::addRow("PWM value") << QStringList{"page:2", "click:CheckBox5", "paste:Edit4", "gen"} << markup;
    QTest::addRow("an entity and a tag") << QStringList{"page:2", "pick:TimerEdit:4096Hz", "paste:Edit1", "click:Button5"}
                                         << QStringLiteral("&lt;b&gt;<b>x</b>");
}

// Pasted markup reaches the error box character for character, in a box
// that shows it as plain text: nothing renders, nothing can be clicked.
void TestMainWindowErrors::typedMarkupIsShownAsText()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, markup);
    for (QString& action : actions) {
        if (action.startsWith(u"paste:")) {
            child<QLineEdit>(action.mid(6).toLatin1().constData())->insert(markup);
            action = QStringLiteral("page:2");
        }
    }
    run(actions);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QVERIFY2(m_boxes[0].text.contains(markup), qPrintable(m_boxes[0].text));

    const std::unique_ptr<QMessageBox> box = quorvel::ui::MessageBox::build(m_boxes[0]);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), m_boxes[0].text);
    QVERIFY(!label->openExternalLinks());
    int links = 0;
    connect(label, &QLabel::linkActivated, this, [&links] { ++links; });
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    QCOMPARE(links, 0);
    QCOMPARE(m_opened.size(), std::size_t{0});
}

void TestMainWindowErrors::qtTextsAreChinese()
{
    QVERIFY(quorvel::ui::installQtTranslations(*qApp));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvel"), QStringLiteral("文本"), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestMainWindowErrors test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_errors.moc"
