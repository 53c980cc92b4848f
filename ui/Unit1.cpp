#include "ui/Unit1.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include "generator/errors.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/reload.h"
#include "generator/tables.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/links.h"
#include "ui/main_layout.h"
#include "ui/memo_code_area.h"
#include "ui/message_box.h"

TForm1* Form1 = nullptr;

namespace {

using quorvel::ui::MessageBox;

QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string s(const QString& text) { return text.toStdString(); }

template <typename W, typename... Args>
W* make(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width = 0)
{
    auto* l = make<QLabel>(parent, name, text);
    l->adjustSize();
    l->move(left, top);
    if (width > 0)
        l->resize(width, l->height());
    return l;
}

// A drop-down list that refuses typing: the user can only pick an item.
template <typename Items>
QComboBox* list(QWidget* parent, const char* name, const Items& items, int index, QRect geometry)
{
    auto* box = make<QComboBox>(parent, name);
    box->setEditable(false);
    for (std::string_view item : items)
        box->addItem(q(item));
    box->setCurrentIndex(index);
    box->setGeometry(geometry);
    return box;
}

template <typename Button>
Button* button(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* b = make<Button>(parent, name, text);
    b->setGeometry(geometry);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name, QRect geometry)
{
    auto* e = make<QLineEdit>(parent, name);
    e->setGeometry(geometry);
    return e;
}

void moveLeft(QWidget* w, int left) { w->move(left, w->y()); }

QString applicationTitle() { return QGuiApplication::applicationDisplayName(); }

// The decimal separator the user's locale types; the calculator reads one
// ASCII character.
char decimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (!point.isEmpty() && point.front().unicode() < 0x80)
        return static_cast<char>(point.front().unicode());
    return '.';
}

constexpr int kEditHeight = 21;
constexpr int kBoxHeight = 17;
constexpr int kListWidth = 130;
constexpr int kToolbarHeight = 97;

// Tabs with less padding beside their captions, so that the five tabs fit
// side by side in the narrowest notebook (258 pixels) without scroll arrows.
class CompactTabStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvel v1.7"));
    setWindowIcon(quorvel::ui::applicationIcon());
    setFont(quorvel::ui::fonts::window());
    setMinimumSize(quorvel::ui::kMinimumWindowWidth, quorvel::ui::kMinimumWindowHeight);
    resize(650, 500);

    Page = make<QTabWidget>(this, "Page");
    Page->setFont(quorvel::ui::fonts::page());
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(Page->tabBar());
    Page->tabBar()->setStyle(tabStyle);
    Page->setGeometry(0, 0, 281, height());
    const char* sheetNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"};
    const QString captions[] = {QStringLiteral("系统时钟"), QStringLiteral("时基"), QStringLiteral("定时器"),
                                QStringLiteral("ADC"), QStringLiteral("中断系统")};
    QWidget* sheets[5];
    for (int i = 0; i < 5; ++i) {
        sheets[i] = new QWidget;
        sheets[i]->setObjectName(QLatin1String(sheetNames[i]));
        Page->addTab(sheets[i], captions[i]);
    }
    buildClockPage(sheets[0]);
    buildTimebasePage(sheets[1]);
    buildTimerPage(sheets[2]);
    buildAdcPage(sheets[3]);
    buildInterruptPage(sheets[4]);
    Page->setCurrentIndex(0);

    Bevel1 = make<QFrame>(this, "Bevel1");
    Bevel1->setFrameShape(QFrame::NoFrame);
    Panel2 = make<QWidget>(this, "Panel2");
    buildToolbar();

    connectHandlers();
    move(200, 160);
    FormResize();
}

