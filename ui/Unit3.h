// Version-history dialog: the program's icon and version, the dates of its
// releases and "确定".
#pragma once

#include <QDialog>

class QEvent;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The four dated lines of the history frame, top to bottom.
    static QStringList historyLines();

    // The icon, the texts and "确定". Made on the first showing: the dialog
    // is created hidden at start-up, and its serif face and picture cost
    // only once someone opens it. Tests make them without showing it.
    void buildContent();

protected:
    // The content is made as the dialog first shows.
    bool event(QEvent* event) override;

private:
    void Button1Click();

    bool m_built = false;
};

extern TForm3* Form3;
