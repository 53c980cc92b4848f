// The main window driven through its real controls: defaults, what each
// page's controls give its settings record and the page rules, setting a
// page from a record, the calculator, generation into Memo1, the toolbar
// and the layout.
#include <QtTest>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QAccessible>
#include <QKeyCombination>
#include <QSignalSpy>

#include "generator/code_area.h"
#include "generator/errors.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/settings.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/links.h"
#include "ui/memo_code_area.h"
#include "ui/message_box.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/clock_page.h"
#include "ui/pages/interrupt_page.h"
#include "ui/pages/timebase_page.h"
#include "ui/pages/timer_page.h"

#include "controls.h"

using quorvel::ui::MessageRequest;

// Records in failure messages; QCOMPARE finds these beside the records.
namespace quorvel {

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
char* toString(const PageSettings& s)
{
    return qstrdup(qPrintable(std::visit([](const auto& record) { return Describe(record); }, s)));
}
char* toString(const ClockSettings& s) { return toString(PageSettings{s}); }
char* toString(const TimerSettings& s) { return toString(PageSettings{s}); }
char* toString(const AdcSettings& s) { return toString(PageSettings{s}); }

}  // namespace quorvel

namespace {

using quorvel::AdcSettings;
using quorvel::ClockSettings;
using quorvel::ComputedReload;
using quorvel::InterruptSettings;
using quorvel::PageSettings;
using quorvel::TimebaseSettings;
using quorvel::TimerId;
using quorvel::TimerSettings;

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QStringList captions(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

const QString kNotComputable = q(quorvel::messages::kNotComputable);

const QStringList kT0Sources = {"Fosc/2", "Fosc/256", "32768Hz", "8192Hz", "4096Hz", "2048Hz", "1024Hz",
                                "256Hz",  "Timebase", "4Hz",     "2Hz",    "EXT1",   "EXT0",   "STOP"};
const QStringList kT1Sources = {"Fosc/2", "Fosc/256", "32768Hz", "8192Hz", "4096Hz", "EXT1", "STOP"};

TimerSettings timerSettings(TimerId timer, int source, std::optional<ComputedReload> reload = std::nullopt,
                            bool pwmWanted = false, std::string pwmText = {})
{
    // Edit1 holds the wanted frequency a reload was computed for; the PLL and
    // the stored timebase value are the window's at start.
    TimerSettings s;
    s.timer = timer;
    s.source = source;
    s.wanted = reload ? reload->wantedFrequency : std::string();
    s.reload = std::move(reload);
    s.pwmWanted = pwmWanted;
    s.pwmText = std::move(pwmText);
    return s;
}

// `s` with Edit1 holding `wanted` and the window's PLL and stored timebase value given.
TimerSettings withInputs(TimerSettings s, std::string wanted, int pll = 0, int storedTimebaseCtrl = 0)
{
    s.wanted = std::move(wanted);
    s.pll = pll;
    s.storedTimebaseCtrl = storedTimebaseCtrl;
    return s;
}

InterruptSettings interrupts(std::initializer_list<int> bits)
{
    InterruptSettings s;
    for (int bit : bits)
        s.enabled[static_cast<std::size_t>(bit)] = true;
    return s;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frame();
    void defaults_data();
    void defaults();
    void geometry_data();
    void geometry();
    void labelsFitTheirText();
    void itemLists();
    void memoNote();
    void fonts();
    void buddies();
    void accessibleNames_data();
    void accessibleNames();
    void noFocusableControlIsNameless();
    void tabOrder_data();
    void tabOrder();

    void records_data();
    void records();
    void noPageNoRecord();
    void setSettings_data();
    void setSettings();
    void setSettingsAppliesTheRules();
    void setSettingsRefusesWhatThePageLacks();

    void generation_data();
    void generation();
    void codeAreaLines_data();
    void codeAreaLines();

    void clockRules();
    void pllListsAgree_data();
    void pllListsAgree();
    void keysAndWheelPickToo();
    void timerSwitch();
    void timerSwitchOnlyOnRealChange();
    void reloadDroppedWhenItsInputsChange_data();
    void reloadDroppedWhenItsInputsChange();
    void sourcePick_data();
    void sourcePick();
    void calculator_data();
    void calculator();
    void calculatorReadsTheLocalesDecimals_data();
    void calculatorReadsTheLocalesDecimals();
    void returnInWantedFrequencyCalculates();
    void tooLow();
    void conversionErrorsChangeNothing_data();
    void conversionErrorsChangeNothing();
    void pwmErrors_data();
    void pwmErrors();
    void controlCharactersNeverReachTheCode_data();
    void controlCharactersNeverReachTheCode();
    void edit4TakesDigitsOnly();
    void listsRefuseTyping();
    void adcMicMode();

    void resize_data();
    void resize();
    void readOnly();
    void banners();
    void linkThatCannotOpenIsShown_data();
    void linkThatCannotOpenIsShown();
    void toolbarOpensWindows();
    void shortcuts_data();
    void shortcuts();
    void keysPressFocusedButtons_data();
    void keysPressFocusedButtons();
    void toolTipsNameTheKeys_data();
    void toolTipsNameTheKeys();
    void escapingErrorIsShown();
    void handlerErrorsStopAtTheGuard_data();
    void handlerErrorsStopAtTheGuard();
    void typedMarkupIsShownAsText_data();
    void typedMarkupIsShownAsText();
    void qtTextsAreChinese();
    void exitClosesEverything();

private:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    template <typename P>
    P* page() const
    {
        P* p = m_window->findChild<P*>();
        if (!p)
            qFatal("no page %s", P::staticMetaObject.className());
        return p;
    }
    QString memoText() const
    {
        return child<QPlainTextEdit>("Memo1")->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    // What a generation of `page` writes as the page shows now.
    QString memoTextOf(int page) const
    {
        quorvel::StringCodeArea area;
        quorvel::Generate(*m_window->pageSettings(page), m_window->showComments(), area);
        return QString::fromStdString(area.Text());
    }
    void pick(const char* list, int index)
    {
        auto* box = child<QComboBox>(list);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void pick(const char* list, const QString& caption)
    {
        const int index = child<QComboBox>(list)->findText(caption);
        QVERIFY2(index >= 0, qPrintable(caption));
        pick(list, index);
    }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    void generate() { click("Button1"); }
    void run(const QStringList& actions);
    // The page the record belongs to, set from it; returns its index.
    int show(const PageSettings& settings);

    std::unique_ptr<TForm1> m_window;
    std::vector<MessageRequest> m_boxes;
    QString m_throwFromNextBox;  // set: the next box throws this instead of being shown
    std::vector<QUrl> m_opened;
    bool m_linksOpen = true;  // what the desktop answers when a link is handed to it
};

void TestMainWindow::initTestCase()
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

void TestMainWindow::init()
{
    m_boxes.clear();
    m_opened.clear();
    m_linksOpen = true;
    m_window = std::make_unique<TForm1>();
    Form1 = m_window.get();
}

void TestMainWindow::cleanup()
{
    Form1 = nullptr;
    m_window.reset();
}

// "page:N" shows page N, "gen" presses 生成程序, "click:X" clicks a button,
// "pick:X:caption" picks an item as the user would, "text:X:t" sets an edit's
// text, "type:X:t" types it key by key.
void TestMainWindow::run(const QStringList& actions)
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
        else
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

int TestMainWindow::show(const PageSettings& settings)
{
    struct Shower {
        const TestMainWindow& test;
        void operator()(const ClockSettings& s) const { test.page<quorvel::ui::ClockPage>()->setSettings(s); }
        void operator()(const TimebaseSettings& s) const { test.page<quorvel::ui::TimebasePage>()->setSettings(s); }
        void operator()(const TimerSettings& s) const { test.page<quorvel::ui::TimerPage>()->setSettings(s); }
        void operator()(const AdcSettings& s) const { test.page<quorvel::ui::AdcPage>()->setSettings(s); }
        void operator()(const InterruptSettings& s) const { test.page<quorvel::ui::InterruptPage>()->setSettings(s); }
    };
    std::visit(Shower{*this}, settings);
    return static_cast<int>(settings.index());
}

// ---- what the window shows at start ------------------------------------------

void TestMainWindow::frame()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quorvel v1.7"));
    QCOMPARE(m_window->size(), QSize(650, 500));
    QCOMPARE(m_window->pos(), QPoint(200, 160));
    QCOMPARE(m_window->minimumSize(), QSize(650, 500));
    QVERIFY(!m_window->windowIcon().isNull());

    auto* page = child<QTabWidget>("Page");
    QCOMPARE(page->count(), 5);
    const QStringList tabs = {"系统时钟", "时基", "定时器", "ADC", "中断系统"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(page->tabText(i), tabs[i]);
    QCOMPARE(page->currentIndex(), 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY2(page->tabBar()->tabRect(4).right() < page->tabBar()->width(), "every tab fits the narrowest notebook");

    auto* memo = child<QPlainTextEdit>("Memo1");
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!memo->tabChangesFocus());
    QCOMPARE(memo->font().pixelSize(), 13);
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(memo->parentWidget(), child<QWidget>("Panel2"));
    QCOMPARE(child<QWidget>("Panel3")->parentWidget(), child<QWidget>("Panel2"));
    QVERIFY(memo->y() >= 97);
}

void TestMainWindow::defaults_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char* control, const char* property, const QVariant& value) {
        QTest::addRow("%s %s", control, property) << QString::fromLatin1(control) << QByteArray(property) << value;
    };
    row("EN_zhushi", "checked", true);
    row("ReadOnly", "checked", true);
    // Clock page.
    row("PLLEdit", "currentText", "24.576MHz");
    row("FoscEdit", "currentText", "Fosc/8");
    row("CheckBox1", "checked", true);
    row("CheckBox2", "checked", true);
    row("CheckBox2", "enabled", false);
    // Timebase page.
    row("RadioButton10", "checked", true);
    row("RadioButton14", "checked", true);
    row("RadioButton7", "text", "");
    // Timer page.
    row("RadioButton1", "checked", true);
    row("PLLEdit2", "currentText", "24.576MHz");
    row("TimerEdit", "currentText", "STOP");
    row("TimerEdit", "count", 14);
    row("Edit1", "text", "");
    row("Edit1", "enabled", false);
    row("Button5", "enabled", false);
    row("Edit2", "text", kNotComputable);
    row("Edit2", "enabled", false);
    row("Edit2", "readOnly", true);
    row("Edit3", "text", "");
    row("Edit3", "enabled", false);
    row("Edit3", "readOnly", true);
    row("CheckBox5", "checked", false);
    row("Label6", "enabled", false);
    row("Edit4", "enabled", false);
    // ADC page.
    row("CheckBox6", "checked", false);
    row("RadioButton4", "checked", true);
    row("CheckBox8", "checked", true);
    row("CheckBox7", "checked", false);
    row("CheckBox7", "enabled", true);
    row("ADCHEdit", "currentText", "MIC");
    row("ADTrEdit", "currentText", "直接锁存");
    row("RadioButton5", "checked", true);
    row("DA0Edit", "currentText", "直接锁存");
    row("DA1Edit", "currentText", "直接锁存");
    // Interrupt page.
    row("IntBox0", "checked", false);
    row("IntBox15", "checked", false);
}

void TestMainWindow::defaults()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QObject* c = m_window->findChild<QObject*>(control);
    QVERIFY2(c, qPrintable(control));
    QCOMPARE(c->property(property.constData()), value);
}

void TestMainWindow::geometry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");  // a negative place or a zero size is not checked
    const auto row = [](const char* control, QRect rect) { QTest::addRow("%s", control) << QString::fromLatin1(control) << rect; };
    row("ButtonHeader", {14, 8, 67, 25});
    row("Button1", {14, 40, 67, 25});
    row("Button6", {94, 8, 67, 25});
    row("Button4", {94, 40, 67, 25});
    row("Button2", {176, 8, 65, 25});
    row("EN_zhushi", {16, 72, 81, 17});
    row("ReadOnly", {104, 72, 81, 17});
    row("BannerImage1", {256, 8, 95, 37});
    row("BannerImage2", {256, 48, 95, 37});
    row("Label1", {16, 48, 0, 0});
    row("PLLEdit", {77, 40, 130, 0});
    row("Label2", {16, 80, 0, 0});
    row("FoscEdit", {77, 72, 130, 0});
    row("CheckBox1", {77, 104, 0, 0});
    row("CheckBox2", {77, 128, 0, 0});
    row("Memo2", {8, 184, 241, 0});  // at least 177 high: see memoNote
    row("Image1", {24, 8, 210, 430});
    row("GroupBox1", {122, 24, 17, 153});
    row("GroupBox6", {122, 184, 17, 153});
    const int tmb2Tops[] = {12, 49, 86, 125};
    const int tmb1Tops[] = {15, 52, 88, 127};
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("RadioButton%d", 7 + i) << QStringLiteral("RadioButton%1").arg(7 + i) << QRect(0, tmb2Tops[i], 113, 17);
        QTest::addRow("RadioButton%d", 11 + i) << QStringLiteral("RadioButton%1").arg(11 + i) << QRect(0, tmb1Tops[i], 113, 17);
    }
    row("Label3", {-1, -1, 73, 0});
    row("Label4", {-1, -1, 73, 0});
    row("Label5", {-1, -1, 57, 0});
    row("Button5", {-1, -1, 57, 0});
    row("Label8", {-1, -1, 80, 0});
    row("Label9", {-1, -1, 80, 0});
    for (const char* list : {"ADCHEdit", "ADTrEdit", "DA0Edit", "DA1Edit"})
        row(list, {88, -1, 105, 0});
    row("IntBox15", {24, 8, 121, 17});
    row("IntBox14", {24, 32, 113, 17});
    row("IntBox13", {24, 56, 97, 17});
    row("IntBox7", {24, 200, 97, 17});
    row("IntBox0", {24, 368, 97, 17});
}