void TForm1::buildToolbar()
{
    Panel3 = make<QWidget>(Panel2, "Panel3");
    Panel3->setMouseTracking(true);
    Panel3->installEventFilter(this);

    ButtonHeader = button<QPushButton>(Panel3, "ButtonHeader", QStringLiteral(" 显示头文件 "), {14, 8, 67, 25});
    Button1 = button<QPushButton>(Panel3, "Button1", QStringLiteral("生成程序"), {14, 40, 67, 25});
    Button6 = button<QPushButton>(Panel3, "Button6", QStringLiteral("使用说明"), {94, 8, 67, 25});
    Button4 = button<QPushButton>(Panel3, "Button4", QStringLiteral("退出"), {94, 40, 67, 25});
    Button2 = button<QPushButton>(Panel3, "Button2", QStringLiteral("版本历史"), {176, 8, 65, 25});
    EN_zhushi = button<QCheckBox>(Panel3, "EN_zhushi", QStringLiteral("显示注释"), {16, 72, 81, 17});
    EN_zhushi->setChecked(true);
    ReadOnly = button<QCheckBox>(Panel3, "ReadOnly", QStringLiteral("文本只读"), {104, 72, 81, 17});
    ReadOnly->setChecked(true);

    const auto banner = [this](const char* name, const QString& picture, int top) {
        auto* image = make<QLabel>(Panel3, name);
        image->setPixmap(QPixmap(picture));  // a missing picture leaves the place empty
        image->setGeometry(256, top, 95, 37);
        image->setCursor(Qt::PointingHandCursor);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        return image;
    };
    BannerImage1 = banner("BannerImage1", QStringLiteral(":/pictures/banner1.png"), 8);
    BannerImage2 = banner("BannerImage2", QStringLiteral(":/pictures/banner2.png"), 48);

    Memo1 = make<QPlainTextEdit>(Panel2, "Memo1");
    Memo1->setFont(quorvel::ui::fonts::code());
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(false);
    Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).horizontalAdvance(QLatin1Char(' ')));
    ReadOnlyClick();
}

void TForm1::buildClockPage(QWidget* page)
{
    Label1 = label(page, "Label1", QStringLiteral("PLL Timer (Fosc)"), 16, 48);
    PLLEdit = list(page, "PLLEdit", quorvel::kPllItems, 0, {77, 40, kListWidth, kEditHeight});
    Label2 = label(page, "Label2", QStringLiteral("CPU Clock"), 16, 80);
    FoscEdit = list(page, "FoscEdit", quorvel::kCpuClockItems, 3, {77, 72, kListWidth, kEditHeight});
    CheckBox1 = button<QCheckBox>(page, "CheckBox1", QStringLiteral("自动弱振模式"), {77, 104, 150, kBoxHeight});
    CheckBox1->setChecked(true);
    CheckBox2 = button<QCheckBox>(page, "CheckBox2", QStringLiteral("睡眠时时钟仍工作"), {77, 128, 150, kBoxHeight});
    CheckBox2->setChecked(true);
    CheckBox2->setEnabled(false);
    Label1->setBuddy(PLLEdit);
    Label2->setBuddy(FoscEdit);

    Memo2 = make<QPlainTextEdit>(page, "Memo2");
    Memo2->setFont(quorvel::ui::fonts::note());
    Memo2->setReadOnly(true);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setFocusPolicy(Qt::ClickFocus);  // a note, not a stop of the tab order
    // The note stands on the page's own background: the tab page is painted
    // in a lighter shade than the window, so no fixed colour would match.
    QPalette notePalette = Memo2->palette();
    notePalette.setColor(QPalette::Base, Qt::transparent);
    Memo2->setPalette(notePalette);
    Memo2->viewport()->setAutoFillBackground(false);
    Memo2->setPlainText(QStringLiteral("注意：\n"
                                       "强振模式时，RTC振荡器始终运行在\n"
                                       "高\n"
                                       "耗能的状态下。\n"
                                       "\n"
                                       "自动弱振模式时，系统在上电复位后\n"
                                       "的\n"
                                       "前7.5s内处于强振模式。然后自动切\n"
                                       "换\n"
                                       "到弱振模式以降低功耗。\n"
                                       "\n"
                                       "CPU被唤醒后默认的时钟频率为\n"
                                       "Fosc/8,\n"
                                       "用户可以根据需要调整该值。"));
    // 241 x 177 holds the note in the Windows font; the Linux fallbacks have a
    // taller line, so the note grows downwards until every line shows (with
    // one line to spare: the text area scrolls whenever its last line is cut).
    const int lines = Memo2->document()->blockCount();
    const int textHeight = (lines + 1) * QFontMetrics(Memo2->font()).lineSpacing() +
                           2 * static_cast<int>(Memo2->document()->documentMargin()) + 2 * Memo2->frameWidth() + 2;
    Memo2->setGeometry(8, 184, 241, std::max(177, textHeight));
}

