#include "ui/pages/page_controls.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/guard.h"

namespace quorvel::ui {
namespace {

template <typename W>
W* Control(const QWidget& page, std::string_view name)
{
    W* control = page.findChild<W*>(ToQString(name));
    if (!control)
        throw std::logic_error("no control " + std::string(name) + " on " + page.objectName().toStdString());
    return control;
}

// A label that takes its size from its text when it is first shown, in the
// font it has by then. Measuring Chinese text loads and hints every glyph of
// it, so the labels of a page the user has not opened yet cost nothing. An
// empty label is sized at once: that is cheap, and its height must not depend
// on what it came to say before its page was first opened.
class FittedLabel final : public QLabel {
public:
    FittedLabel(const QString& text, int width, QWidget* parent) : QLabel(text, parent), m_width(width)
    {
        if (text.isEmpty())
            fit();
        else if (width > 0)
            resize(width, height());
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_fitted)
            runGuarded([this] { fit(); });
        return QLabel::event(event);
    }

private:
    void fit()
    {
        m_fitted = true;
        adjustSize();
        if (m_width > 0)
            resize(m_width, height());
    }

    int m_width;
    bool m_fitted = false;
};

}  // namespace

const Choice& ChoiceAt(const Setting& setting, int choice)
{
    if (choice < 0 || choice >= setting.ChoiceCount())
        throw std::out_of_range(std::string(setting.objectName) + " has no choice " + std::to_string(choice));
    return setting.choices[static_cast<std::size_t>(choice)];
}

QLabel* MakeLabel(QWidget* parent, std::string_view name, const QString& text, QPoint at, int width)
{
    QLabel* label = Make<FittedLabel>(parent, name, text, width);
    label->move(at);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, std::string_view name, QRect geometry)
{
    auto* edit = Make<QLineEdit>(parent, name);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, std::string_view name, const QString& text, QRect geometry)
{
    auto* button = Make<QPushButton>(parent, name, text);
    button->setAutoDefault(true);
    button->setGeometry(geometry);
    return button;
}

LabelledList MakeList(QWidget* parent, const Setting& setting, QPoint labelAt, QRect geometry, int labelWidth)
{
    QLabel* label = MakeLabel(parent, setting.labelName, ToQString(setting.caption), labelAt, labelWidth);
    auto* list = Make<QComboBox>(parent, setting.objectName);
    list->setEditable(false);
    for (const Choice& choice : setting.choices)
        list->addItem(ToQString(choice.caption));
    list->setCurrentIndex(setting.defaultChoice);
    list->setGeometry(geometry);
    label->setBuddy(list);
    return {label, list};
}

QCheckBox* MakeCheckBox(QWidget* parent, const Setting& setting, QRect geometry)
{
    auto* box = Make<QCheckBox>(parent, setting.objectName, ToQString(setting.caption));
    box->setGeometry(geometry);
    box->setChecked(setting.defaultChoice == 1);
    return box;
}

QGroupBox* MakeGroup(QWidget* parent, const Setting& setting, QRect geometry, bool titled)
{
    auto* group = Make<QGroupBox>(parent, setting.objectName, titled ? ToQString(setting.caption) : QString());
    group->setGeometry(geometry);
    return group;
}

QRadioButton* MakeRadioButton(QWidget* group, const Setting& setting, int choice, QRect geometry, bool captioned)
{
    const Choice& c = ChoiceAt(setting, choice);
    auto* button = Make<QRadioButton>(group, c.objectName, captioned ? ToQString(c.caption) : QString());
    if (!captioned)
        button->setAccessibleName(ToQString(setting.caption) + QLatin1Char(' ') + ToQString(c.caption));
    button->setGeometry(geometry);
    button->setChecked(choice == setting.defaultChoice);
    return button;
}

int ShownChoice(const QWidget& page, const Setting& setting)
{
    switch (setting.kind) {
    case ControlKind::List:
        return Control<QComboBox>(page, setting.objectName)->currentIndex();
    case ControlKind::CheckBox:
        return Control<QCheckBox>(page, setting.objectName)->isChecked() ? 1 : 0;
    case ControlKind::RadioGroup:
        for (int c = 0; c < setting.ChoiceCount(); ++c) {
            if (Control<QRadioButton>(page, ChoiceAt(setting, c).objectName)->isChecked())
                return c;
        }
        break;
    }
    throw std::logic_error("no choice shown for " + std::string(setting.objectName));
}

void ShowChoice(QWidget& page, const Setting& setting, int choice)
{
    const Choice& c = ChoiceAt(setting, choice);
    switch (setting.kind) {
    case ControlKind::List:
        Control<QComboBox>(page, setting.objectName)->setCurrentIndex(choice);
        return;
    case ControlKind::CheckBox:
        Control<QCheckBox>(page, setting.objectName)->setChecked(choice == 1);
        return;
    case ControlKind::RadioGroup:
        Control<QRadioButton>(page, c.objectName)->setChecked(true);
        return;
    }
}

bool IsTypedCharacter(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isPrint(); });
}

}  // namespace quorvel::ui