void TestMainWindow::geometry()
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

// A page's labels take their size from their text, in their own font, by the
// time the page shows: as tall as their text, and as wide where no width is
// set for them (the ADC page's headings are bold).
void TestMainWindow::labelsFitTheirText()
{
    m_window->show();
    auto* notebook = child<QTabWidget>("Page");
    int labels = 0;
    for (int page = 0; page < notebook->count(); ++page) {
        notebook->setCurrentIndex(page);
        for (QLabel* label : notebook->widget(page)->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(notebook))
                continue;
            QVERIFY2(label->isVisible(), qPrintable(label->objectName()));
            QCOMPARE(label->height(), label->sizeHint().height());
            ++labels;
        }
    }
    QVERIFY(labels >= 10);
    for (const char* heading : {"Label12", "Label13"}) {
        auto* label = child<QLabel>(heading);
        QVERIFY(label->font().bold());
        QCOMPARE(label->size(), label->sizeHint());
    }
}

void TestMainWindow::itemLists()
{
    struct Expected {
        const char* list;
        int count;
        int index;
        QString caption;
    };
    const Expected expected[] = {
        {"PLLEdit", 5, 4, "49.152MHz"},   {"FoscEdit", 8, 7, "停止（睡眠状态）"},
        {"PLLEdit2", 5, 3, "40.96MHz"},   {"ADCHEdit", 8, 1, "Line0 (IOA0)"},
        {"ADTrEdit", 4, 3, "T0或T1锁存"}, {"DA0Edit", 4, 1, "通过T0锁存"},
        {"DA1Edit", 4, 2, "通过T1锁存"},
    };
    for (const Expected& e : expected) {
        auto* box = child<QComboBox>(e.list);
        QVERIFY2(box->count() == e.count, e.list);
        QCOMPARE(box->itemText(e.index), e.caption);
        QVERIFY2(!box->isEditable(), e.list);
    }
    // The PLL shows the same items on both pages.
    QCOMPARE(captions(child<QComboBox>("PLLEdit2")), captions(child<QComboBox>("PLLEdit")));
    QCOMPARE(captions(child<QComboBox>("TimerEdit")), kT0Sources);
    // The ADC page's lists have a font of their own once the page shows.
    m_window->show();
    child<QTabWidget>("Page")->setCurrentWidget(child<QWidget>("TabSheet4"));
    for (const char* list : {"ADCHEdit", "ADTrEdit", "DA0Edit", "DA1Edit"})
        QCOMPARE(child<QComboBox>(list)->font(), quorvel::ui::fonts::adcList());

    // The interrupt boxes stand from IntBox15 at the top down to IntBox0.
    QList<QCheckBox*> boxes;
    for (int n = 0; n < 16; ++n)
        boxes << child<QCheckBox>(QByteArray("IntBox" + QByteArray::number(n)).constData());
    std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
    for (int i = 0; i < 16; ++i)
        QCOMPARE(boxes[i]->objectName(), QStringLiteral("IntBox%1").arg(15 - i));
    QCOMPARE(boxes[0]->text(), QStringLiteral("FIQ_Fosc/1024"));
    QCOMPARE(boxes[2]->text(), QStringLiteral("FIQ_T0"));
    QCOMPARE(boxes[8]->text(), QStringLiteral("IRQ3_KEY"));
    QCOMPARE(boxes[15]->text(), QStringLiteral("IRQ6_TMB2"));
}

