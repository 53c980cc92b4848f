// Usage dialog: eleven lines of instructions and two icon buttons, one for a
// chat with the project and one for the page with the latest version.
#pragma once

#include <QDialog>

class QEvent;
class QFrame;
class QLabel;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Line `n` (1 to 11) of the instructions as shown by Label3 to Label13.
    static QString usageLine(int n);

    // The lines and the icon panels. Made as the dialog is first shown: it
    // is created hidden at start-up, and its text and pictures cost only
    // once someone opens it. Tests make them without showing it.
    void buildContent();

    // Makes the content before the first showing goes on: children made
    // once the dialog is visible (in its Show event, say) would stay hidden.
    void setVisible(bool visible) override;

protected:
    // Its first showing keeps it whole on its screen (see screen_place.h).
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The filter itself, run guarded by eventFilter().
    bool filterEvent(QObject* watched, QEvent* event);

private:
    // The mouse over an icon raises it to top 0; over a panel or the bare
    // dialog it lowers both back to top 1.
    void Image1MouseMove();
    void Image2MouseMove();
    void PanelMouseMove();
    // "获取最新版本" and "Q我": lower the icon, then open the link.
    void Image1Click();
    void Image2Click();

    QFrame* m_panel1 = nullptr;
    QFrame* m_panel2 = nullptr;
    QLabel* m_image1 = nullptr;
    QLabel* m_image2 = nullptr;
    bool m_placedOnScreen = false;
};

extern TForm2* Form2;
