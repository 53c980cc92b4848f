#include "ui/Unit1.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <variant>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

#include "generator/generators.h"
#include "generator/version.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/code_reading.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/links.h"
#include "ui/main_layout.h"
#include "ui/memo_code_area.h"
#include "ui/message_box.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/clock_page.h"
#include "ui/pages/interrupt_page.h"
#include "ui/pages/page_controls.h"
#include "ui/pages/timebase_page.h"
#include "ui/pages/timer_page.h"
#include "ui/screen_place.h"
#include "ui/tab_font.h"

TForm1* Form1 = nullptr;

namespace {

using quorvel::ui::Make;
using quorvel::ui::MessageBox;
using quorvel::ui::ToQString;

// Keys that press `button` from whichever control of its window has the
// focus (while the button itself is shown and enabled), named in its
// tooltip after its caption: "生成程序 (F5, Ctrl+Return)". The names are
// Qt's portable ones, which its translations leave alone.
void pressOnKeys(QPushButton* button, std::initializer_list<QKeySequence> keys,
                 Qt::ShortcutContext context = Qt::WindowShortcut)
{
    QStringList names;
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, button);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        names << key.toString(QKeySequence::PortableText);
    }
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text().trimmed(), names.join(QStringLiteral(", "))));
}

constexpr int kToolbarHeight = 97;

// Where the main window's frame stands where it fits: left 200, top 160.
constexpr QPoint kPlace(200, 160);

// Shows a modeless window, or brings it back to the front, minimized or not.
void bringBack(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(quorvel::kProductLine));
    setWindowIcon(quorvel::ui::applicationIcon());
    setFont(quorvel::ui::fonts::window());
    setMinimumSize(quorvel::ui::kMinimumWindowWidth, quorvel::ui::kMinimumWindowHeight);
    resize(650, 500);

    Page = Make<QTabWidget>(this, "Page");
    Page->setFont(quorvel::ui::fonts::page());
    Page->setAccessibleName(QStringLiteral("设置页"));
    Page->setGeometry(0, 0, 281, height());
    // Made on the notebook, so that their labels take their sizes in its font.
    m_clockPage = new quorvel::ui::ClockPage(Page);
    m_timebasePage = new quorvel::ui::TimebasePage(Page);
    m_timerPage = new quorvel::ui::TimerPage(
        [this] { return m_pll; },
        [this] { return quorvel::ui::StoredTimebase{m_storedTimebaseCtrl, m_timebaseGenerated}; }, Page);
    m_adcPage = new quorvel::ui::AdcPage(Page);
    m_interruptPage = new quorvel::ui::InterruptPage(Page);
    QWidget* const pages[] = {m_clockPage, m_timebasePage, m_timerPage, m_adcPage, m_interruptPage};
    for (const quorvel::Page& page : quorvel::kPages)
        Page->addTab(pages[static_cast<std::size_t>(page.id)], ToQString(page.caption));
    Page->setCurrentIndex(0);
    quorvel::ui::fitTabFont(*Page->tabBar());
    // A style changed while the program runs (qt6ct applies its settings at
    // once) brings its own margins.
    Page->tabBar()->installEventFilter(this);

    Bevel1 = Make<QFrame>(this, "Bevel1");
    Bevel1->setFrameShape(QFrame::NoFrame);
    Panel2 = Make<QWidget>(this, "Panel2");
    buildToolbar();

    connectHandlers();
    bindKeys();
    move(kPlace);  // kept on its screen when first shown
    FormResize();
}

void TForm1::connectHandlers()
{
    connect(ButtonHeader, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TForm1::ButtonHeaderClick));
    connect(Button1, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TForm1::Button1Click));
    connect(Button6, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TForm1::Button6Click));
    connect(Button4, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TForm1::Button4Click));
    connect(Button2, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TForm1::Button2Click));
    connect(ReadOnly, &QCheckBox::toggled, this, quorvel::ui::guarded(this, &TForm1::ReadOnlyClick));
    connect(m_clockPage, &quorvel::ui::ClockPage::pllPicked, this, quorvel::ui::guarded(this, &TForm1::PLLEditClick));
    connect(m_timerPage, &quorvel::ui::TimerPage::pllPicked, this, quorvel::ui::guarded(this, &TForm1::PLLEdit2Click));
}