void TestMainWindow::memoNote()
{
    auto* note = child<QPlainTextEdit>("Memo2");
    const QStringList lines = {"注意：", "强振模式时，RTC振荡器始终运行在", "高", "耗能的状态下。", "",
                               "自动弱振模式时，系统在上电复位后", "的", "前7.5s内处于强振模式。然后自动切", "换",
                               "到弱振模式以降低功耗。", "", "CPU被唤醒后默认的时钟频率为", "Fosc/8,",
                               "用户可以根据需要调整该值。"};
    QCOMPARE(note->toPlainText().split(QLatin1Char('\n')), lines);
    QVERIFY(note->isReadOnly());
    QCOMPARE(note->frameShape(), QFrame::NoFrame);
    QCOMPARE(note->font().pixelSize(), 14);
    QCOMPARE(note->font().families(), quorvel::ui::fonts::note().families());

    // Every line shows: nothing wraps and nothing is left below the bottom edge.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(note->height() >= 177);
    QCOMPARE(note->verticalScrollBar()->maximum(), 0);
    for (QTextBlock block = note->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.layout()->lineCount(), 1);
}

// Every font gets the first face of its list that is installed here (no
// Windows face is), asks for no face that is missing (each would cost a
// fontconfig search at start-up), and has an installed face that writes
// Chinese.
void TestMainWindow::fonts()
{
    const QStringList installed = QFontDatabase::families();
    struct Role {
        const char* name;
        QFont font;
        QString face;
        int pixels;
    };
    namespace f = quorvel::ui::fonts;
    const Role roles[] = {
        {"window", f::window(), "DejaVu Sans", 12},    {"page", f::page(), "DejaVu Sans", 11},
        {"code", f::code(), "DejaVu Sans Mono", 13},  {"note", f::note(), "DejaVu Sans", 14},
        {"adc", f::adcList(), "DejaVu Sans", 12},
    };
    for (const Role& role : roles) {
        QCOMPARE(QFontInfo(role.font).family(), role.face);
        QCOMPARE(role.font.pixelSize(), role.pixels);
        const QStringList families = role.font.families();
        for (const QString& family : families)
            QVERIFY2(installed.contains(family), qPrintable(QStringLiteral("%1: %2").arg(role.name, family)));
        const bool writesChinese = std::any_of(families.begin(), families.end(), [&](const QString& family) {
            return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
        });
        QVERIFY2(writesChinese, role.name);
    }
    QVERIFY(f::code().families().contains(QStringLiteral("DejaVu Sans Mono")));
    QCOMPARE(m_window->font().pixelSize(), 12);
    QCOMPARE(child<QTabWidget>("Page")->font().pixelSize(), 11);
    QCOMPARE(child<QComboBox>("TimerEdit")->font().pixelSize(), 11);
}

void TestMainWindow::buddies()
{
    const std::pair<const char*, const char*> pairs[] = {
        {"Label1", "PLLEdit"},  {"Label2", "FoscEdit"}, {"Label7", "PLLEdit2"}, {"Label3", "TimerEdit"},
        {"Label4", "Edit1"},    {"Label5", "Edit3"},    {"Label6", "Edit4"},    {"Label8", "ADCHEdit"},
        {"Label9", "ADTrEdit"}, {"Label10", "DA0Edit"}, {"Label11", "DA1Edit"},
    };
    for (const auto& [label, field] : pairs) {
        QWidget* buddy = child<QLabel>(label)->buddy();
        QVERIFY2(buddy, label);
        QCOMPARE(buddy->objectName(), QString::fromLatin1(field));
    }
}

// The controls without a caption or a label of their own, and some that have
// a label, as a screen reader names them.
void TestMainWindow::accessibleNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const auto row = [](const char* window, const char* control, const char* name) {
        QTest::addRow("%s %s", window, control) << window << control << QString::fromUtf8(name);
    };
    row("Form1", "Edit2", "初值");
    row("Form1", "Edit3", "实际频率");  // its label
    row("Form1", "Edit4", "PWM值");     // its label
    row("Form1", "RadioButton7", "TMB2 1024Hz");
    row("Form1", "RadioButton10", "TMB2 128Hz");
    row("Form1", "RadioButton11", "TMB1 64Hz");
    row("Form1", "RadioButton14", "TMB1 8Hz");
    row("Form1", "Page", "设置页");
    row("Form1", "Memo1", "代码");
    row("Form1", "Memo2", "注意");
    row("Form1", "BannerImage1", "Quorvel 论坛");
    row("Form1", "BannerImage2", "讨论区");
    row("Form2", "Image1", "获取最新版本");
    row("Form2", "Image2", "Q我");
    row("Form3", "Image1", "Quorvel v1.7");
}

void TestMainWindow::accessibleNames()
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

// Walked as a screen reader walks it, the accessibility tree of the main
// window (notebook pages, toolbar, code area) and of the two dialogs holds
// no control that takes the focus without a name. A list's name is its item
// on Linux; it must have a label as well.
void TestMainWindow::noFocusableControlIsNameless()
{
    QStringList nameless;
    int focusable = 0;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child)
                continue;
            const QObject* object = child->object();
            const QString id = object && !object->objectName().isEmpty()
                                   ? object->objectName()
                                   : QStringLiteral("%1 in %2").arg(QString::fromLatin1(
                                         object ? object->metaObject()->className() : "?"), node->object()->objectName());
            if (child->state().focusable) {
                ++focusable;
                if (child->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << id;
                const bool labelled = !child->relations(QAccessible::Label).isEmpty();
                if (child->role() == QAccessible::ComboBox && !labelled)
                    nameless << id + QStringLiteral(" (no label)");
            }
            // A list's popup belongs to the list, which a screen reader names.
            if (child->role() != QAccessible::ComboBox)
                walk(child);
        }
    };
    for (QWidget* window : {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(Form3)})
        walk(QAccessible::queryAccessibleInterface(window));
    QVERIFY2(focusable > 60, qPrintable(QString::number(focusable)));  // the walk reached the pages
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("order");
    QTest::addRow("clock") << "TabSheet1" << QStringList{"PLLEdit", "FoscEdit", "CheckBox1", "CheckBox2"};
    QTest::addRow("timer") << "TabSheet3"
                           << QStringList{"RadioButton1", "RadioButton2", "PLLEdit2", "TimerEdit", "Edit1",
                                          "Button5",      "Edit2",        "Edit3",    "CheckBox5", "Edit4"};
    QTest::addRow("adc") << "TabSheet4"
                         << QStringList{"CheckBox6", "RadioButton3", "RadioButton4", "CheckBox8", "CheckBox7",
                                        "ADCHEdit",  "ADTrEdit",     "RadioButton5", "RadioButton6", "DA0Edit",
                                        "DA1Edit"};
}

void TestMainWindow::tabOrder()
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

// ---- controls to records -------------------------------------------------------