void TForm1::buildTimebasePage(QWidget* page)
{
    auto* picture = make<QLabel>(page, "Image1");
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/timebase.png")));
    picture->setGeometry(24, 8, 210, 430);

    // Two caption-less groups, each a narrow column of radio marks standing
    // on the arrows of the selector frequencies in the picture.
    struct Column {
        QGroupBox** group;
        const char* groupName;
        int top;
        QRadioButton** buttons;
        const char* names[4];
        int tops[4];
        int hertz[4];
    };
    const Column columns[] = {
        {&GroupBox1, "GroupBox1", 24, tmb2Buttons,
         {"RadioButton7", "RadioButton8", "RadioButton9", "RadioButton10"}, {12, 49, 86, 125}, {1024, 512, 256, 128}},
        {&GroupBox6, "GroupBox6", 184, tmb1Buttons,
         {"RadioButton11", "RadioButton12", "RadioButton13", "RadioButton14"}, {15, 52, 88, 127}, {64, 32, 16, 8}},
    };
    for (const Column& c : columns) {
        auto* group = make<QGroupBox>(page, c.groupName);
        group->setTitle(QString());
        group->setGeometry(122, c.top, 17, 153);
        *c.group = group;
        for (int i = 0; i < 4; ++i) {
            auto* radio = button<QRadioButton>(group, c.names[i], QString(), {0, c.tops[i], 113, kBoxHeight});
            radio->setAccessibleName(QStringLiteral("%1Hz").arg(c.hertz[i]));
            c.buttons[i] = radio;
        }
        c.buttons[3]->setChecked(true);
    }
}

void TForm1::buildTimerPage(QWidget* page)
{
    GroupBox2 = make<QGroupBox>(page, "GroupBox2", QStringLiteral("选择定时器"));
    GroupBox2->setGeometry(25, 8, 77, 66);
    RadioButton1 = button<QRadioButton>(GroupBox2, "RadioButton1", QStringLiteral("T0"), {23, 20, 50, kBoxHeight});
    RadioButton2 = button<QRadioButton>(GroupBox2, "RadioButton2", QStringLiteral("T1"), {23, 42, 50, kBoxHeight});
    RadioButton1->setChecked(true);

    Label7 = label(page, "Label7", QStringLiteral("PLL Timer (Fosc)"), 129, 16);
    PLLEdit2 = list(page, "PLLEdit2", quorvel::kPllItems, 0, {129, 36, 103, kEditHeight});

    std::vector<std::string_view> t0;
    for (const quorvel::TimerSource& source : quorvel::TimerSources(quorvel::TimerId::T0))
        t0.push_back(source.caption);
    Label3 = label(page, "Label3", QStringLiteral("选择时钟源"), 4, 92, 73);
    TimerEdit = list(page, "TimerEdit", t0, quorvel::StopSourceIndex(quorvel::TimerId::T0),
                     {77, 88, kListWidth, kEditHeight});

    Label4 = label(page, "Label4", QStringLiteral("需要的频率"), 4, 124, 73);
    Edit1 = edit(page, "Edit1", {77, 120, kListWidth, kEditHeight});
    Button5 = button<QPushButton>(page, "Button5", QStringLiteral("初值计算"), {4, 150, 57, 25});
    Edit2 = edit(page, "Edit2", {77, 152, 170, kEditHeight});
    Edit2->setReadOnly(true);
    Label5 = label(page, "Label5", QStringLiteral("实际频率"), 4, 188, 57);
    Edit3 = edit(page, "Edit3", {77, 184, kListWidth, kEditHeight});
    Edit3->setReadOnly(true);

    GroupBox3 = make<QGroupBox>(page, "GroupBox3", QStringLiteral("PWM输出选项"));
    GroupBox3->setGeometry(8, 220, 240, 80);
    CheckBox5 = button<QCheckBox>(GroupBox3, "CheckBox5", QStringLiteral("设置占空比"), {12, 22, 120, kBoxHeight});
    Label6 = label(GroupBox3, "Label6", QStringLiteral("PWM值"), 12, 52);
    Edit4 = edit(GroupBox3, "Edit4", {60, 48, 80, kEditHeight});
    Edit4->setAttribute(Qt::WA_InputMethodEnabled, false);  // digits only, typed one by one
    Label6->setEnabled(false);
    Edit4->setEnabled(false);

    Label7->setBuddy(PLLEdit2);
    Label3->setBuddy(TimerEdit);
    Label4->setBuddy(Edit1);
    Label5->setBuddy(Edit3);
    Label6->setBuddy(Edit4);
    for (QObject* filtered : {static_cast<QObject*>(Edit4), static_cast<QObject*>(TimerEdit),
                              static_cast<QObject*>(PLLEdit2)})
        filtered->installEventFilter(this);
    refuseReload();
}

