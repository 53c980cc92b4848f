#include "ui/pages/timebase_page.h"

#include <array>
#include <cstddef>

#include <QGroupBox>
#include <QRadioButton>

#include "ui/pages/page_controls.h"
#include "ui/widgets/timebase_picture.h"

namespace quorvel::ui {

TimebasePage::TimebasePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(ToQString(kPages[static_cast<std::size_t>(PageId::Timebase)].objectName));

    auto* picture = new TimebasePicture(this);
    picture->move(24, 8);

    // Two caption-less groups, each a narrow column of radio marks centred
    // on the arrows of the selector frequencies in the picture, the highest
    // frequency (the last choice) on top.
    struct Column {
        const Setting& setting;
        int top;
        const std::array<int, 4>& rows;  // the arrows' rows in the picture, top to bottom
    };
    const Column columns[] = {
        {timebase::kTmb2, 24, TimebasePicture::kTmb2Rows},
        {timebase::kTmb1, 184, TimebasePicture::kTmb1Rows},
    };
    for (const Column& column : columns) {
        QGroupBox* group = MakeGroup(this, column.setting, {122, column.top, 17, 153}, false);
        for (std::size_t i = 0; i < column.rows.size(); ++i) {
            const int choice = column.setting.ChoiceCount() - 1 - static_cast<int>(i);
            const int top = picture->y() + column.rows[i] - column.top - kBoxHeight / 2;
            MakeRadioButton(m_bindings, group, column.setting, choice, {0, top, 113, kBoxHeight}, false);
        }
    }
    setSettings({});
}

TimebaseSettings TimebasePage::settings() const { return ReadRecord(m_bindings, kTimebaseFields); }

void TimebasePage::setSettings(const TimebaseSettings& settings) { ShowRecord(m_bindings, settings, kTimebaseFields); }

}  // namespace quorvel::ui
