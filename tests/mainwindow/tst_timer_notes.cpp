// The lines the timer page writes under the actual frequency, as the user
// sees them on the shown window: the error of the reload, the reload value
// that comes closer, and the clock the "Timebase" source runs on, which is
// the stored timebase value's and not always what the timebase page shows.
#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <memory>

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/message_box.h"

#include "controls.h"
#include "ink.h"

class TestTimerNotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void timebaseClockIsShown_data();
    void timebaseClockIsShown();
    void notesStandUnderTheActualFrequency_data();
    void notesStandUnderTheActualFrequency();

private:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    // "page:N" shows page N, "gen" presses 生成程序, "click:X" clicks, "pick:X:caption"
    // picks an item as the user does, "text:X:t" sets an edit's text.
    void run(const QStringList& actions);
    // The shown window, grabbed once it is exposed with the timer page on top.
    QImage shownTimerPage();

    std::unique_ptr<TForm1> m_window;
};

void TestTimerNotes::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    quorvel::ui::MessageBox::setInterceptor([](const quorvel::ui::MessageRequest& r) {
        QFAIL(qPrintable(QStringLiteral("unexpected box: ") + r.text));
    });
}

void TestTimerNotes::init() { m_window = std::make_unique<TForm1>(); }

void TestTimerNotes::cleanup() { m_window.reset(); }

void TestTimerNotes::run(const QStringList& actions)
{
    for (const QString& action : actions) {
        const QStringList part = action.split(QLatin1Char(':'));
        const QByteArray name = part.value(1).toLatin1();
        if (part[0] == u"page") {
            child<QTabWidget>("Page")->setCurrentIndex(part[1].toInt());
        } else if (part[0] == u"gen") {
            child<QAbstractButton>("Button1")->click();
        } else if (part[0] == u"click") {
            child<QAbstractButton>(name.constData())->click();
        } else if (part[0] == u"pick") {
            auto* box = child<QComboBox>(name.constData());
            const int index = box->findText(part[2]);
            QVERIFY2(index >= 0, qPrintable(action));
            box->setCurrentIndex(index);
            emit box->activated(index);
        } else if (part[0] == u"text") {
            child<QLineEdit>(name.constData())->setText(part[2]);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }
}

QImage TestTimerNotes::shownTimerPage()
{
    child<QTabWidget>("Page")->setCurrentIndex(2);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return {};
    return m_window->grab().toImage();
}

// RadioButton11 is TMB1's 64Hz; the timebase page starts at 8Hz.
void TestTimerNotes::timebaseClockIsShown_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("clock");   // ReloadClock's text
    QTest::addColumn<QString>("reload");  // Edit2's
    const QString initial = QStringLiteral("时钟：Timebase 8Hz（时基页尚未生成）");
    const QString generated64 = QStringLiteral("时钟：Timebase 64Hz（时基页上次生成）");
    const QStringList timebase = {"page:2", "pick:TimerEdit:Timebase"};
    const QStringList calculate = {"text:Edit1:1", "click:Button5"};
    QTest::addRow("before any timebase generation") << timebase << initial << "";
    QTest::addRow("64Hz picked on the timebase page, not generated")
        << QStringList{"page:1", "click:RadioButton11"} + timebase + calculate << initial << "0xFFF8";
    QTest::addRow("64Hz generated") << QStringList{"page:1", "click:RadioButton11", "gen"} + timebase + calculate
                                    << generated64 << "0xFFC0";
    QTest::addRow("64Hz generated while the timer page was hidden")
        << timebase + QStringList{"page:1", "click:RadioButton11", "gen"} << generated64 << "";
    QTest::addRow("a result keeps the clock it was computed with")
        << timebase + calculate + QStringList{"page:1", "click:RadioButton11", "gen"} << initial << "0xFFF8";
    QTest::addRow("another source says nothing")
        << QStringList{"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"} << "" << "0xFFD7";
}

void TestTimerNotes::timebaseClockIsShown()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, clock);
    QFETCH(QString, reload);
    run(actions);
    const QImage shot = shownTimerPage();
    QVERIFY(!shot.isNull());
    auto* note = m_window->findChild<QLabel*>(QStringLiteral("ReloadClock"));
    QVERIFY2(note, "no ReloadClock on the timer page");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QCOMPARE(note->text(), clock);
    if (clock.isEmpty())
        return;
    QVERIFY(note->isVisible());
    QVERIFY2(note->sizeHint().width() <= note->width(), "the text is cut");
    QVERIFY2(InkIn(shot, InGrab(shot, m_window.get(), note, note->rect())) > 100, "the clock is not painted");
}

// The lines that say something stand one under the other right under Edit3
// and above the PWM group, the closer value just under the error it belongs
// to; each line whole, inside the page.
void TestTimerNotes::notesStandUnderTheActualFrequency_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("lines");  // the notes that say something, top to bottom
    QTest::addRow("an error and a closer value")
        << QStringList{"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:1000", "click:Button5"}
        << QStringList{"ReloadError", "CloserReload"};
    QTest::addRow("an error, a closer value and the clock")
        << QStringList{"page:2", "pick:TimerEdit:Timebase", "text:Edit1:3.8", "click:Button5"}
        << QStringList{"ReloadError", "CloserReload", "ReloadClock"};
    QTest::addRow("an error and the clock")
        << QStringList{"page:2", "pick:TimerEdit:Timebase", "text:Edit1:1", "click:Button5"}
        << QStringList{"ReloadError", "ReloadClock"};
    QTest::addRow("the clock before a calculation")
        << QStringList{"page:2", "pick:TimerEdit:Timebase"} << QStringList{"ReloadClock"};
}

void TestTimerNotes::notesStandUnderTheActualFrequency()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, lines);
    run(actions);
    const QImage shot = shownTimerPage();
    QVERIFY(!shot.isNull());
    const qreal ratio = shot.devicePixelRatio();
    auto* page = child<QWidget>("Edit3")->parentWidget();
    const auto inGrab = [&](const QWidget* w) { return InGrab(shot, m_window.get(), w, w->rect()); };
    const QRect actual = inGrab(child<QWidget>("Edit3"));
    const QRect group = inGrab(child<QGroupBox>("GroupBox3"));
    const int lineHeight = qRound(child<QLabel>("ReloadError")->fontMetrics().height() * ratio);

    for (const char* name : {"ReloadError", "CloserReload", "ReloadClock"}) {
        auto* note = m_window->findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(note, name);
        QCOMPARE(!note->text().isEmpty(), lines.contains(QLatin1String(name)));
    }
    int above = actual.bottom();  // the lowest ink so far
    for (const QString& name : lines) {
        auto* note = child<QLabel>(qPrintable(name));
        const QString which = name + QStringLiteral(" \"") + note->text() + u'"';
        QVERIFY2(note->isVisible(), qPrintable(which));
        QVERIFY2(note->sizeHint().width() <= note->width(), qPrintable(which + " is cut"));
        QVERIFY2(note->geometry().right() < page->width(), qPrintable(which + " runs off the page"));
        const QRect ink = InkBounds(shot, inGrab(note));
        QVERIFY2(!ink.isEmpty(), qPrintable(which + " is not painted"));
        QVERIFY2(ink.top() > above && ink.top() - above <= lineHeight,
                 qPrintable(QStringLiteral("%1 starts at %2, %3 pixels under what stands above it")
                                .arg(which)
                                .arg(ink.top())
                                .arg(ink.top() - above)));
        above = ink.bottom();
    }
    QVERIFY2(above < group.top(), "the notes run into the PWM group");
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestTimerNotes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timer_notes.moc"
