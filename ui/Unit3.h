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

private:
    void Button1Click();
};

extern TForm3* Form3;
