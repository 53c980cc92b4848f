// Notebook page 3, "ADC": the ADC's reference, microphone mode, gain, channel
// and trigger, and the DAC's current and latch modes.
#pragma once

#include <QList>
#include <QWidget>

#include "generator/settings.h"
#include "ui/pages/page_controls.h"

class QCheckBox;
class QComboBox;
class QFrame;

namespace quorvel::ui {

struct MainLayout;

class AdcPage : public QWidget {
    Q_OBJECT
public:
    explicit AdcPage(QWidget* parent = nullptr);

    AdcSettings settings() const;
    // Shows `settings`; CheckBox7 is enabled exactly while CheckBox8 is checked.
    void setSettings(const AdcSettings& settings);

    void layOut(const MainLayout& layout);

    // CheckBox7 (automatic gain) is offered only in microphone mode; its
    // state stays, and counts, while it is not.
    void CheckBox8Click();

protected:
    bool event(QEvent* event) override;

private:
    // A list's new font lays out the items of its popup at once; the four
    // lists take theirs when the page is first shown.
    QList<QComboBox*> m_lists;
    Bindings m_bindings;  // beside kAdcFields
    QCheckBox* CheckBox8;
    QCheckBox* CheckBox7;
    QFrame* Panel1;
};

}  // namespace quorvel::ui
