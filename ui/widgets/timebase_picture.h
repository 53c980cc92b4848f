// The picture of the timebase block on the timebase page: the 32768 Hz input,
// the timebase counter and its outputs to IRQ4 and IRQ5, the two frequency
// selectors TMB2 and TMB1 with their defaults marked, and where they lead
// (IRQ6, and from TMB1 the timer counter).
//
// Drawn at run time rather than shown as a bitmap: it is sharp at every
// device pixel ratio and it follows the palette, lines and text in the
// window-text colour on a transparent background, so it reads on dark
// palettes too.
#pragma once

#include <array>

#include <QWidget>

class QPainter;

namespace quorvel::ui {

class TimebasePicture : public QWidget {
    Q_OBJECT

public:
    // 210 x 430, named "Image1" as the timebase page's picture.
    explicit TimebasePicture(QWidget* parent = nullptr);

    // The pixel rows, in the picture, on which the arrows of the selector
    // frequencies run, top to bottom from the highest frequency: the page
    // centres the radio marks of GroupBox1 (TMB2) and GroupBox6 (TMB1) on them.
    static constexpr std::array<int, 4> kTmb2Rows = {36, 73, 110, 149};
    static constexpr std::array<int, 4> kTmb1Rows = {199, 236, 272, 311};
    // The columns (both included) the radio marks take, with a margin:
    // nothing but those arrows' shafts crosses them.
    static constexpr int kMarksLeft = 96;
    static constexpr int kMarksRight = 115;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter) const;
};

}  // namespace quorvel::ui