void TestMainWindow::records_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("page");
    QTest::addColumn<PageSettings>("expected");

    QTest::addRow("clock defaults") << QStringList{} << 0 << PageSettings{ClockSettings{}};
    QTest::addRow("clock asleep, strong, 49.152MHz")
        << QStringList{"pick:FoscEdit:停止（睡眠状态）", "click:CheckBox2", "click:CheckBox1", "pick:PLLEdit:49.152MHz"}
        << 0 << PageSettings{ClockSettings{.pll = 4, .cpuClock = 7, .autoWeakOscillation = false, .clockRunsInSleep = false}};
    QTest::addRow("clock asleep, still clocked") << QStringList{"pick:FoscEdit:停止（睡眠状态）"} << 0
                                                 << PageSettings{ClockSettings{.cpuClock = 7}};
    QTest::addRow("clock PLL picked on the timer page") << QStringList{"pick:PLLEdit2:40.96MHz"} << 0
                                                        << PageSettings{ClockSettings{.pll = 3}};

    QTest::addRow("timebase defaults") << QStringList{} << 1 << PageSettings{TimebaseSettings{}};
    QTest::addRow("timebase 1024Hz and 64Hz") << QStringList{"click:RadioButton7", "click:RadioButton11"} << 1
                                              << PageSettings{TimebaseSettings{3, 3}};
    QTest::addRow("timebase 256Hz and 32Hz") << QStringList{"click:RadioButton9", "click:RadioButton12"} << 1
                                             << PageSettings{TimebaseSettings{1, 2}};

    const auto timer = [](auto... args) { return PageSettings{timerSettings(args...)}; };
    QTest::addRow("timer defaults") << QStringList{} << 2 << PageSettings{TimerSettings{}};
    QTest::addRow("timer source picked, nothing calculated") << QStringList{"pick:TimerEdit:4096Hz"} << 2
                                                             << timer(TimerId::T0, 4);
    QTest::addRow("timer typical road") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"}
                                        << 2 << timer(TimerId::T0, 4, ComputedReload{0xFFD7, 99, "100"});
    QTest::addRow("timer wanted frequency too low")
        << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "text:Edit1:0.05", "click:Button5"}
        << 2 << PageSettings{withInputs(timerSettings(TimerId::T0, 4), "0.05")};
    QTest::addRow("timer reload dropped by another source")
        << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "pick:TimerEdit:8192Hz"} << 2
        << PageSettings{withInputs(timerSettings(TimerId::T0, 3), "100")};
    QTest::addRow("timer reload kept when the same PLL is picked again")
        << QStringList{"pick:TimerEdit:Fosc/2", "text:Edit1:1000", "click:Button5", "pick:PLLEdit:24.576MHz"} << 2
        << timer(TimerId::T0, 0, ComputedReload{0xD000, 1000, "1000"});
    QTest::addRow("timer reload kept when the timebase page is generated")
        << QStringList{"page:2", "pick:TimerEdit:Timebase", "text:Edit1:1", "click:Button5",
                       "page:1", "click:RadioButton11", "gen", "page:2"}
        << 2 << PageSettings{withInputs(timerSettings(TimerId::T0, 8, ComputedReload{0xFFF8, 1, "1"}), "1", 0, 3)};
    QTest::addRow("timer T1 with PWM 07") << QStringList{"click:RadioButton2", "click:CheckBox5", "type:Edit4:07"}
                                          << 2 << timer(TimerId::T1, 6, std::nullopt, true, "07");
    QTest::addRow("timer T1 EXT1") << QStringList{"click:RadioButton2", "pick:TimerEdit:EXT1"} << 2
                                   << timer(TimerId::T1, 5);
    QTest::addRow("timer T1 and back") << QStringList{"click:RadioButton2", "pick:TimerEdit:4096Hz", "click:RadioButton1"}
                                       << 2 << timer(TimerId::T0, 13);

    QTest::addRow("adc defaults") << QStringList{} << 3 << PageSettings{AdcSettings{}};
    QTest::addRow("adc everything turned")
        << QStringList{"click:CheckBox6", "click:RadioButton3", "click:CheckBox7", "click:CheckBox8",
                       "click:RadioButton6", "pick:ADTrEdit:T0或T1锁存", "pick:DA0Edit:通过T1锁存",
                       "pick:DA1Edit:通过T0锁存", "pick:ADCHEdit:Line1 (IOA1)"}
        << 3
        << PageSettings{AdcSettings{.referenceOutput = true, .reference = 0, .micMode = false, .autoGain = true,
                                    .channel = 2, .trigger = 3, .current = 1, .da0 = 2, .da1 = 1}};

    QTest::addRow("interrupts none") << QStringList{} << 4 << PageSettings{InterruptSettings{}};
    QTest::addRow("interrupts FIQ_T0 and FIQ_T1") << QStringList{"click:IntBox13", "click:IntBox11"} << 4
                                                  << PageSettings{interrupts({13, 11})};
}

void TestMainWindow::records()
{
    QFETCH(QStringList, actions);
    QFETCH(int, page);
    QFETCH(PageSettings, expected);
    run(actions);
    const std::optional<PageSettings> settings = m_window->pageSettings(page);
    QVERIFY(settings);
    QCOMPARE(*settings, expected);
}

void TestMainWindow::noPageNoRecord()
{
    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("kept"));
    for (int index : {-1, 5}) {
        QVERIFY(!m_window->pageSettings(index));
        QVERIFY(!m_window->GenerateForPage(index));
    }
    QCOMPARE(memoText(), QStringLiteral("kept"));
}

// Each page shows a record it is given and hands the same record back; a
// record the page's rules cannot show comes back as the page shows it.
void TestMainWindow::setSettings_data()
{
    QTest::addColumn<PageSettings>("shown");
    QTest::addColumn<PageSettings>("expected");
    const auto same = [](const char* name, const PageSettings& s) { QTest::addRow("%s", name) << s << s; };
    same("clock asleep, sleep stops", ClockSettings{.pll = 2, .cpuClock = 7, .autoWeakOscillation = false,
                                                     .clockRunsInSleep = false});
    same("clock Fosc, sleep stops", ClockSettings{.pll = 1, .cpuClock = 0, .clockRunsInSleep = false});
    same("timebase", TimebaseSettings{2, 1});
    same("timer T1 Fosc/256 computed, PWM",
         timerSettings(TimerId::T1, 1, ComputedReload{0xF9C0, 100, "100"}, true, "7"));
    same("timer T0 4096Hz, nothing computed", timerSettings(TimerId::T0, 4));
    same("timer T0 EXT0", timerSettings(TimerId::T0, 12));
    QTest::addRow("timer reload for a source without a frequency is dropped")
        << PageSettings{timerSettings(TimerId::T0, 12, ComputedReload{0xFFD7, 99, "100"})}
        << PageSettings{timerSettings(TimerId::T0, 12)};
    same("adc without microphone, gain on", AdcSettings{.micMode = false, .autoGain = true, .channel = 7, .da1 = 3});
    same("interrupts", interrupts({0, 7, 15}));
}

void TestMainWindow::setSettings()
{
    QFETCH(PageSettings, shown);
    QFETCH(PageSettings, expected);
    // From a page that is not at its defaults.
    run({"pick:FoscEdit:停止（睡眠状态）", "click:RadioButton8", "click:RadioButton2", "pick:TimerEdit:4096Hz",
         "text:Edit1:100", "click:Button5", "click:CheckBox8", "click:IntBox3"});
    const int index = show(shown);
    QCOMPARE(*m_window->pageSettings(index), expected);
}

void TestMainWindow::setSettingsAppliesTheRules()
{
    auto* sleep = child<QCheckBox>("CheckBox2");
    show(ClockSettings{.cpuClock = 7, .clockRunsInSleep = false});
    QVERIFY(sleep->isEnabled());
    QVERIFY(!sleep->isChecked());
    show(ClockSettings{.cpuClock = 3, .clockRunsInSleep = false});
    QVERIFY(!sleep->isEnabled());
    QVERIFY(!sleep->isChecked());  // the record's state, not the pick's re-check

    auto* gain = child<QCheckBox>("CheckBox7");
    show(AdcSettings{.micMode = false, .autoGain = true});
    QVERIFY(!gain->isEnabled());
    QVERIFY(gain->isChecked());
    show(AdcSettings{.micMode = true});
    QVERIFY(gain->isEnabled());

    // A computed reload shows in Edit1 to Edit3.
    show(timerSettings(TimerId::T1, 1, ComputedReload{0xF9C0, 100, "100"}, true, "7"));
    QCOMPARE(captions(child<QComboBox>("TimerEdit")), kT1Sources);
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("Fosc/256"));
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QStringLiteral("100"));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xF9C0"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("100"));
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5", "Edit4", "Label6"})
        QVERIFY2(child<QWidget>(name)->isEnabled(), name);
    QCOMPARE(child<QLineEdit>("Edit4")->text(), QStringLiteral("7"));

    // Nothing computed: the fields open and empty; no frequency: closed.
    show(timerSettings(TimerId::T0, 4));
    QCOMPARE(captions(child<QComboBox>("TimerEdit")), kT0Sources);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QString());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QString());
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QVERIFY(!child<QLineEdit>("Edit4")->isEnabled());
    show(timerSettings(TimerId::T0, 11));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
}