void TForm1::buildAdcPage(QWidget* page)
{
    QFont heading = font();
    heading.setBold(true);
    auto* label12 = label(page, "Label12", QStringLiteral("ADC"), 8, 8);
    label12->setFont(heading);
    label12->adjustSize();

    auto* group4 = make<QGroupBox>(page, "GroupBox4", QStringLiteral("参考电压设置"));
    group4->setGeometry(8, 26, 240, 84);
    CheckBox6 = button<QCheckBox>(group4, "CheckBox6", QStringLiteral("2V参考电压输出允许"), {8, 20, 220, kBoxHeight});
    RadioButton3 = button<QRadioButton>(group4, "RadioButton3", QStringLiteral("使用VDD做参考电压"), {8, 40, 220, kBoxHeight});
    RadioButton4 = button<QRadioButton>(group4, "RadioButton4", QStringLiteral("使用外部VREF做参考电压"), {8, 60, 220, kBoxHeight});
    RadioButton4->setChecked(true);

    CheckBox8 = button<QCheckBox>(page, "CheckBox8", QStringLiteral("Mic模式使能"), {8, 118, 200, kBoxHeight});
    CheckBox7 = button<QCheckBox>(page, "CheckBox7", QStringLiteral("自动增益控制允许"), {8, 138, 200, kBoxHeight});

    const QFont listFont = quorvel::ui::fonts::adcList();
    auto* label8 = label(page, "Label8", QStringLiteral("选择ADC通道"), 8, 166, 80);
    ADCHEdit = list(page, "ADCHEdit", quorvel::kAdcChannelItems, 0, {88, 162, 105, kEditHeight});
    auto* label9 = label(page, "Label9", QStringLiteral("ADC触发方式"), 8, 194, 80);
    ADTrEdit = list(page, "ADTrEdit", quorvel::kLatchItems, 0, {88, 190, 105, kEditHeight});

    Panel1 = make<QFrame>(page, "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, 222, Page->width(), 9);

    auto* label13 = label(page, "Label13", QStringLiteral("DAC"), 8, 238);
    label13->setFont(heading);
    label13->adjustSize();
    auto* group5 = make<QGroupBox>(page, "GroupBox5", QStringLiteral("DAC最大电流"));
    group5->setGeometry(8, 256, 240, 62);
    RadioButton5 = button<QRadioButton>(group5, "RadioButton5", QStringLiteral("2mA@VDD = 3V"), {8, 20, 200, kBoxHeight});
    RadioButton6 = button<QRadioButton>(group5, "RadioButton6", QStringLiteral("3mA@VDD = 3V"), {8, 40, 200, kBoxHeight});
    RadioButton5->setChecked(true);

    auto* label10 = label(page, "Label10", QStringLiteral("DA0锁存方式"), 8, 330, 80);
    DA0Edit = list(page, "DA0Edit", quorvel::kLatchItems, 0, {88, 326, 105, kEditHeight});
    auto* label11 = label(page, "Label11", QStringLiteral("DA1锁存方式"), 8, 358, 80);
    DA1Edit = list(page, "DA1Edit", quorvel::kLatchItems, 0, {88, 354, 105, kEditHeight});

    for (QComboBox* box : {ADCHEdit, ADTrEdit, DA0Edit, DA1Edit})
        box->setFont(listFont);
    label8->setBuddy(ADCHEdit);
    label9->setBuddy(ADTrEdit);
    label10->setBuddy(DA0Edit);
    label11->setBuddy(DA1Edit);

    CheckBox8->setChecked(true);
    CheckBox8Click();
}

void TForm1::buildInterruptPage(QWidget* page)
{
    int top = 8;
    for (const quorvel::InterruptSource& source : quorvel::kInterruptSources) {
        const QByteArray name = "IntBox" + QByteArray::number(source.bit);
        const int width = source.bit == 15 ? 121 : source.bit == 14 ? 113 : 97;
        intBoxes[source.bit] = button<QCheckBox>(page, name.constData(), q(source.caption), {24, top, width, kBoxHeight});
        top += 24;
    }
}

void TForm1::connectHandlers()
{
    connect(ButtonHeader, &QPushButton::clicked, this, &TForm1::ButtonHeaderClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ReadOnly, &QCheckBox::toggled, this, &TForm1::ReadOnlyClick);

    // activated: only the user's picks, not selections made by the program.
    connect(FoscEdit, &QComboBox::activated, this, &TForm1::FoscEditClick);
    connect(PLLEdit, &QComboBox::activated, this, &TForm1::PLLEditClick);
    connect(PLLEdit2, &QComboBox::activated, this, &TForm1::PLLEdit2Click);
    connect(TimerEdit, &QComboBox::activated, this, &TForm1::TimerEditClick);
    connect(TimerEdit, &QComboBox::currentIndexChanged, this, &TForm1::TimerEditChange);

    // toggled(true) fires once per real change of the checked timer.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Click();
    });
    connect(CheckBox5, &QCheckBox::toggled, this, &TForm1::CheckBox5Click);
    connect(CheckBox8, &QCheckBox::toggled, this, &TForm1::CheckBox8Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (Button5->isEnabled())
            Button5Click();
    });
}