void TForm1::bindKeys()
{
    pressOnKeys(Button1, {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return)});
    // Also from the dialogs and the header viewer, as in most programs.
    pressOnKeys(Button6, {QKeySequence(Qt::Key_F1)}, Qt::ApplicationShortcut);
    pressOnKeys(Button4, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, Qt::ApplicationShortcut);

    // The notebook turns its pages on Ctrl+Tab by itself only while the key
    // reaches it, and a focused list takes the key as typed text; so the
    // window turns them, from every control.
    const auto turnPages = [this](std::initializer_list<QKeySequence> keys, int step) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this, quorvel::ui::guarded([this, step] {
            Page->setCurrentIndex((Page->currentIndex() + step + Page->count()) % Page->count());
        }));
    };
    turnPages({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Shift+Tab comes as Backtab with Shift. On X11 (the key ISO_Left_Tab) a
    // shortcut is then matched as Ctrl+Shift+Tab or Ctrl+Backtab, never as
    // the Ctrl+Shift+Backtab that other platforms match.
    turnPages({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
               QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
              -1);
}

// ---- generation ----------------------------------------------------------------

std::optional<quorvel::PageSettings> TForm1::pageSettings(int pageIndex) const
{
    switch (pageIndex) {
    case static_cast<int>(quorvel::PageId::Clock):
        return m_clockPage->settings();
    case static_cast<int>(quorvel::PageId::Timebase):
        return m_timebasePage->settings();
    case static_cast<int>(quorvel::PageId::Timer):
        return m_timerPage->settings();
    case static_cast<int>(quorvel::PageId::Adc):
        return m_adcPage->settings();
    case static_cast<int>(quorvel::PageId::Interrupt):
        return m_interruptPage->settings();
    default:
        return std::nullopt;
    }
}

bool TForm1::showComments() const { return EN_zhushi->isChecked(); }

void TForm1::storeTimebase(const quorvel::TimebaseSettings& timebase)
{
    m_storedTimebaseCtrl = quorvel::TimebaseRegisterValue(timebase);
    m_timebaseGenerated = true;
    m_timerPage->showStoredTimebase();
}

std::optional<quorvel::Error> TForm1::GenerateForPage(int pageIndex)
{
    const std::optional<quorvel::PageSettings> settings = pageSettings(pageIndex);
    if (!settings)
        return std::nullopt;
    if (const auto* timebase = std::get_if<quorvel::TimebaseSettings>(&*settings))
        storeTimebase(*timebase);
    quorvel::ui::MemoCodeArea area(*Memo1);
    return quorvel::Generate(*settings, showComments(), area);
}

// ---- toolbar ---------------------------------------------------------------

void TForm1::ButtonHeaderClick()
{
    if (!Form5)
        return;
    bringBack(Form5);
    // After the show: the viewer starts its highlighter from its first
    // showEvent, while this is still clear.
    Form5->setViewerShown();
}

void TForm1::Button1Click()
{
    if (const std::optional<quorvel::Error> error = GenerateForPage(Page->currentIndex()))
        showGenerationError(*error);
}

void TForm1::showGenerationError(const quorvel::Error& error)
{
    if (error.kind == quorvel::ErrorKind::PwmRange) {
        MessageBox::show({this, QMessageBox::Critical, ToQString(quorvel::messages::kPwmRangeCaption),
                          ToQString(error.message)});
    } else {
        MessageBox::show({this, QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                          ToQString(error.message)});
    }
}

void TForm1::Button6Click()
{
    if (Form2)
        bringBack(Form2);
}

void TForm1::Button4Click() { close(); }

void TForm1::Button2Click()
{
    if (Form3)
        Form3->exec();
}

void TForm1::ReadOnlyClick()
{
    Memo1->setReadOnly(ReadOnly->isChecked());
    if (Memo1->isReadOnly()) {
        // Still selectable from the keyboard, so the code can be copied out.
        Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

// ---- the PLL on two pages --------------------------------------------------------

void TForm1::setPll(int choice)
{
    m_pll = choice;
    m_clockPage->showPll(choice);
    m_timerPage->showPll(choice);
}

void TForm1::PLLEditClick(int choice) { setPll(choice); }

void TForm1::PLLEdit2Click(int choice) { setPll(choice); }

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    quorvel::ui::runGuarded([&] { handled = filterEvent(watched, event); });
    return handled;
}

bool TForm1::filterEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
        if (watched == Page->tabBar())
            quorvel::ui::fitTabFont(*Page->tabBar());
        break;
    case QEvent::MouseMove:
        if (watched == BannerImage1 || watched == BannerImage2) {
            BannerMouseMove(watched);
            return true;  // handled here: passed on, it would reach Panel3 and move the banner back
        }
        if (watched == Panel3)
            BannerMouseMove(watched);
        break;
    case QEvent::MouseButtonRelease: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        auto* banner = watched == BannerImage1 ? BannerImage1 : watched == BannerImage2 ? BannerImage2 : nullptr;
        if (banner && mouse.button() == Qt::LeftButton && banner->rect().contains(mouse.position().toPoint()))
            quorvel::links::open(bannerLink(banner), this);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- window ----------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Its first showing, before the window maps: the frame the platform adds
    // is known by now (where a window manager's is not, it is not counted).
    if (!m_placedOnScreen) {
        m_placedOnScreen = true;
        quorvel::ui::runGuarded([this] {
            const QPoint kept = quorvel::ui::keptOnScreen(QRect(kPlace, frameGeometry().size()), *screen());
            if (kept != kPlace)
                move(kept);
        });
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    quorvel::ui::runGuarded([this] { FormResize(); });
}

void TForm1::FormResize()
{
    // The minimum size keeps the window manager from getting here. A size
    // forced on the window anyway is corrected at once: resize() delivers the
    // corrected size to this window before it returns, so no input ever
    // reaches the window at the size it refuses.
    if (width() < quorvel::ui::kMinimumWindowWidth || height() < quorvel::ui::kMinimumWindowHeight) {
        resize(std::max(width(), quorvel::ui::kMinimumWindowWidth),
               std::max(height(), quorvel::ui::kMinimumWindowHeight));
    }
    const int w = width();
    const int h = height();

    const quorvel::ui::MainLayout l = quorvel::ui::ComputeMainLayout(w);
    Page->setGeometry(0, 0, l.notebookWidth, h);
    Bevel1->setGeometry(l.notebookWidth, 0, 8, h);
    const int panelWidth = w - l.notebookWidth - 8;
    Panel2->setGeometry(l.notebookWidth + 8, 0, panelWidth, h);
    Panel3->setGeometry(0, 0, panelWidth, kToolbarHeight);
    Memo1->setGeometry(0, kToolbarHeight, panelWidth, h - kToolbarHeight);
    m_clockPage->layOut(l);
    m_timerPage->layOut(l);
    m_adcPage->layOut(l);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Page changes not yet written into the open file are offered first.
    bool goOn = true;
    quorvel::ui::runGuarded([&] { goOn = writeBack(QStringLiteral("退出")); });
    if (!goOn) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    quorvel::ui::runGuarded([this] { FormClose(); });
}

void TForm1::FormClose()
{
    // The main window ends the program: the other windows close with it.
    // exit() rather than quit(): quit() gives up when a window refuses to
    // close. Both end the event loop normally, so aboutToQuit still stops
    // whatever runs.
    for (QWidget* other : std::initializer_list<QWidget*>{Form2, Form3, Form5}) {
        if (other)
            other->close();
    }
    QCoreApplication::exit(0);
}

// ---- reading code back into the pages ------------------------------------------

QString TForm1::setPagesFromCode(const QString& code, std::string_view gbk)
{
    quorvel::DecodeContext context;
    context.gbk = gbk;
    context.pll = m_pll;
    context.storedTimebaseCtrl = m_storedTimebaseCtrl;
    context.adc = m_adcPage->settings();
    context.decimalSeparator = quorvel::ui::TimerPage::decimalSeparator();
    const quorvel::ui::CodeReading reading = quorvel::ui::readCode(code, context);
    const quorvel::DecodedPages& pages = reading.pages;
    if (pages.clock) {
        m_clockPage->setSettings(*pages.clock);
        setPll(pages.clock->pll);
    }
    if (pages.timebase)
        m_timebasePage->setSettings(*pages.timebase);
    if (reading.timer)
        m_timerPage->setSettings(*pages.Timer(*reading.timer));
    if (pages.adc)
        m_adcPage->setSettings(*pages.adc);
    if (pages.interrupt)
        m_interruptPage->setSettings(*pages.interrupt);
    return reading.report;
}

void TForm1::SetPagesFromCodeClick()
{
    const QString report = setPagesFromCode(Memo1->toPlainText());
    MessageBox::show({this, QMessageBox::Information, QGuiApplication::applicationDisplayName(), report});
}

void TForm1::GenerateAllClick()
{
    // The pages' generators one after the other into one edit of Memo1: a
    // page after the first starts on a line of its own instead of replacing
    // what the pages before it wrote.
    class OneAfterAnother final : public quorvel::CodeArea {
    public:
        explicit OneAfterAnother(quorvel::CodeArea& area) : m_area(area) {}
        void ReplaceAll(std::string_view line) override
        {
            if (m_empty)
                m_area.ReplaceAll(line);
            else
                m_area.AppendLine(line);
            m_empty = false;
        }
        void AppendLine(std::string_view line) override { m_area.AppendLine(line); }

    private:
        quorvel::CodeArea& m_area;
        bool m_empty = true;
    };
    quorvel::ui::MemoCodeArea memo(*Memo1);
    OneAfterAnother area(memo);
    for (const quorvel::Page& page : quorvel::kPages) {
        const quorvel::PageSettings settings = *pageSettings(static_cast<int>(page.id));
        if (const auto* timebase = std::get_if<quorvel::TimebaseSettings>(&settings))
            storeTimebase(*timebase);
        if (const std::optional<quorvel::Error> error = quorvel::Generate(settings, showComments(), area)) {
            showGenerationError(*error);
            return;
        }
    }
}