void TestMainWindow::setSettingsRefusesWhatThePageLacks()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, show(ClockSettings{.pll = 2, .cpuClock = 8}));
    QCOMPARE(child<QComboBox>("PLLEdit")->currentIndex(), 0);  // nothing changed
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, show(timerSettings(TimerId::T1, 7)));
    QCOMPARE(child<QComboBox>("TimerEdit")->count(), 14);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, show(AdcSettings{.da0 = 4}));
}

// ---- generation --------------------------------------------------------------

// Button1Click writes the code of the page on top, with or without comments;
// one case of each page, the generators' own tests hold the rest.
void TestMainWindow::generation_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("text");

    QTest::addRow("clock asleep, strong, 49.152MHz")
        << 0 << QStringList{"pick:FoscEdit:停止（睡眠状态）", "click:CheckBox2", "click:CheckBox1", "pick:PLLEdit:49.152MHz"}
        << "OSC_Unit = 0x8F;\t//PLL时钟为:49.152MHz;CPU时钟为:停止（睡眠状态）;强振;睡眠时时钟停止";
    QTest::addRow("timebase after clock leaves only its line")
        << 1 << QStringList{"page:0", "gen", "page:1", "click:RadioButton7", "click:RadioButton11"}
        << "Timebase_Ctrl = 0xF;";
    QTest::addRow("timer typical road")
        << 2 << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"}
        << "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz";
    QTest::addRow("timer typical road without comments")
        << 2 << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "click:EN_zhushi"}
        << "T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;";
    QTest::addRow("timer source picked, nothing calculated: no reload line")
        << 2 << QStringList{"pick:TimerEdit:4096Hz"} << "T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz";
    QTest::addRow("adc defaults")
        << 3 << QStringList{}
        << "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
           "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存";
    QTest::addRow("interrupts FIQ_T0 and FIQ_T1")
        << 4 << QStringList{"click:IntBox13", "click:IntBox11"}
        << "INT_Ctrl = 0x2800;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n";
}

void TestMainWindow::generation()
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

// Replace-all and append-line on Memo1, and on the StringCodeArea that stands
// for it elsewhere, give the text (CR LF breaks): "r:x" replaces, "a:x" appends.
void TestMainWindow::codeAreaLines_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("append to an empty area") << QStringList{"a:x"} << QByteArray("x\r\n");
    QTest::addRow("empty line to an empty area") << QStringList{"a:"} << QByteArray("\r\n");
    QTest::addRow("replace with nothing, then append") << QStringList{"r:", "a:x", "a:y"}
                                                       << QByteArray("x\r\ny\r\n");
    QTest::addRow("empty line only ends the last line") << QStringList{"r:a", "a:", "a:", "a:", "a:b", "a: "}
                                                        << QByteArray("a\r\n\r\n\r\nb\r\n \r\n");
    QTest::addRow("lines after lines") << QStringList{"r:a", "a:b", "a:c"} << QByteArray("a\r\nb\r\nc");
    QTest::addRow("replace discards everything") << QStringList{"r:a", "a:b", "a:", "r:中文\t//x"}
                                                 << QByteArray("中文\t//x");
}

void TestMainWindow::codeAreaLines()
{
    QFETCH(QStringList, operations);
    QFETCH(QByteArray, text);
    QPlainTextEdit memo;
    quorvel::ui::MemoCodeArea area(memo);
    quorvel::StringCodeArea string;
    for (const QString& operation : operations) {
        const std::string line = operation.mid(2).toStdString();
        if (operation.startsWith(u"r:")) {
            area.ReplaceAll(line);
            string.ReplaceAll(line);
        } else {
            area.AppendLine(line);
            string.AppendLine(line);
        }
    }
    QCOMPARE(memo.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8(), text);
    QCOMPARE(QByteArray::fromStdString(string.Text()), text);
}

// ---- page rules --------------------------------------------------------------

void TestMainWindow::clockRules()
{
    auto* sleep = child<QCheckBox>("CheckBox2");
    pick("FoscEdit", 7);
    QVERIFY(sleep->isEnabled());
    QVERIFY(sleep->isChecked());
    sleep->click();
    QVERIFY(!sleep->isChecked());
    pick("FoscEdit", 7);  // picking again re-checks it
    QVERIFY(sleep->isChecked());
    sleep->click();
    pick("FoscEdit", 2);
    QVERIFY(!sleep->isEnabled());
    QVERIFY(sleep->isChecked());
    QCOMPARE(page<quorvel::ui::ClockPage>()->settings(), (ClockSettings{.cpuClock = 2}));
}

void TestMainWindow::pllListsAgree_data()
{
    QTest::addColumn<QByteArray>("picked");
    QTest::addColumn<QByteArray>("other");
    QTest::addRow("clock page to timer page") << QByteArray("PLLEdit") << QByteArray("PLLEdit2");
    QTest::addRow("timer page to clock page") << QByteArray("PLLEdit2") << QByteArray("PLLEdit");
}

void TestMainWindow::pllListsAgree()
{
    QFETCH(QByteArray, picked);
    QFETCH(QByteArray, other);
    QSignalSpy otherPicks(child<QComboBox>(other.constData()), &QComboBox::activated);
    pick(picked.constData(), QStringLiteral("40.96MHz"));
    QCOMPARE(child<QComboBox>(other.constData())->currentText(), QStringLiteral("40.96MHz"));
    QCOMPARE(otherPicks.count(), 0);

    // The calculator then uses 40960000 Hz: Fosc/2 is 20480000, 1000 Hz needs 20480 steps.
    pick("TimerEdit", QStringLiteral("Fosc/2"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1000"));
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xB000"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("1000"));
}

// A non-editable list also changes with the arrow keys and the mouse wheel;
// those are picks like a click in the list, with the same rules.
void TestMainWindow::keysAndWheelPickToo()
{
    const auto wheelDown = [](QWidget* w) {
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &wheel);
    };
    auto* pll = child<QComboBox>("PLLEdit");
    auto* pll2 = child<QComboBox>("PLLEdit2");
    wheelDown(pll);
    QCOMPARE(pll->currentText(), QStringLiteral("20.48MHz"));
    QCOMPARE(pll2->currentText(), QStringLiteral("20.48MHz"));
    QTest::keyClick(pll2, Qt::Key_End);
    QCOMPARE(pll2->currentText(), QStringLiteral("49.152MHz"));
    QCOMPARE(pll->currentText(), QStringLiteral("49.152MHz"));

    auto* source = child<QComboBox>("TimerEdit");
    auto* reload = child<QLineEdit>("Edit2");
    QTest::keyClick(source, Qt::Key_Home);  // Fosc/2
    QVERIFY(reload->isEnabled());
    QVERIFY(child<QLineEdit>("Edit1")->isEnabled());
    child<QLineEdit>("Edit1")->setText(QStringLiteral("1000"));
    click("Button5");
    QCOMPARE(reload->text(), QStringLiteral("0xA000"));  // 24576000 Hz (49.152MHz / 2) in 24576 steps
    wheelDown(source);  // Fosc/256: the old reload is dropped
    QCOMPARE(source->currentText(), QStringLiteral("Fosc/256"));
    QCOMPARE(reload->text(), QString());
    QVERIFY(reload->isEnabled());
    QTest::keyClick(source, Qt::Key_End);  // STOP
    QCOMPARE(reload->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
}

void TestMainWindow::timerSwitch()
{
    auto* list = child<QComboBox>("TimerEdit");
    pick("TimerEdit", QStringLiteral("4096Hz"));
    click("RadioButton2");
    QCOMPARE(captions(list), kT1Sources);
    QCOMPARE(list->currentText(), QStringLiteral("STOP"));
    QCOMPARE(list->currentIndex(), 6);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);

    pick("TimerEdit", QStringLiteral("8192Hz"));
    click("RadioButton1");
    QCOMPARE(captions(list), kT0Sources);
    QCOMPARE(list->currentText(), QStringLiteral("STOP"));
    QCOMPARE(list->currentIndex(), 13);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
}

void TestMainWindow::timerSwitchOnlyOnRealChange()
{
    pick("TimerEdit", QStringLiteral("4096Hz"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("100"));
    click("Button5");
    click("RadioButton1");  // already T0: nothing happens
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("4096Hz"));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QComboBox>("TimerEdit")->count(), 14);
}