// ---- settings records ------------------------------------------------------

quorvel::ClockSettings TForm1::clockSettings() const
{
    quorvel::ClockSettings c;
    c.pllIndex = PLLEdit->currentIndex();
    c.cpuClockIndex = FoscEdit->currentIndex();
    c.autoWeakOscillation = CheckBox1->isChecked();
    c.clockRunsInSleep = CheckBox2->isChecked();
    c.sleepOptionOffered = CheckBox2->isEnabledTo(this);
    c.pllText = s(PLLEdit->currentText());
    c.cpuClockText = s(FoscEdit->currentText());
    return c;
}

quorvel::TimebaseSettings TForm1::timebaseSettings() const
{
    // RadioButton7 / RadioButton11 (the top marks) are choice 3, the bottom ones 0.
    const auto choice = [](QRadioButton* const (&buttons)[4]) {
        for (int i = 0; i < 4; ++i) {
            if (buttons[i]->isChecked())
                return 3 - i;
        }
        return 0;
    };
    quorvel::TimebaseSettings t;
    t.tmb2Choice = choice(tmb2Buttons);
    t.tmb1Choice = choice(tmb1Buttons);
    return t;
}

quorvel::TimerSettings TForm1::timerSettings() const
{
    quorvel::TimerSettings t;
    t.timer = selectedTimer();
    t.sourceIndex = TimerEdit->currentIndex();
    t.sourceText = s(TimerEdit->currentText());
    t.wantedFrequency = s(Edit1->text());
    t.reloadText = s(Edit2->text());
    t.reloadOffered = Edit2->isEnabledTo(this);
    t.pwmWanted = CheckBox5->isChecked();
    t.pwmText = s(Edit4->text());
    return t;
}

quorvel::AdcSettings TForm1::adcSettings() const
{
    quorvel::AdcSettings a;
    a.referenceOutput = CheckBox6->isChecked();
    a.vddReference = RadioButton3->isChecked();
    a.micMode = CheckBox8->isChecked();
    a.autoGain = CheckBox7->isChecked();
    a.channelIndex = ADCHEdit->currentIndex();
    a.channelText = s(ADCHEdit->currentText());
    a.triggerIndex = ADTrEdit->currentIndex();
    a.triggerText = s(ADTrEdit->currentText());
    a.current2mA = RadioButton5->isChecked();
    a.da0Index = DA0Edit->currentIndex();
    a.da0Text = s(DA0Edit->currentText());
    a.da1Index = DA1Edit->currentIndex();
    a.da1Text = s(DA1Edit->currentText());
    return a;
}

quorvel::InterruptSettings TForm1::interruptSettings() const
{
    quorvel::InterruptSettings i;
    for (std::size_t n = 0; n < i.enabled.size(); ++n)
        i.enabled[n] = intBoxes[n]->isChecked();
    return i;
}

bool TForm1::showComments() const { return EN_zhushi->isChecked(); }

quorvel::TimerId TForm1::selectedTimer() const
{
    return RadioButton1->isChecked() ? quorvel::TimerId::T0 : quorvel::TimerId::T1;
}

// ---- toolbar ---------------------------------------------------------------

