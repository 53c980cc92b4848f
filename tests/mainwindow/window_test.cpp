#include "window_test.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/links.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/clock_page.h"
#include "ui/pages/interrupt_page.h"
#include "ui/pages/timebase_page.h"
#include "ui/pages/timer_page.h"

namespace quorvel {

namespace {

QString Describe(const ClockSettings& s)
{
    return QStringLiteral("Clock{pll %1, cpu %2, weak %3, sleep runs %4}")
        .arg(s.pll)
        .arg(s.cpuClock)
        .arg(s.autoWeakOscillation)
        .arg(s.clockRunsInSleep);
}
QString Describe(const TimebaseSettings& s) { return QStringLiteral("Timebase{tmb2 %1, tmb1 %2}").arg(s.tmb2).arg(s.tmb1); }
QString Describe(const TimerSettings& s)
{
    const QString reload = s.reload ? QStringLiteral("0x%1 actual %2 for \"%3\"")
                                          .arg(s.reload->value, 0, 16)
                                          .arg(s.reload->actualFrequency)
                                          .arg(QString::fromStdString(s.reload->wantedFrequency))
                                    : QStringLiteral("none");
    return QStringLiteral("Timer{T%1, source %2, pll %3, timebase %4, wanted \"%5\", reload %6, pwm %7 \"%8\"}")
        .arg(s.timer == TimerId::T0 ? 0 : 1)
        .arg(s.source)
        .arg(s.pll)
        .arg(s.storedTimebaseCtrl)
        .arg(QString::fromStdString(s.wanted))
        .arg(reload)
        .arg(s.pwmWanted)
        .arg(QString::fromStdString(s.pwmText));
}
QString Describe(const AdcSettings& s)
{
    return QStringLiteral("Adc{vref out %1, reference %2, mic %3, gain %4, channel %5, trigger %6, current %7, "
                          "da0 %8, da1 %9}")
        .arg(s.referenceOutput)
        .arg(s.reference)
        .arg(s.micMode)
        .arg(s.autoGain)
        .arg(s.channel)
        .arg(s.trigger)
        .arg(s.current)
        .arg(s.da0)
        .arg(s.da1);
}
QString Describe(const InterruptSettings& s)
{
    QStringList bits;
    for (std::size_t n = 0; n < s.enabled.size(); ++n) {
        if (s.enabled[n])
            bits << QString::number(n);
    }
    return QStringLiteral("Interrupt{%1}").arg(bits.join(QLatin1Char(' ')));
}

}  // namespace

char* toString(const PageSettings& s)
{
    return qstrdup(qPrintable(std::visit([](const auto& record) { return Describe(record); }, s)));
}
char* toString(const ClockSettings& s) { return toString(PageSettings{s}); }
char* toString(const TimerSettings& s) { return toString(PageSettings{s}); }
char* toString(const AdcSettings& s) { return toString(PageSettings{s}); }

}  // namespace quorvel

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

quorvel::TimerSettings timerSettings(quorvel::TimerId timer, int source, std::optional<quorvel::ComputedReload> reload,
                                     bool pwmWanted, std::string pwmText)
{
    quorvel::TimerSettings s;
    s.timer = timer;
    s.source = source;
    s.wanted = reload ? reload->wantedFrequency : std::string();
    s.reload = std::move(reload);
    s.pwmWanted = pwmWanted;
    s.pwmText = std::move(pwmText);
    return s;
}

quorvel::TimerSettings withInputs(quorvel::TimerSettings s, std::string wanted, int pll, int storedTimebaseCtrl)
{
    s.wanted = std::move(wanted);
    s.pll = pll;
    s.storedTimebaseCtrl = storedTimebaseCtrl;
    return s;
}

using quorvel::AdcSettings;
using quorvel::ClockSettings;
using quorvel::InterruptSettings;
using quorvel::PageSettings;
using quorvel::TimebaseSettings;
using quorvel::TimerSettings;
using quorvel::ui::MessageRequest;

