#include "ui/pages/adc_page.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/main_layout.h"
#include "ui/pages/page_controls.h"

namespace quorvel::ui {
namespace {

constexpr int kListLeft = 88;
constexpr int kListWidth = 105;
constexpr int kLabelWidth = 80;

QLabel* Heading(QWidget* page, std::string_view name, const QString& text, QPoint at)
{
    QLabel* label = MakeLabel(page, name, text, at);
    QFont bold = fonts::window();  // the window's face, not the page's
    bold.setBold(true);
    label->setFont(bold);  // before the label is first shown, so it is sized in it
    return label;
}

}  // namespace

AdcPage::AdcPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(ToQString(kPages[static_cast<std::size_t>(PageId::Adc)].objectName));
    const auto list = [this](const Setting& setting, int top) {
        m_lists << MakeList(m_bindings, this, setting, {8, top + 4}, {kListLeft, top, kListWidth, kEditHeight}, kLabelWidth).list;
    };

    Heading(this, "Label12", QStringLiteral("ADC"), {8, 8});
    QGroupBox* group4 = MakeGroup(this, adc::kReference, {8, 26, 240, 84});
    MakeCheckBox(m_bindings, group4, adc::kReferenceOutput, {8, 20, 220, kBoxHeight});
    MakeRadioButton(m_bindings, group4, adc::kReference, 0, {8, 40, 220, kBoxHeight});
    MakeRadioButton(m_bindings, group4, adc::kReference, 1, {8, 60, 220, kBoxHeight});

    CheckBox8 = MakeCheckBox(m_bindings, this, adc::kMic, {8, 118, 200, kBoxHeight});
    CheckBox7 = MakeCheckBox(m_bindings, this, adc::kAutoGain, {8, 138, 200, kBoxHeight});
    list(adc::kChannel, 162);
    list(adc::kTrigger, 190);

    Panel1 = Make<QFrame>(this, "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, 222, 281, 9);

    Heading(this, "Label13", QStringLiteral("DAC"), {8, 238});
    QGroupBox* group5 = MakeGroup(this, adc::kCurrent, {8, 256, 240, 62});
    MakeRadioButton(m_bindings, group5, adc::kCurrent, 0, {8, 20, 200, kBoxHeight});
    MakeRadioButton(m_bindings, group5, adc::kCurrent, 1, {8, 40, 200, kBoxHeight});
    list(adc::kDa0, 326);
    list(adc::kDa1, 354);

    connect(CheckBox8, &QCheckBox::toggled, this, quorvel::ui::guarded(this, &AdcPage::CheckBox8Click));
    setSettings({});
}

AdcSettings AdcPage::settings() const { return ReadRecord(m_bindings, kAdcFields); }

void AdcPage::setSettings(const AdcSettings& settings)
{
    ShowRecord(m_bindings, settings, kAdcFields);
    CheckBox8Click();
}

void AdcPage::layOut(const MainLayout& layout) { Panel1->resize(layout.notebookWidth, Panel1->height()); }

bool AdcPage::event(QEvent* event)
{
    if (event->type() == QEvent::Show && !m_lists.isEmpty()) {
        runGuarded([this] {
            const QFont font = fonts::adcList();
            for (QComboBox* list : std::exchange(m_lists, {}))
                list->setFont(font);
        });
    }
    return QWidget::event(event);
}

void AdcPage::CheckBox8Click() { CheckBox7->setEnabled(CheckBox8->isChecked()); }

}  // namespace quorvel::ui
