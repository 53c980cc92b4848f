// The usage and version dialogs as the user opens them, from the main
// window's toolbar: what their shown windows paint, not what their widget
// trees hold. Every line of text holds ink, and so does "确定".
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/ink.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/message_box.h"
#include "ui/program_windows.h"

using quorvel::test::InkIn;

class ShownDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        quorvel::ui::MessageBox::setInterceptor([](const quorvel::ui::MessageRequest& r) {
            QFAIL(qPrintable(QStringLiteral("unexpected box: ") + r.text));
        });
    }
    void cleanupTestCase() { quorvel::ui::MessageBox::setInterceptor(nullptr); }

    void inked_data();
    void inked();

private:
    // The faults of the shown `dialog`, grabbed as it is on the screen: each
    // text with too little ink, or a painted control missing.
    static QStringList faultsOf(QDialog* dialog);
};

void ShownDialogsTest::inked_data()
{
    QTest::addColumn<QString>("button");  // on the main window's toolbar
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("labels");      // lines of text the dialog shows
    QTest::addRow("使用说明") << "Button6" << "Form2" << 13;
    QTest::addRow("版本历史") << "Button2" << "Form3" << 5;
}

QStringList ShownDialogsTest::faultsOf(QDialog* dialog)
{
    QStringList faults;
    if (!QTest::qWaitForWindowExposed(dialog))
        return {QStringLiteral("never exposed")};
    const QImage shot = dialog->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QColor background = dialog->palette().color(QPalette::Window);
    const auto inPixels = [&](QWidget* w) {
        const QRect r(w->mapTo(dialog, QPoint(0, 0)), w->size());
        return QRect((r.topLeft() * ratio), (r.size() * ratio));
    };
    int texts = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;  // the icons and the version dialog's empty author line
        ++texts;
        // A stroke or two at the very least for each character.
        const int wanted = static_cast<int>(label->text().size()) * 4;
        const int ink = InkIn(shot, inPixels(label), background);
        if (!label->isVisible() || ink < wanted)
            faults << QStringLiteral("%1 (%2): %3 inked pixels").arg(label->objectName(), label->text()).arg(ink);
    }
    faults << QStringLiteral("%1 texts").arg(texts);
    if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Button1"))) {
        // Face, frame and caption: a good part of the button's area.
        const QRect area = inPixels(ok);
        const int ink = InkIn(shot, area, background);
        if (!ok->isVisible() || ink < area.width() * area.height() / 8)
            faults << QStringLiteral("确定: %1 inked pixels of %2").arg(ink).arg(area.width() * area.height());
    }
    return faults;
}

void ShownDialogsTest::inked()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(int, labels);

    const quorvel::ui::ProgramWindows windows;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    auto* shown = qobject_cast<QDialog*>(dialog == u"Form2" ? static_cast<QWidget*>(Form2) : Form3);
    QVERIFY(shown);

    // The version dialog runs modally inside the click: it is looked at, and
    // closed, from inside its own loop.
    QStringList faults;
    bool looked = false;
    if (shown->isModal()) {
        QTimer::singleShot(0, shown, [&] {
            faults = faultsOf(shown);
            looked = true;
            shown->reject();
        });
    }
    QTest::mouseClick(Form1->findChild<QPushButton*>(button), Qt::LeftButton);
    if (!looked)
        faults = faultsOf(shown);

    const QString count = QStringLiteral("%1 texts").arg(labels);
    QVERIFY2(faults.removeOne(count), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    shown->hide();
}

QTEST_MAIN(ShownDialogsTest)
#include "tst_shown_dialogs.moc"
