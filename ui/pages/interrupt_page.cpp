#include "ui/pages/interrupt_page.h"

#include <string>

#include <QCheckBox>

#include "ui/pages/page_controls.h"

namespace quorvel::ui {

InterruptPage::InterruptPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(ToQString(kPages[static_cast<std::size_t>(PageId::Interrupt)].objectName));

    // One column from the top, 24 pixels apart; the two longest captions get wider boxes.
    int top = 8;
    for (const interrupt::Source& source : interrupt::kSources) {
        const int width = source.bit == 15 ? 121 : source.bit == 14 ? 113 : 97;
        const std::string name = "IntBox" + std::to_string(source.bit);
        QCheckBox* box = Make<QCheckBox>(this, name, ToQString(source.caption));
        box->setGeometry(24, top, width, kBoxHeight);
        m_boxes[static_cast<std::size_t>(source.bit)] = box;
        top += 24;
    }
    setSettings({});
}

InterruptSettings InterruptPage::settings() const
{
    InterruptSettings s;
    for (std::size_t bit = 0; bit < m_boxes.size(); ++bit)
        s.enabled[bit] = m_boxes[bit]->isChecked();
    return s;
}

void InterruptPage::setSettings(const InterruptSettings& settings)
{
    for (std::size_t bit = 0; bit < m_boxes.size(); ++bit)
        m_boxes[bit]->setChecked(settings.enabled[bit]);
}

}  // namespace quorvel::ui
