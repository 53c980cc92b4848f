#include "ui/pages/timebase_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

#include "ui/pages/page_controls.h"

namespace quorvel::ui {

TimebasePage::TimebasePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(ToQString(kPages[static_cast<std::size_t>(PageId::Timebase)].objectName));

    auto* picture = Make<QLabel>(this, "Image1");
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/timebase.png")));
    picture->setGeometry(24, 8, 210, 430);

    // Two caption-less groups, each a narrow column of radio marks standing
    // on the arrows of the selector frequencies in the picture, the highest
    // frequency (the last choice) on top.
    struct Column {
        const Setting& setting;
        int top;
        int buttonTops[4];  // top to bottom
    };
    const Column columns[] = {
        {timebase::kTmb2, 24, {12, 49, 86, 125}},
        {timebase::kTmb1, 184, {15, 52, 88, 127}},
    };
    for (const Column& column : columns) {
        QGroupBox* group = MakeGroup(this, column.setting, {122, column.top, 17, 153}, false);
        for (int i = 0; i < 4; ++i) {
            const int choice = column.setting.ChoiceCount() - 1 - i;
            MakeRadioButton(group, column.setting, choice, {0, column.buttonTops[i], 113, kBoxHeight}, false);
        }
    }
    setSettings({});
}

TimebaseSettings TimebasePage::settings() const { return ReadRecord(*this, kTimebaseFields); }

void TimebasePage::setSettings(const TimebaseSettings& settings) { ShowRecord(*this, settings, kTimebaseFields); }

}  // namespace quorvel::ui