// A reload holds for the wanted frequency and the source frequency it was
// computed from: after either changes it must be computed again.
void TestMainWindow::reloadDroppedWhenItsInputsChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<TimerSettings>("after");
    const TimerSettings fosc2 = timerSettings(TimerId::T0, 0);
    QTest::addRow("a digit typed into Edit1") << "type:Edit1:0" << withInputs(fosc2, "10000");
    QTest::addRow("Edit1 set") << "text:Edit1:2000" << withInputs(fosc2, "2000");
    QTest::addRow("PLL picked on the clock page") << "pick:PLLEdit:40.96MHz" << withInputs(fosc2, "1000", 3);
    QTest::addRow("PLL picked on the timer page") << "pick:PLLEdit2:20.48MHz" << withInputs(fosc2, "1000", 1);
}

void TestMainWindow::reloadDroppedWhenItsInputsChange()
{
    QFETCH(QString, change);
    QFETCH(TimerSettings, after);
    run({"page:2", "pick:TimerEdit:Fosc/2", "text:Edit1:1000", "click:Button5"});
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xD000"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("1000"));

    run({change});
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QString());
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QString());
    QCOMPARE(page<quorvel::ui::TimerPage>()->settings(), after);
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2"));

    click("Button5");  // computed again, for what the page shows now
    const TimerSettings computed = page<quorvel::ui::TimerPage>()->settings();
    QVERIFY(computed.reload);
    QCOMPARE(q(computed.reload->wantedFrequency), child<QLineEdit>("Edit1")->text());
    QCOMPARE(child<QLineEdit>("Edit2")->text(), q(quorvel::FormatRegisterValue(computed.reload->value)));
}

void TestMainWindow::sourcePick_data()
{
    QTest::addColumn<bool>("t1");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("computable");
    for (const char* source : {"Fosc/2", "32768Hz", "Timebase", "2Hz"})
        QTest::addRow("T0 %s", source) << false << source << true;
    for (const char* source : {"EXT1", "EXT0", "STOP"})
        QTest::addRow("T0 %s", source) << false << source << false;
    QTest::addRow("T1 4096Hz") << true << "4096Hz" << true;
    QTest::addRow("T1 EXT1") << true << "EXT1" << false;
}

void TestMainWindow::sourcePick()
{
    QFETCH(bool, t1);
    QFETCH(QString, source);
    QFETCH(bool, computable);
    if (t1)
        click("RadioButton2");
    // Start from the opposite state, with texts in Edit1 and Edit3 that must stay.
    pick("TimerEdit", computable ? QStringLiteral("STOP") : QStringLiteral("Fosc/256"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("12"));
    child<QLineEdit>("Edit3")->setText(QStringLiteral("34"));

    pick("TimerEdit", source);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), computable ? QString() : kNotComputable);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Button5"})
        QVERIFY2(child<QWidget>(name)->isEnabled() == computable, name);
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QStringLiteral("12"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("34"));
}

void TestMainWindow::calculator_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("reload");
    QTest::addColumn<QString>("actual");
    QTest::addRow("4096Hz at 100") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:100"} << "0xFFD7" << "99";
    QTest::addRow("Fosc/2 at 1228.8") << QStringList{"pick:TimerEdit:Fosc/2", "text:Edit1:1228.8"} << "0xD8EF" << "1228";
    QTest::addRow("4096Hz at 5000") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:5000"} << "0xFFFF" << "4096";
    QTest::addRow("4096Hz at 0.0625") << QStringList{"pick:TimerEdit:4096Hz", "text:Edit1:0.0625"} << "0x0" << "0";
    QTest::addRow("Timebase before the timebase page was generated")
        << QStringList{"page:1", "click:RadioButton11", "page:2", "pick:TimerEdit:Timebase", "text:Edit1:1"}
        << "0xFFF8" << "1";
    QTest::addRow("Timebase after generating 64Hz")
        << QStringList{"page:1", "click:RadioButton11", "gen", "page:2", "pick:TimerEdit:Timebase", "text:Edit1:1"}
        << "0xFFC0" << "1";
    QTest::addRow("T1 Fosc/256 at 40.96MHz")
        << QStringList{"click:RadioButton2", "pick:PLLEdit2:40.96MHz", "pick:TimerEdit:Fosc/256", "text:Edit1:100"}
        << "0xF9C0" << "100";
}

void TestMainWindow::calculator()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, reload);
    QFETCH(QString, actual);
    run(actions);
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), actual);
    QVERIFY(m_boxes.empty());
}

// The wanted frequency takes the decimal separator of the program's locale
// (the system's, here pinned by the test).
void TestMainWindow::calculatorReadsTheLocalesDecimals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("reload");  // empty: the conversion error
    QTest::addColumn<QString>("actual");
    QTest::addRow("de_DE 1228,8") << "de_DE" << "1228,8" << "0xD8EF" << "1228";
    QTest::addRow("fr_FR 1000,0") << "fr_FR" << "1000,0" << "0xD000" << "1000";
    QTest::addRow("de_DE: a point is no decimal point") << "de_DE" << "1228.8" << "" << "";
    QTest::addRow("en_US 1228.8") << "en_US" << "1228.8" << "0xD8EF" << "1228";
}

void TestMainWindow::calculatorReadsTheLocalesDecimals()
{
    QFETCH(QString, locale);
    QFETCH(QString, wanted);
    QFETCH(QString, reload);
    QFETCH(QString, actual);
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    run({"pick:TimerEdit:Fosc/2", "text:Edit1:" + wanted, "click:Button5"});
    QCOMPARE(child<QLineEdit>("Edit2")->text(), reload);
    QCOMPARE(child<QLineEdit>("Edit3")->text(), actual);
    if (reload.isEmpty()) {
        QCOMPARE(m_boxes.size(), std::size_t{1});
        QCOMPARE(m_boxes[0].text, QStringLiteral("“%1”不是有效的浮点数").arg(wanted));
    } else {
        QVERIFY(m_boxes.empty());
    }
}

void TestMainWindow::returnInWantedFrequencyCalculates()
{
    pick("TimerEdit", QStringLiteral("4096Hz"));
    QTest::keyClicks(child<QLineEdit>("Edit1"), QStringLiteral("100"));
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Return);
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("99"));
}

void TestMainWindow::tooLow()
{
    // 100 Hz from 4096Hz, then from Fosc/2 (12288000 Hz), which cannot be divided down that far.
    run({"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "pick:TimerEdit:Fosc/2", "click:Button5"});
    auto* reload = child<QLineEdit>("Edit2");
    QCOMPARE(reload->text(), QStringLiteral("Error!"));
    QVERIFY(!reload->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QStringLiteral("99"));  // left as it was
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::NoIcon);
    QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(m_boxes[0].text, q(quorvel::messages::kTooLow));
    QCOMPARE(m_boxes[0].parent, nullptr);  // centred on the screen

    // With Edit2 disabled the next generation writes no reload line.
    child<QTabWidget>("Page")->setCurrentIndex(2);
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x30;\t//定时器选择时钟源为：Fosc/2"));
}

void TestMainWindow::conversionErrorsChangeNothing_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("message");
    QTest::addRow("not a number") << "abc" << "“abc”不是有效的浮点数";
    QTest::addRow("comma in a C locale") << "1,5" << "“1,5”不是有效的浮点数";
    QTest::addRow("empty") << "" << "“”不是有效的浮点数";
    QTest::addRow("zero") << "0" << q(quorvel::messages::kDivisionByZero);
    QTest::addRow("negative") << "-5" << q(quorvel::messages::kNegativeFrequency);
    QTest::addRow("too high for any reload") << "1e30" << q(quorvel::messages::kTooHigh);
}

void TestMainWindow::conversionErrorsChangeNothing()
{
    QFETCH(QString, wanted);
    QFETCH(QString, message);
    run({"pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5"});
    child<QLineEdit>("Edit1")->setText(wanted);  // the reload computed for 100 goes with it
    const TimerSettings before = page<quorvel::ui::TimerPage>()->settings();
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QString());
    QVERIFY(child<QLineEdit>("Edit2")->isEnabled());
    QCOMPARE(child<QLineEdit>("Edit3")->text(), QString());
    QCOMPARE(child<QLineEdit>("Edit1")->text(), wanted);
    QCOMPARE(page<quorvel::ui::TimerPage>()->settings(), before);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].text, message);
    QCOMPARE(m_boxes[0].parent, m_window.get());
}

