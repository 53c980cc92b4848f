// Version-history dialog: the program's icon and version, the dates of its
// releases and "确定".
#pragma once

#include <QDialog>

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The four dated lines of the history frame, top to bottom.
    static QStringList historyLines();

    // The icon, the texts and "确定". Made as the dialog is first shown: it
    // is created hidden at start-up, and its serif face and picture cost
    // only once someone opens it. Tests make them without showing it.
    void buildContent();

    // Makes the content before the first showing goes on (exec() shows
    // through here too): children made once the dialog is visible would
    // stay hidden.
    void setVisible(bool visible) override;

protected:
    // Its first showing keeps it whole on its screen (see screen_place.h).
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    bool m_built = false;
    bool m_placedOnScreen = false;
};

extern TForm3* Form3;