namespace {

// Shows a modeless window, or brings it back to the front, minimized or not.
void bringBack(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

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
    const WindowPages pages(*this);
    quorvel::ui::MemoCodeArea area(*Memo1);
    const std::optional<quorvel::Error> error = quorvel::GenerateForPage(Page->currentIndex(), pages, area);
    if (!error)
        return;
    if (error->kind == quorvel::ErrorKind::PwmRange)
        MessageBox::show({this, QMessageBox::Critical, q(quorvel::messages::kPwmRangeCaption), q(error->message)});
    else
        MessageBox::show({this, QMessageBox::Critical, applicationTitle(), q(error->message)});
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

// ---- clock page ------------------------------------------------------------

void TForm1::FoscEditClick()
{
    CheckBox2->setEnabled(FoscEdit->currentIndex() == quorvel::kCpuClockSleepIndex);
    CheckBox2->setChecked(true);
}

void TForm1::PLLEditClick()
{
    const QSignalBlocker blocker(PLLEdit2);
    PLLEdit2->setCurrentIndex(PLLEdit->currentIndex());
}

void TForm1::PLLEdit2Click()
{
    const QSignalBlocker blocker(PLLEdit);
    PLLEdit->setCurrentIndex(PLLEdit2->currentIndex());
}

// ---- timer page ------------------------------------------------------------

void TForm1::refuseReload()
{
    Edit2->setText(q(quorvel::messages::kNotComputable));
    setReloadFieldsEnabled(false);
}

void TForm1::setReloadFieldsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Button5})
        w->setEnabled(enabled);
}

void TForm1::RadioButton1Click()
{
    // The T1 list becomes the T0 list again: the T0-only sources go back to
    // their places, the others keep theirs.
    const auto t0 = quorvel::TimerSources(quorvel::TimerId::T0);
    if (TimerEdit->count() == static_cast<int>(quorvel::TimerSources(quorvel::TimerId::T1).size())) {
        for (int index : {5, 6, 7, 8, 9, 10, 12})
            TimerEdit->insertItem(index, q(t0[static_cast<std::size_t>(index)].caption));
    }
    TimerEdit->setCurrentIndex(quorvel::StopSourceIndex(quorvel::TimerId::T0));
    refuseReload();
}

void TForm1::RadioButton2Click()
{
    // "2048Hz" to "2Hz" stand at 5..10; after them EXT0 stands at 6.
    if (TimerEdit->count() == static_cast<int>(quorvel::TimerSources(quorvel::TimerId::T0).size())) {
        for (int i = 0; i < 6; ++i)
            TimerEdit->removeItem(5);
        TimerEdit->removeItem(6);
    }
    TimerEdit->setCurrentIndex(quorvel::StopSourceIndex(quorvel::TimerId::T1));
    refuseReload();
}

void TForm1::TimerEditClick()
{
    const auto sources = quorvel::TimerSources(selectedTimer());
    const int index = TimerEdit->currentIndex();
    if (index < 0 || index >= static_cast<int>(sources.size()) ||
        !sources[static_cast<std::size_t>(index)].Computable()) {
        refuseReload();
        return;
    }
    Edit2->clear();
    setReloadFieldsEnabled(true);
}

void TForm1::TimerEditChange()
{
    // A list that refuses typing always shows the caption of its selected
    // item; what is left to keep is that one item is selected.
    if (TimerEdit->currentIndex() < 0 && TimerEdit->count() > 0)
        TimerEdit->setCurrentIndex(TimerEdit->count() - 1);  // STOP, last in both lists
}

void TForm1::CheckBox5Click()
{
    Label6->setEnabled(CheckBox5->isChecked());
    Edit4->setEnabled(CheckBox5->isChecked());
}

void TForm1::Button5Click()
{
    const auto sources = quorvel::TimerSources(selectedTimer());
    const int index = TimerEdit->currentIndex();
    if (index < 0 || index >= static_cast<int>(sources.size()))
        return;
    const auto result = quorvel::CalculateReload(sources[static_cast<std::size_t>(index)], PLLEdit2->currentIndex(),
                                                 quorvel::StoredTimebaseCtrl(), s(Edit1->text()),
                                                 decimalSeparator());
    if (const auto* reload = std::get_if<quorvel::Reload>(&result)) {
        Edit2->setEnabled(true);
        Edit2->setText(q(quorvel::FormatRegisterValue(reload->value)));
        Edit3->setText(QString::number(reload->actualFrequency));
        return;
    }
    const quorvel::Error& error = std::get<quorvel::Error>(result);
    if (error.kind == quorvel::ErrorKind::TooLow) {
        Edit2->setEnabled(false);
        Edit2->setText(q(quorvel::messages::kReloadError));
        // No icon, no owner: centred on the screen, titled with the program's title.
        MessageBox::show({nullptr, QMessageBox::NoIcon, applicationTitle(), q(error.message)});
        return;
    }
    MessageBox::show({this, QMessageBox::Critical, applicationTitle(), q(error.message)});
}