void WindowTest::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QLocale::setDefault(QLocale::c());
    quorvel::ui::MessageBox::setInterceptor([this](const MessageRequest& r) {
        if (!m_throwFromNextBox.isEmpty())
            throw std::runtime_error(std::exchange(m_throwFromNextBox, QString()).toStdString());
        m_boxes.push_back(r);
    });
    quorvel::links::setOpener([this](const QUrl& url) {
        m_opened.push_back(url);
        return m_linksOpen;
    });
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form5 = new TForm5;
}

void WindowTest::init()
{
    m_boxes.clear();
    m_opened.clear();
    m_linksOpen = true;
    m_window = std::make_unique<TForm1>();
    Form1 = m_window.get();
}

void WindowTest::cleanup()
{
    Form1 = nullptr;
    m_window.reset();
}

QString WindowTest::memoText() const
{
    return child<QPlainTextEdit>("Memo1")->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString WindowTest::memoTextOf(int page) const
{
    quorvel::StringCodeArea area;
    quorvel::Generate(*m_window->pageSettings(page), m_window->showComments(), area);
    return QString::fromStdString(area.Text());
}

void WindowTest::pick(const char* list, int index)
{
    auto* box = child<QComboBox>(list);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void WindowTest::pick(const char* list, const QString& caption)
{
    const int index = child<QComboBox>(list)->findText(caption);
    QVERIFY2(index >= 0, qPrintable(caption));
    pick(list, index);
}

// "page:N" shows page N, "gen" presses 生成程序, "click:X" clicks a button,
// "pick:X:caption" picks an item as the user would, "text:X:t" sets an edit's
// text, "type:X:t" types it key by key, "trigger:X" triggers an action.
void WindowTest::run(const QStringList& actions)
{
    for (const QString& action : actions) {
        const QStringList part = action.split(QLatin1Char(':'));
        const QByteArray name = part.value(1).toLatin1();
        if (part[0] == u"page")
            child<QTabWidget>("Page")->setCurrentIndex(part[1].toInt());
        else if (part[0] == u"gen")
            generate();
        else if (part[0] == u"click")
            click(name.constData());
        else if (part[0] == u"pick")
            pick(name.constData(), part.mid(2).join(QLatin1Char(':')));
        else if (part[0] == u"text")
            child<QLineEdit>(name.constData())->setText(part.mid(2).join(QLatin1Char(':')));
        else if (part[0] == u"type")
            QTest::keyClicks(child<QLineEdit>(name.constData()), part.mid(2).join(QLatin1Char(':')));
        else if (part[0] == u"trigger")
            child<QAction>(name.constData())->trigger();
        else
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

int WindowTest::show(const PageSettings& settings)
{
    struct Shower {
        const WindowTest& test;
        void operator()(const ClockSettings& s) const { test.page<quorvel::ui::ClockPage>()->setSettings(s); }
        void operator()(const TimebaseSettings& s) const { test.page<quorvel::ui::TimebasePage>()->setSettings(s); }
        void operator()(const TimerSettings& s) const { test.page<quorvel::ui::TimerPage>()->setSettings(s); }
        void operator()(const AdcSettings& s) const { test.page<quorvel::ui::AdcPage>()->setSettings(s); }
        void operator()(const InterruptSettings& s) const { test.page<quorvel::ui::InterruptPage>()->setSettings(s); }
    };
    std::visit(Shower{*this}, settings);
    return static_cast<int>(settings.index());
}

void WindowTest::defaultsColumns()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
}

void WindowTest::defaultsRow(const char* control, const char* property, const QVariant& value)
{
    QTest::addRow("%s %s", control, property) << QString::fromLatin1(control) << QByteArray(property) << value;
}

void WindowTest::checkDefault()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QObject* c = m_window->findChild<QObject*>(control);
    QVERIFY2(c, qPrintable(control));
    QCOMPARE(c->property(property.constData()), value);
}

void WindowTest::geometryColumns()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");
}

void WindowTest::geometryRow(const char* control, QRect rect)
{
    QTest::addRow("%s", control) << QString::fromLatin1(control) << rect;
}

void WindowTest::checkGeometry()
{
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    auto* w = m_window->findChild<QWidget*>(control);
    QVERIFY2(w, qPrintable(control));
    if (rect.x() >= 0)
        QCOMPARE(w->x(), rect.x());
    if (rect.y() >= 0)
        QCOMPARE(w->y(), rect.y());
    if (rect.width() > 0)
        QCOMPARE(w->width(), rect.width());
    if (rect.height() > 0)
        QCOMPARE(w->height(), rect.height());
}

void WindowTest::accessibleNamesColumns()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
}

