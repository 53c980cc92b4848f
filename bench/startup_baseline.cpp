// The start-up baseline: the least a Qt window with the main window's kind of
// content costs. 650 x 500, Chinese text, a five-page QTabWidget with about
// 130 plain widgets (labels, lists with items, check boxes, radio buttons,
// buttons, line edits and a QPlainTextEdit). It pays for fontconfig, the font
// list and one CJK face, and for nothing else: no icons, no pictures, no other
// windows, no translations.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("基准窗口"));
    window.resize(650, 500);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 258, 500);
    const QString captions[] = {QStringLiteral("系统时钟"), QStringLiteral("时基"), QStringLiteral("定时器"),
                                QStringLiteral("ADC"), QStringLiteral("中断系统")};
    int widgets = 0;
    for (const QString& caption : captions) {
        auto* page = new QWidget;
        tabs->addTab(page, caption);
        for (int row = 0; row < 6; ++row) {
            auto* label = new QLabel(QStringLiteral("选择时钟源 %1").arg(row), page);
            label->move(8, 8 + 70 * row);
            auto* list = new QComboBox(page);
            for (int item = 0; item < 8; ++item)
                list->addItem(QStringLiteral("通过T%1锁存").arg(item));
            list->setGeometry(100, 4 + 70 * row, 130, 21);
            auto* box = new QCheckBox(QStringLiteral("自动增益控制允许"), page);
            box->move(8, 30 + 70 * row);
            auto* radio = new QRadioButton(QStringLiteral("使用外部参考电压"), page);
            radio->move(8, 50 + 70 * row);
            widgets += 4;
        }
        auto* edit = new QLineEdit(page);
        edit->setGeometry(100, 440, 130, 21);
        widgets += 1;
    }
    const QString buttons[] = {QStringLiteral(" 显示头文件 "), QStringLiteral("生成程序"), QStringLiteral("使用说明"),
                               QStringLiteral("退出"), QStringLiteral("版本历史")};
    int x = 270;
    for (const QString& caption : buttons) {
        auto* button = new QPushButton(caption, &window);
        button->setGeometry(x, 8, 67, 25);
        x += 72;
        ++widgets;
    }
    auto* code = new QPlainTextEdit(&window);
    code->setGeometry(266, 97, 384, 403);
    code->setPlainText(QStringLiteral("OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振"));
    ++widgets;
    Q_ASSERT(widgets >= 125);

    window.show();
    return app.exec();
}