// ---- ADC page --------------------------------------------------------------

void TForm1::CheckBox8Click() { CheckBox7->setEnabled(CheckBox8->isChecked()); }

// ---- keys and mouse --------------------------------------------------------

namespace {
// A character the user typed (not a control character, not a shortcut).
bool typedCharacters(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}
}  // namespace

bool TForm1::Edit4KeyPress(const QKeyEvent& key) const
{
    if (!typedCharacters(key))
        return false;  // backspace, Delete, arrows, Ctrl+V
    const QString text = key.text();
    return !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool TForm1::TimerEditKeyPress(const QKeyEvent& key) const { return typedCharacters(key); }

bool TForm1::PLLEdit2KeyPress(const QKeyEvent& key) const { return typedCharacters(key); }

void TForm1::BannerMouseMove(QObject* over)
{
    if (over == BannerImage1) {
        BannerImage1->move(257, 9);
    } else if (over == BannerImage2) {
        BannerImage2->move(257, 49);
    } else {
        BannerImage1->move(256, 8);
        BannerImage2->move(256, 48);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (watched == Edit4)
            return Edit4KeyPress(key);
        if (watched == TimerEdit)
            return TimerEditKeyPress(key);
        if (watched == PLLEdit2)
            return PLLEdit2KeyPress(key);
        break;
    }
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
            quorvel::links::open(banner == BannerImage1 ? quorvel::links::forum1() : quorvel::links::forum2());
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- window ----------------------------------------------------------------

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize()
{
    int w = width();
    int h = height();
    if (w < quorvel::ui::kMinimumWindowWidth || h < quorvel::ui::kMinimumWindowHeight) {
        // The minimum size keeps the window manager from getting here; a
        // size forced on the window anyway is corrected, refusing input meanwhile.
        if (!m_inputRefused)
            m_focusBeforeRefusal = focusWidget();
        m_inputRefused = true;
        setEnabled(false);
        w = std::max(w, quorvel::ui::kMinimumWindowWidth);
        h = std::max(h, quorvel::ui::kMinimumWindowHeight);
        resize(w, h);
    }
    if (m_inputRefused && w >= quorvel::ui::kMinimumWindowWidth) {
        m_inputRefused = false;
        setEnabled(true);
        // Disabled, the focused control lost the focus; the user goes on typing there.
        if (m_focusBeforeRefusal && m_focusBeforeRefusal->isEnabled())
            m_focusBeforeRefusal->setFocus(Qt::OtherFocusReason);
        m_focusBeforeRefusal = nullptr;
    }

    const quorvel::ui::MainLayout l = quorvel::ui::ComputeMainLayout(w);
    Page->setGeometry(0, 0, l.notebookWidth, h);
    Bevel1->setGeometry(l.notebookWidth, 0, 8, h);
    const int panelWidth = w - l.notebookWidth - 8;
    Panel2->setGeometry(l.notebookWidth + 8, 0, panelWidth, h);
    Panel3->setGeometry(0, 0, panelWidth, kToolbarHeight);
    Memo1->setGeometry(0, kToolbarHeight, panelWidth, h - kToolbarHeight);

    for (QWidget* c :
         std::initializer_list<QWidget*>{PLLEdit, FoscEdit, TimerEdit, Edit1, Edit2, Edit3, CheckBox1, CheckBox2})
        moveLeft(c, l.listLeft);
    GroupBox2->setGeometry(l.groupLeft, GroupBox2->y(), l.groupWidth, GroupBox2->height());
    moveLeft(RadioButton1, l.radioLeft);
    moveLeft(RadioButton2, l.radioLeft);
    moveLeft(Label7, l.pll2Left);
    PLLEdit2->setGeometry(l.pll2Left, PLLEdit2->y(), l.pll2Width, PLLEdit2->height());
    Panel1->resize(l.notebookWidth, Panel1->height());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    FormClose();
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