void WindowTest::accessibleNamesRow(const char* window, const char* control, const char* name)
{
    QTest::addRow("%s %s", window, control) << window << control << QString::fromUtf8(name);
}

void WindowTest::checkAccessibleName()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* const windows[] = {m_window.get(), Form2, Form3};
    QWidget* const owner = *std::find_if(std::begin(windows), std::end(windows),
                                         [&](QWidget* w) { return w->objectName() == window; });
    // The dialogs make their controls on the first showing.
    if (auto* usage = qobject_cast<TForm2*>(owner))
        usage->buildContent();
    if (auto* version = qobject_cast<TForm3*>(owner))
        version->buildContent();
    auto* widget = owner->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void WindowTest::checkLists(std::initializer_list<ListItem> lists)
{
    for (const ListItem& e : lists) {
        auto* box = child<QComboBox>(e.list);
        QVERIFY2(box->count() == e.count, e.list);
        QCOMPARE(box->itemText(e.index), e.caption);
        QVERIFY2(!box->isEditable(), e.list);
    }
}

void WindowTest::checkBuddies(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    for (const auto& [label, field] : pairs) {
        QWidget* buddy = child<QLabel>(label)->buddy();
        QVERIFY2(buddy, label);
        QCOMPARE(buddy->objectName(), QString::fromLatin1(field));
    }
}

void WindowTest::tabOrderColumns()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("order");
}

void WindowTest::checkTabOrder()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, order);
    auto* page = m_window->findChild<QWidget*>(sheet);
    QVERIFY(page);
    QStringList chain;
    for (QWidget* w = m_window->nextInFocusChain(); w != m_window.get(); w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            chain << w->objectName();
    }
    QCOMPARE(chain, order);
}

void WindowTest::recordsColumns()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("page");
    QTest::addColumn<PageSettings>("expected");
}

void WindowTest::checkRecord()
{
    QFETCH(QStringList, actions);
    QFETCH(int, page);
    QFETCH(PageSettings, expected);
    run(actions);
    const std::optional<PageSettings> settings = m_window->pageSettings(page);
    QVERIFY(settings);
    QCOMPARE(*settings, expected);
}

void WindowTest::setSettingsColumns()
{
    QTest::addColumn<PageSettings>("shown");
    QTest::addColumn<PageSettings>("expected");
}

void WindowTest::setSettingsSame(const char* name, const PageSettings& s)
{
    QTest::addRow("%s", name) << s << s;
}

void WindowTest::checkSetSettings()
{
    QFETCH(PageSettings, shown);
    QFETCH(PageSettings, expected);
    // From pages that are not at their defaults.
    run({"pick:FoscEdit:停止（睡眠状态）", "click:RadioButton8", "click:RadioButton2", "pick:TimerEdit:4096Hz",
         "text:Edit1:100", "click:Button5", "click:CheckBox8", "click:IntBox3"});
    const int index = show(shown);
    QCOMPARE(*m_window->pageSettings(index), expected);
}

void WindowTest::generationColumns()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("text");
}

void WindowTest::checkGeneration()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, text);
    run(actions);
    child<QTabWidget>("Page")->setCurrentIndex(page);
    generate();
    QCOMPARE(memoText(), text);
    QVERIFY(m_boxes.empty());
}
