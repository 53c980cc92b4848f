// The notebook pages' controls, made from the page model and read and set as
// the model's choices: a list's item index, a check box's state (choice 1 is
// checked), the checked radio button of a group.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include <QRect>
#include <QString>
#include <QWidget>

#include "generator/page_model.h"
#include "generator/settings.h"
#include "ui/qt_text.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvel::ui {

// Height of one-line edits and lists, and of check boxes and radio buttons.
inline constexpr int kEditHeight = 21;
inline constexpr int kBoxHeight = 17;

template <typename W, typename... Args>
W* Make(QWidget* parent, std::string_view name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(ToQString(name));
    return w;
}

// A label sized to its text when it is first shown (an empty one at once);
// `width` > 0 sets its width instead, at once.
QLabel* MakeLabel(QWidget* parent, std::string_view name, const QString& text, QPoint at, int width = 0);
QLineEdit* MakeEdit(QWidget* parent, std::string_view name, QRect geometry);
// A push button that Return and Enter press while it has the focus, as Space
// does (Qt does that by itself only in dialogs).
QPushButton* MakeButton(QWidget* parent, std::string_view name, const QString& text, QRect geometry);

// A control of a setting of the model, as the page made it: the list or the
// check box, or one radio button of the group (then `choice` is its choice).
struct Binding {
    const Setting* setting;
    QWidget* control;
    int choice = -1;
};

// A page's controls of the model's settings, bound as the Make functions
// make them: the page keeps them beside its Field table, and reading or
// showing a choice goes straight to the control.
class Bindings {
public:
    void add(Binding binding) { m_bindings.push_back(binding); }

    // The choice the control of `setting` shows. Throws std::logic_error for
    // a setting the page made no control of.
    int shown(const Setting& setting) const;
    // Throws std::out_of_range for a choice the setting does not have;
    // signals of the controls go out as when the program selects.
    void show(const Setting& setting, int choice) const;

private:
    const Binding& control(const Setting& setting, int choice = -1) const;
    std::vector<Binding> m_bindings;
};

// A list setting: its label (the setting's caption) at `labelAt`, and the list,
// which refuses typing: the user can only pick one of its items.
struct LabelledList {
    QLabel* label;
    QComboBox* list;
};
LabelledList MakeList(Bindings& bindings, QWidget* parent, const Setting& setting, QPoint labelAt, QRect geometry,
                      int labelWidth = 0);
QCheckBox* MakeCheckBox(Bindings& bindings, QWidget* parent, const Setting& setting, QRect geometry);
// The group of a radio-group setting, titled with its caption or untitled.
QGroupBox* MakeGroup(QWidget* parent, const Setting& setting, QRect geometry, bool titled = true);
// The radio button of `choice`, named by the choice, captioned by it or not;
// one without a caption is announced to screen readers as the setting's
// caption and the choice's ("TMB2 1024Hz").
QRadioButton* MakeRadioButton(Bindings& bindings, QWidget* group, const Setting& setting, int choice, QRect geometry,
                              bool captioned = true);

// Throws std::out_of_range for a choice `setting` does not have.
const Choice& ChoiceAt(const Setting& setting, int choice);

template <class Record, std::size_t N>
Record ReadRecord(const Bindings& bindings, const std::array<Field<Record>, N>& fields)
{
    Record record;
    for (const Field<Record>& field : fields)
        field.Set(record, bindings.shown(*field.setting));
    return record;
}

// A record with a choice the model does not have changes nothing.
template <class Record, std::size_t N>
void ShowRecord(const Bindings& bindings, const Record& record, const std::array<Field<Record>, N>& fields)
{
    for (const Field<Record>& field : fields)
        ChoiceAt(*field.setting, field.Get(record));
    for (const Field<Record>& field : fields)
        bindings.show(*field.setting, field.Get(record));
}

// A printable character the user typed: not a control key, not a shortcut.
bool IsTypedCharacter(const QKeyEvent& key);

}  // namespace quorvel::ui
