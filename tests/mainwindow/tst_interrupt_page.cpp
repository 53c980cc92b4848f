// The interrupt page (中断系统) driven through its real controls: what it
// shows at start, its record, being set from a record, its code.
#include <QtTest>

#include <algorithm>
#include <initializer_list>

#include <QCheckBox>

#include "ui/application.h"

#include "window_test.h"

using quorvel::InterruptSettings;
using quorvel::PageSettings;

namespace {

InterruptSettings interrupts(std::initializer_list<int> bits)
{
    InterruptSettings s;
    for (int bit : bits)
        s.enabled[static_cast<std::size_t>(bit)] = true;
    return s;
}

}  // namespace

class TestInterruptPage : public WindowTest {
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults() { checkDefault(); }
    void geometry_data();
    void geometry() { checkGeometry(); }
    void itemLists();

    void records_data();
    void records() { checkRecord(); }
    void setSettings_data();
    void setSettings() { checkSetSettings(); }
    void generation_data();
    void generation() { checkGeneration(); }
};

// ---- what the page shows at start ---------------------------------------------

void TestInterruptPage::defaults_data()
{
    defaultsColumns();
    defaultsRow("IntBox0", "checked", false);
    defaultsRow("IntBox15", "checked", false);
}

void TestInterruptPage::geometry_data()
{
    geometryColumns();
    geometryRow("IntBox15", {24, 8, 121, 17});
    geometryRow("IntBox14", {24, 32, 113, 17});
    geometryRow("IntBox13", {24, 56, 97, 17});
    geometryRow("IntBox7", {24, 200, 97, 17});
    geometryRow("IntBox0", {24, 368, 97, 17});
}

void TestInterruptPage::itemLists()
{
    // The interrupt boxes stand from IntBox15 at the top down to IntBox0.
    QList<QCheckBox*> boxes;
    for (int n = 0; n < 16; ++n)
        boxes << child<QCheckBox>(QByteArray("IntBox" + QByteArray::number(n)).constData());
    std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) { return a->y() < b->y(); });
    for (int i = 0; i < 16; ++i)
        QCOMPARE(boxes[i]->objectName(), QStringLiteral("IntBox%1").arg(15 - i));
    QCOMPARE(boxes[0]->text(), QStringLiteral("FIQ_Fosc/1024"));
    QCOMPARE(boxes[2]->text(), QStringLiteral("FIQ_T0"));
    QCOMPARE(boxes[8]->text(), QStringLiteral("IRQ3_KEY"));
    QCOMPARE(boxes[15]->text(), QStringLiteral("IRQ6_TMB2"));
}

// ---- controls to records, and back -----------------------------------------------

void TestInterruptPage::records_data()
{
    recordsColumns();
    QTest::addRow("interrupts none") << QStringList{} << 4 << PageSettings{InterruptSettings{}};
    QTest::addRow("interrupts FIQ_T0 and FIQ_T1") << QStringList{"click:IntBox13", "click:IntBox11"} << 4
                                                  << PageSettings{interrupts({13, 11})};
}

// The page shows a record it is given and hands the same record back.
void TestInterruptPage::setSettings_data()
{
    setSettingsColumns();
    setSettingsSame("interrupts", interrupts({0, 7, 15}));
}

// ---- generation ----------------------------------------------------------------

void TestInterruptPage::generation_data()
{
    generationColumns();
    QTest::addRow("interrupts FIQ_T0 and FIQ_T1")
        << 4 << QStringList{"click:IntBox13", "click:IntBox11"}
        << "INT_Ctrl = 0x2800;\r\n\r\n\r\nvoid FIQ(void) __attribute__ ((ISR));\r\n \r\n";
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestInterruptPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_interrupt_page.moc"