void TestMainWindow::pwmErrors_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addRow("16") << "16" << "输入错误" << "PWM值必须在0到15之间！";
    QTest::addRow("-1 pasted") << "-1" << "输入错误" << "PWM值必须在0到15之间！";
    QTest::addRow("empty") << "" << "Quorvel" << "“”不是有效的整数";
    QTest::addRow("letters pasted") << "x1" << "Quorvel" << "“x1”不是有效的整数";
}

void TestMainWindow::pwmErrors()
{
    QFETCH(QString, pasted);
    QFETCH(QString, title);
    QFETCH(QString, message);
    run({"page:2", "click:CheckBox5"});
    child<QLineEdit>("Edit4")->insert(pasted);  // what a paste does: no key filter on the way
    QCOMPARE(child<QLineEdit>("Edit4")->text(), pasted);
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x36;\t//定时器选择时钟源为：STOP"));  // the lines before stay
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].title, title);
    QCOMPARE(m_boxes[0].text, message);
    QCOMPARE(m_boxes[0].parent, m_window.get());
}

// A wanted frequency pasted with a tab about it computes (blanks may stand
// around the number), but the tab would go into the comment: the generation
// refuses it with the generator's message and leaves the code area as it was.
void TestMainWindow::controlCharactersNeverReachTheCode_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addRow("a tab before the number") << "\t100" << "需要的频率含有控制字符（U+0009），不能写入生成的代码！";
    QTest::addRow("a tab after it") << "100\t" << "需要的频率含有控制字符（U+0009），不能写入生成的代码！";
}

void TestMainWindow::controlCharactersNeverReachTheCode()
{
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    run({"page:2", "pick:TimerEdit:4096Hz", "text:Edit1:100", "click:Button5", "gen"});
    const QString before = memoText();
    QCOMPARE(before, QStringLiteral("T0_Ctrl = 0x34;\t//定时器选择时钟源为：4096Hz\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz"));

    auto* wanted = child<QLineEdit>("Edit1");
    wanted->clear();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(wanted, QKeySequence::Paste);
    QCOMPARE(wanted->text(), pasted);
    click("Button5");
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("0xFFD7"));
    QVERIFY(m_boxes.empty());

    generate();
    QCOMPARE(memoText(), before);
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(m_boxes[0].text, message);
    QCOMPARE(m_boxes[0].parent, m_window.get());

    // Without comments the text goes nowhere: nothing to refuse.
    click("EN_zhushi");
    generate();
    QCOMPARE(memoText(), QStringLiteral("T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;"));
    QCOMPARE(m_boxes.size(), std::size_t{1});
}

void TestMainWindow::edit4TakesDigitsOnly()
{
    click("CheckBox5");
    QVERIFY(child<QLineEdit>("Edit4")->isEnabled());
    QVERIFY(child<QLabel>("Label6")->isEnabled());
    auto* pwm = child<QLineEdit>("Edit4");
    QTest::keyClicks(pwm, QStringLiteral("1a2-b.3 +"));
    QCOMPARE(pwm->text(), QStringLiteral("123"));
    QTest::keyClick(pwm, Qt::Key_Backspace);
    QCOMPARE(pwm->text(), QStringLiteral("12"));
    click("CheckBox5");
    QVERIFY(!pwm->isEnabled());
    QVERIFY(!child<QLabel>("Label6")->isEnabled());
}

void TestMainWindow::listsRefuseTyping()
{
    // Without the filter a typed "4" would jump to "4096Hz" / "40.96MHz".
    QTest::keyClicks(child<QComboBox>("TimerEdit"), QStringLiteral("4"));
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("STOP"));
    QTest::keyClicks(child<QComboBox>("PLLEdit2"), QStringLiteral("4"));
    QCOMPARE(child<QComboBox>("PLLEdit2")->currentText(), QStringLiteral("24.576MHz"));
    // Arrow keys still pick.
    QTest::keyClick(child<QComboBox>("TimerEdit"), Qt::Key_Up);
    QCOMPARE(child<QComboBox>("TimerEdit")->currentText(), QStringLiteral("EXT0"));
}

void TestMainWindow::adcMicMode()
{
    auto* gain = child<QCheckBox>("CheckBox7");
    gain->click();
    click("CheckBox8");
    QVERIFY(!gain->isEnabled());
    QVERIFY(gain->isChecked());  // still counts
    QCOMPARE(page<quorvel::ui::AdcPage>()->settings(), (AdcSettings{.micMode = false, .autoGain = true}));
    click("CheckBox8");
    QVERIFY(gain->isEnabled());
}

// ---- window ------------------------------------------------------------------

void TestMainWindow::resize_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("liftMinimum");  // as if the window manager ignored the minimum size
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("expected");  // notebook, list, group left, group width, radio, Label7, PLLEdit2 width
    QTest::addRow("600x400 snaps back") << QSize(600, 400) << false << QSize(650, 500)
                                        << QList<int>{258, 77, 25, 77, 23, 129, 103};
    QTest::addRow("600x400 forced past the minimum size") << QSize(600, 400) << true << QSize(650, 500)
                                                          << QList<int>{258, 77, 25, 77, 23, 129, 103};
    QTest::addRow("655: 260 * 0.3 truncates to 77") << QSize(655, 520) << false << QSize(655, 520)
                                                    << QList<int>{260, 77, 26, 77, 23, 130, 104};
    QTest::addRow("817: notebook 324, PLLEdit2 still scaled") << QSize(817, 520) << false << QSize(817, 520)
                                                              << QList<int>{324, 97, 32, 97, 29, 162, 129};
    QTest::addRow("820: notebook 326, PLLEdit2 130") << QSize(820, 520) << false << QSize(820, 520)
                                                     << QList<int>{326, 97, 32, 97, 29, 163, 130};
    QTest::addRow("900") << QSize(900, 600) << false << QSize(900, 600) << QList<int>{358, 107, 35, 107, 32, 179, 130};
}

void TestMainWindow::resize()
{
    QFETCH(QSize, asked);
    QFETCH(bool, liftMinimum);
    QFETCH(QSize, size);
    QFETCH(QList<int>, expected);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The correction of a size below the minimum is made before resize()
    // returns: the window never refuses input, nor loses its focus, for it.
    struct EnabledChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::EnabledChange ? 1 : 0;
            return false;
        }
    } changes;
    m_window->installEventFilter(&changes);
    QWidget* const focused = child<QWidget>("Memo1");  // where the user may be typing
    focused->setFocus();
    QCOMPARE(m_window->focusWidget(), focused);
    if (liftMinimum)
        m_window->setMinimumSize(0, 0);
    m_window->resize(asked);
    QTRY_COMPARE(m_window->size(), size);
    m_window->removeEventFilter(&changes);
    QCOMPARE(changes.count, 0);
    QVERIFY(m_window->isEnabled());
    QCOMPARE(m_window->focusWidget(), focused);

    QCOMPARE(child<QWidget>("Page")->geometry(), QRect(0, 0, expected[0], size.height()));
    QCOMPARE(child<QWidget>("Bevel1")->geometry(), QRect(expected[0], 0, 8, size.height()));
    QCOMPARE(child<QWidget>("Panel2")->geometry(), QRect(expected[0] + 8, 0, size.width() - expected[0] - 8, size.height()));
    for (const char* name : {"PLLEdit", "FoscEdit", "TimerEdit", "Edit1", "Edit2", "Edit3", "CheckBox1", "CheckBox2"})
        QVERIFY2(child<QWidget>(name)->x() == expected[1], name);
    QCOMPARE(child<QWidget>("GroupBox2")->x(), expected[2]);
    QCOMPARE(child<QWidget>("GroupBox2")->width(), expected[3]);
    QCOMPARE(child<QWidget>("RadioButton1")->x(), expected[4]);
    QCOMPARE(child<QWidget>("RadioButton2")->x(), expected[4]);
    QCOMPARE(child<QWidget>("Label7")->x(), expected[5]);
    QCOMPARE(child<QWidget>("PLLEdit2")->x(), expected[5]);
    QCOMPARE(child<QWidget>("PLLEdit2")->width(), expected[6]);
    auto* memo = child<QWidget>("Memo1");
    QCOMPARE(memo->geometry(), QRect(0, 97, size.width() - expected[0] - 8, size.height() - 97));
}

