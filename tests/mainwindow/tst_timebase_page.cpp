// The timebase page (时基) driven through its real controls: what it shows at
// start, its record, being set from a record, its code.
#include <QtTest>

#include <QRadioButton>

#include "ui/application.h"

#include "window_test.h"

using quorvel::PageSettings;
using quorvel::TimebaseSettings;

class TestTimebasePage : public WindowTest {
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults() { checkDefault(); }
    void geometry_data();
    void geometry() { checkGeometry(); }
    void accessibleNames_data();
    void accessibleNames() { checkAccessibleName(); }

    void records_data();
    void records() { checkRecord(); }
    void setSettings_data();
    void setSettings() { checkSetSettings(); }
    void generation_data();
    void generation() { checkGeneration(); }
    void tabOrder_data();
    void tabOrder() { checkTabOrder(); }
    void arrowKeysPickInAColumn();
};

// ---- what the page shows at start ---------------------------------------------

void TestTimebasePage::defaults_data()
{
    defaultsColumns();
    defaultsRow("RadioButton10", "checked", true);
    defaultsRow("RadioButton14", "checked", true);
    defaultsRow("RadioButton7", "text", "");
}

void TestTimebasePage::geometry_data()
{
    geometryColumns();
    geometryRow("Image1", {24, 8, 210, 430});
    geometryRow("GroupBox1", {122, 24, 17, 153});
    geometryRow("GroupBox6", {122, 184, 17, 153});
    const int tmb2Tops[] = {12, 49, 86, 125};
    const int tmb1Tops[] = {15, 52, 88, 127};
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("RadioButton%d", 7 + i) << QStringLiteral("RadioButton%1").arg(7 + i) << QRect(0, tmb2Tops[i], 113, 17);
        QTest::addRow("RadioButton%d", 11 + i) << QStringLiteral("RadioButton%1").arg(11 + i) << QRect(0, tmb1Tops[i], 113, 17);
    }
}

// The selectors have no caption of their own.
void TestTimebasePage::accessibleNames_data()
{
    accessibleNamesColumns();
    accessibleNamesRow("Form1", "RadioButton7", "TMB2 1024Hz");
    accessibleNamesRow("Form1", "RadioButton10", "TMB2 128Hz");
    accessibleNamesRow("Form1", "RadioButton11", "TMB1 64Hz");
    accessibleNamesRow("Form1", "RadioButton14", "TMB1 8Hz");
}

// ---- controls to records, and back -----------------------------------------------

void TestTimebasePage::records_data()
{
    recordsColumns();
    QTest::addRow("timebase defaults") << QStringList{} << 1 << PageSettings{TimebaseSettings{}};
    QTest::addRow("timebase 1024Hz and 64Hz") << QStringList{"click:RadioButton7", "click:RadioButton11"} << 1
                                              << PageSettings{TimebaseSettings{3, 3}};
    QTest::addRow("timebase 256Hz and 32Hz") << QStringList{"click:RadioButton9", "click:RadioButton12"} << 1
                                             << PageSettings{TimebaseSettings{1, 2}};
}

// The page shows a record it is given and hands the same record back.
void TestTimebasePage::setSettings_data()
{
    setSettingsColumns();
    setSettingsSame("timebase", TimebaseSettings{2, 1});
}

// ---- generation ----------------------------------------------------------------

void TestTimebasePage::generation_data()
{
    generationColumns();
    QTest::addRow("timebase after clock leaves only its line")
        << 1 << QStringList{"page:0", "gen", "page:1", "click:RadioButton7", "click:RadioButton11"}
        << "Timebase_Ctrl = 0xF;";
}

// Tab stops at each column's checked button alone.
void TestTimebasePage::tabOrder_data()
{
    tabOrderColumns();
    QTest::addRow("timebase") << "TabSheet2" << QStringList{"RadioButton10", "RadioButton14"};
}

// From the checked button the arrow keys pick the next frequency of its
// column, as in every group of radio buttons, and Tab then stops there.
void TestTimebasePage::arrowKeysPickInAColumn()
{
    run({"page:1"});
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* at128 = child<QRadioButton>("RadioButton10");
    at128->setFocus();
    QTest::keyClick(at128, Qt::Key_Up);
    auto* at256 = child<QRadioButton>("RadioButton9");
    QVERIFY(at256->isChecked());
    QCOMPARE(QApplication::focusWidget(), at256);
    QVERIFY(at256->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(at128->focusPolicy() & Qt::TabFocus));
    const auto settings = m_window->pageSettings(1);
    QVERIFY(settings);
    QCOMPARE(std::get<TimebaseSettings>(*settings).tmb2, 1);
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestTimebasePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timebase_page.moc"
