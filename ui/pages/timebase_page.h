// Notebook page 1, "时基": the picture of the timebase block with the two
// frequency selectors TMB2 and TMB1 as columns of radio marks over it.
#pragma once

#include <QWidget>

#include "generator/settings.h"
#include "ui/pages/page_controls.h"

namespace quorvel::ui {

class TimebasePage : public QWidget {
    Q_OBJECT
public:
    explicit TimebasePage(QWidget* parent = nullptr);

    TimebaseSettings settings() const;
    void setSettings(const TimebaseSettings& settings);

private:
    Bindings m_bindings;  // beside kTimebaseFields
};

}  // namespace quorvel::ui