void TestMainWindow::readOnly()
{
    auto* memo = child<QPlainTextEdit>("Memo1");
    generate();
    QTest::keyClicks(memo, QStringLiteral("x"));
    QCOMPARE(memoText(), QStringLiteral("OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振"));

    click("ReadOnly");
    QVERIFY(!memo->isReadOnly());
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("\tx"));
    QVERIFY(memoText().endsWith(QStringLiteral("自动弱振\tx")));

    click("ReadOnly");
    QVERIFY(memo->isReadOnly());
    generate();  // replaces the edited text
    QCOMPARE(memoText(), QStringLiteral("OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振"));
}

void TestMainWindow::banners()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* banner1 = child<QLabel>("BannerImage1");
    auto* banner2 = child<QLabel>("BannerImage2");
    QCOMPARE(banner1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(banner2->cursor().shape(), Qt::PointingHandCursor);
    // Drawn for this screen's device pixel ratio (ctest runs this case under
    // QT_SCALE_FACTOR 1.5 and 2 too), not a 1x bitmap enlarged.
    for (QLabel* banner : {banner1, banner2}) {
        QVERIFY(!banner->pixmap().isNull());
        QCOMPARE(banner->pixmap().devicePixelRatio(), banner->devicePixelRatioF());
        QCOMPARE(banner->pixmap().deviceIndependentSize().toSize(), banner->size());
    }
    const auto moveOver = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    };
    moveOver(banner1);
    QCOMPARE(banner1->pos(), QPoint(257, 9));
    moveOver(child<QWidget>("Panel3"));
    QCOMPARE(banner1->pos(), QPoint(256, 8));
    moveOver(banner2);
    QCOMPARE(banner2->pos(), QPoint(257, 49));
    QCOMPARE(banner1->pos(), QPoint(256, 8));
    moveOver(child<QWidget>("Panel3"));
    QCOMPARE(banner2->pos(), QPoint(256, 48));

    QTest::mouseClick(banner1, Qt::LeftButton);
    QTest::mouseClick(banner2, Qt::LeftButton);
    QCOMPARE(m_opened, (std::vector<QUrl>{quorvel::links::forum1(), quorvel::links::forum2()}));
    QVERIFY(m_boxes.empty());  // opened: nothing to say
}

void TestMainWindow::linkThatCannotOpenIsShown_data()
{
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QUrl>("link");
    QTest::addRow("BannerImage1") << "BannerImage1" << quorvel::links::forum1();
    QTest::addRow("BannerImage2") << "BannerImage2" << quorvel::links::forum2();
}

// No browser, no handler: the link comes up in a message as plain text that
// can be selected, so the user can copy it.
void TestMainWindow::linkThatCannotOpenIsShown()
{
    QFETCH(QString, banner);
    QFETCH(QUrl, link);
    m_linksOpen = false;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mouseClick(child<QLabel>(qPrintable(banner)), Qt::LeftButton);
    QCOMPARE(m_opened, std::vector<QUrl>{link});
    QCOMPARE(m_boxes.size(), std::size_t{1});
    const MessageRequest& request = m_boxes[0];
    QCOMPARE(request.parent, m_window.get());
    QCOMPARE(request.icon, QMessageBox::Warning);
    QCOMPARE(request.title, QStringLiteral("Quorvel"));
    QVERIFY2(request.text.contains(link.toString()), qPrintable(request.text));

    const std::unique_ptr<QMessageBox> box = quorvel::ui::MessageBox::build(request);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(!label->openExternalLinks());
    // Selected from end to end, the link is what a copy takes.
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    label->setSelection(0, static_cast<int>(label->text().size()));
    QVERIFY(label->selectedText().contains(link.toString()));
}

void TestMainWindow::toolbarOpensWindows()
{
    QCOMPARE(child<QPushButton>("ButtonHeader")->text(), QStringLiteral(" 显示头文件 "));
    // The viewer must see its flag still clear in its first showEvent.
    struct ShowWatch : QObject {
        std::vector<bool> flagAtShow;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                flagAtShow.push_back(Form5->viewerShown());
            return false;
        }
    } watch;
    Form5->installEventFilter(&watch);
    QVERIFY(!Form5->viewerShown());
    click("ButtonHeader");
    QVERIFY(Form5->isVisible());
    QVERIFY(Form5->viewerShown());
    QCOMPARE(watch.flagAtShow, std::vector<bool>{false});
    Form5->hide();
    Form5->removeEventFilter(&watch);

    click("Button6");
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form2->isModal());

    // A minimized window comes back when its button is pressed again.
    for (const char* button : {"Button6", "ButtonHeader"}) {
        QWidget* window = QByteArray(button) == "Button6" ? static_cast<QWidget*>(Form2) : Form5;
        window->showMinimized();
        click(button);
        QVERIFY2(!(window->windowState() & Qt::WindowMinimized), button);
        QVERIFY(window->isVisible());
    }
    Form2->hide();
    Form5->hide();

    bool modal = false;
    QTimer::singleShot(0, this, [&modal] {
        modal = QApplication::activeModalWidget() == Form3;
        Form3->reject();
    });
    click("Button2");
    QVERIFY(modal);
    QVERIFY(!Form3->isVisible());
}

// Each row gives the focus to a control of the shown, active window (or of
// the usage dialog) and presses a key there, as the user would.
void TestMainWindow::shortcuts_data()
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
    row("Ctrl+Tab in a list turns the page", "PLLEdit", {"page:0"}, Qt::CTRL | Qt::Key_Tab, "page 1");
    row("Ctrl+Tab on the last page", "IntBox0", {"page:4"}, Qt::CTRL | Qt::Key_Tab, "page 0");
    row("Ctrl+Shift+Tab in a list turns back", "TimerEdit", timer, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, "page 1");
    row("Ctrl+Shift+Tab on the first page", "FoscEdit", {"page:0"}, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab,
        "page 4");
    row("Ctrl+PgDown in a list", "ADCHEdit", {"page:3"}, Qt::CTRL | Qt::Key_PageDown, "page 4");
    row("Ctrl+PgUp in the code area", "Memo1", {"page:3"}, Qt::CTRL | Qt::Key_PageUp, "page 2");
}

void TestMainWindow::shortcuts()
{
    QFETCH(QString, focus);
    QFETCH(QStringList, setup);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, effect);
    click("ReadOnly");  // the code area takes typed keys: the keys must still act
    run(setup);
    const int page = child<QTabWidget>("Page")->currentIndex();
    m_window->show();
    QWidget* target = focus == u"Form2" ? static_cast<QWidget*>(Form2) : child<QWidget>(qPrintable(focus));
    if (target == Form2)
        Form2->show();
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
}

// Return and Enter press the focused push button, as Space does.
void TestMainWindow::keysPressFocusedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    for (const char* button : {"ButtonHeader", "Button1", "Button6", "Button4", "Button2", "Button5"}) {
        QTest::addRow("%s Return", button) << button << int(Qt::Key_Return);
        QTest::addRow("%s Enter", button) << button << int(Qt::Key_Enter);
    }
    QTest::addRow("Button1 Space") << "Button1" << int(Qt::Key_Space);
}

void TestMainWindow::keysPressFocusedButtons()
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

void TestMainWindow::toolTipsNameTheKeys_data()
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
void TestMainWindow::toolTipsNameTheKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    auto* b = child<QPushButton>(qPrintable(button));
    QCOMPARE(b->text(), caption);
    QCOMPARE(b->toolTip(), toolTip);
}

void TestMainWindow::qtTextsAreChinese()
{
    QVERIFY(quorvel::ui::installQtTranslations(*qApp));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvel"), QStringLiteral("文本"), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

void TestMainWindow::escapingErrorIsShown()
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

void TestMainWindow::handlerErrorsStopAtTheGuard_data()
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
void TestMainWindow::handlerErrorsStopAtTheGuard()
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

void TestMainWindow::typedMarkupIsShownAsText_data()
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
void TestMainWindow::typedMarkupIsShownAsText()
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

// Last: closing the main window also closes the other windows.
void TestMainWindow::exitClosesEverything()
{
    m_window->show();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    click("Button4");
    QVERIFY(!m_window->isVisible());
    QVERIFY(!Form2->isVisible());
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
