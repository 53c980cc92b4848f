// Notebook page 4, "中断系统": a check box for each of the sixteen interrupt
// sources.
#pragma once

#include <array>

#include <QWidget>

#include "generator/settings.h"

class QCheckBox;

namespace quorvel::ui {

class InterruptPage : public QWidget {
    Q_OBJECT
public:
    explicit InterruptPage(QWidget* parent = nullptr);

    InterruptSettings settings() const;
    void setSettings(const InterruptSettings& settings);

private:
    std::array<QCheckBox*, 16> m_boxes{};  // m_boxes[n] is IntBoxn
};

}  // namespace quorvel::ui
