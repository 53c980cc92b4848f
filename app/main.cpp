#include <QApplication>

#include "ui/Unit1.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    Form1 = new TForm1;
    Form1->show();
    return QApplication::exec();
}
