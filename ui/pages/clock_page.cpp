#include "ui/pages/clock_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>

#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/main_layout.h"
#include "ui/pages/page_controls.h"

namespace quorvel::ui {
namespace {

constexpr int kListWidth = 130;

}  // namespace

ClockPage::ClockPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(ToQString(kPages[static_cast<std::size_t>(PageId::Clock)].objectName));

    PLLEdit = MakeList(m_bindings, this, clock::kPll, {16, 48}, {77, 40, kListWidth, kEditHeight}).list;
    FoscEdit = MakeList(m_bindings, this, clock::kCpuClock, {16, 80}, {77, 72, kListWidth, kEditHeight}).list;
    CheckBox1 = MakeCheckBox(m_bindings, this, clock::kAutoWeak, {77, 104, 150, kBoxHeight});
    CheckBox2 = MakeCheckBox(m_bindings, this, clock::kSleepRuns, {77, 128, 150, kBoxHeight});

    Memo2 = Make<QPlainTextEdit>(this, "Memo2");
    Memo2->setFont(fonts::note());
    Memo2->setReadOnly(true);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setFocusPolicy(Qt::ClickFocus);  // a note, not a stop of the tab order
    Memo2->setAccessibleName(QStringLiteral("注意"));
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

    // activated: only the user's picks, not selections made by the program.
    connect(FoscEdit, &QComboBox::activated, this, quorvel::ui::guarded(this, &ClockPage::FoscEditClick));
    connect(PLLEdit, &QComboBox::activated, this, &ClockPage::pllPicked);

    setSettings({});
}

ClockSettings ClockPage::settings() const { return ReadRecord(m_bindings, kClockFields); }

void ClockPage::setSettings(const ClockSettings& settings)
{
    ShowRecord(m_bindings, settings, kClockFields);
    applySleepRule();
}

void ClockPage::showPll(int choice)
{
    const QSignalBlocker blocker(PLLEdit);
    m_bindings.show(clock::kPll, choice);
}

void ClockPage::layOut(const MainLayout& layout)
{
    for (QWidget* control : {static_cast<QWidget*>(PLLEdit), static_cast<QWidget*>(FoscEdit),
                             static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2)})
        control->move(layout.listLeft, control->y());
}

void ClockPage::FoscEditClick()
{
    applySleepRule();
    CheckBox2->setChecked(true);
}

void ClockPage::applySleepRule() { CheckBox2->setEnabled(settings().SleepOptionOffered()); }

}  // namespace quorvel::ui
