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

LabelledList MakeList(Bindings& bindings, QWidget* parent, const Setting& setting, QPoint labelAt, QRect geometry,
                      int labelWidth)
{
    QLabel* label = MakeLabel(parent, setting.labelName, ToQString(setting.caption), labelAt, labelWidth);
    auto* list = Make<QComboBox>(parent, setting.objectName);
    list->setEditable(false);
    for (const Choice& choice : setting.choices)
        list->addItem(ToQString(choice.caption));
    list->setCurrentIndex(setting.defaultChoice);
    list->setGeometry(geometry);
    label->setBuddy(list);
    bindings.add({&setting, list});
    return {label, list};
}

QCheckBox* MakeCheckBox(Bindings& bindings, QWidget* parent, const Setting& setting, QRect geometry)
{
    auto* box = Make<QCheckBox>(parent, setting.objectName, ToQString(setting.caption));
    box->setGeometry(geometry);
    box->setChecked(setting.defaultChoice == 1);
    bindings.add({&setting, box});
    return box;
}

QGroupBox* MakeGroup(QWidget* parent, const Setting& setting, QRect geometry, bool titled)
{
    auto* group = Make<QGroupBox>(parent, setting.objectName, titled ? ToQString(setting.caption) : QString());
    group->setGeometry(geometry);
    return group;
}

QRadioButton* MakeRadioButton(Bindings& bindings, QWidget* group, const Setting& setting, int choice, QRect geometry,
                              bool captioned)
{
    const Choice& c = ChoiceAt(setting, choice);
    auto* button = Make<QRadioButton>(group, c.objectName, captioned ? ToQString(c.caption) : QString());
    if (!captioned)
        button->setAccessibleName(ToQString(setting.caption) + QLatin1Char(' ') + ToQString(c.caption));
    button->setGeometry(geometry);
    // Tab stops at a group's checked button alone, and the arrow keys move
    // from it to the others, checking each: a Tab into the group cannot
    // land on an unchecked button where Space would change the choice.
    const auto tabStopWhenChecked = [button](bool checked) {
        button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(button, &QAbstractButton::toggled, button, guarded(tabStopWhenChecked));
    button->setChecked(choice == setting.defaultChoice);
    tabStopWhenChecked(button->isChecked());
    bindings.add({&setting, button, choice});
    return button;
}

const Binding& Bindings::control(const Setting& setting, int choice) const
{
    for (const Binding& binding : m_bindings) {
        if (binding.setting == &setting && binding.choice == choice)
            return binding;
    }
    throw std::logic_error("no control of " + std::string(setting.objectName) +
                           (choice >= 0 ? " choice " + std::to_string(choice) : std::string()));
}

int Bindings::shown(const Setting& setting) const
{
    switch (setting.kind) {
    case ControlKind::List:
        return static_cast<QComboBox*>(control(setting).control)->currentIndex();
    case ControlKind::CheckBox:
        return static_cast<QCheckBox*>(control(setting).control)->isChecked() ? 1 : 0;
    case ControlKind::RadioGroup:
        for (int c = 0; c < setting.ChoiceCount(); ++c) {
            if (static_cast<QRadioButton*>(control(setting, c).control)->isChecked())
                return c;
        }
        break;
    }
    throw std::logic_error("no choice shown for " + std::string(setting.objectName));
}

void Bindings::show(const Setting& setting, int choice) const
{
    ChoiceAt(setting, choice);
    switch (setting.kind) {
    case ControlKind::List:
        static_cast<QComboBox*>(control(setting).control)->setCurrentIndex(choice);
        return;
    case ControlKind::CheckBox:
        static_cast<QCheckBox*>(control(setting).control)->setChecked(choice == 1);
        return;
    case ControlKind::RadioGroup:
        static_cast<QRadioButton*>(control(setting, choice).control)->setChecked(true);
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
