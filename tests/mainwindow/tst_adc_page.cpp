// The ADC page driven through its real controls: what it shows at start, its
// record and the microphone rule, being set from a record, its code.
#include <QtTest>

#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/pages/adc_page.h"

#include "window_test.h"

using quorvel::AdcSettings;
using quorvel::PageSettings;

class TestAdcPage : public WindowTest {
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults() { checkDefault(); }
    void geometry_data();
    void geometry() { checkGeometry(); }
    void itemLists();
    void buddies();
    void tabOrder_data();
    void tabOrder() { checkTabOrder(); }

    void records_data();
    void records() { checkRecord(); }
    void setSettings_data();
    void setSettings() { checkSetSettings(); }
    void setSettingsAppliesTheRules();
    void setSettingsRefusesWhatThePageLacks();
    void generation_data();
    void generation() { checkGeneration(); }

    void adcMicMode();
};

// ---- what the page shows at start ---------------------------------------------

void TestAdcPage::defaults_data()
{
    defaultsColumns();
    defaultsRow("CheckBox6", "checked", false);
    defaultsRow("RadioButton4", "checked", true);
    defaultsRow("CheckBox8", "checked", true);
    defaultsRow("CheckBox7", "checked", false);
    defaultsRow("CheckBox7", "enabled", true);
    defaultsRow("ADCHEdit", "currentText", "MIC");
    defaultsRow("ADTrEdit", "currentText", "直接锁存");
    defaultsRow("RadioButton5", "checked", true);
    defaultsRow("DA0Edit", "currentText", "直接锁存");
    defaultsRow("DA1Edit", "currentText", "直接锁存");
}

void TestAdcPage::geometry_data()
{
    geometryColumns();
    geometryRow("Label8", {-1, -1, 80, 0});
    geometryRow("Label9", {-1, -1, 80, 0});
    for (const char* list : {"ADCHEdit", "ADTrEdit", "DA0Edit", "DA1Edit"})
        geometryRow(list, {88, -1, 105, 0});
}

void TestAdcPage::itemLists()
{
    checkLists({{"ADCHEdit", 8, 1, "Line0 (IOA0)"},
                {"ADTrEdit", 4, 3, "T0或T1锁存"},
                {"DA0Edit", 4, 1, "通过T0锁存"},
                {"DA1Edit", 4, 2, "通过T1锁存"}});
    // The page's lists have a font of their own once the page shows.
    m_window->show();
    child<QTabWidget>("Page")->setCurrentWidget(child<QWidget>("TabSheet4"));
    for (const char* list : {"ADCHEdit", "ADTrEdit", "DA0Edit", "DA1Edit"})
        QCOMPARE(child<QComboBox>(list)->font(), quorvel::ui::fonts::adcList());
}

void TestAdcPage::buddies()
{
    checkBuddies({{"Label8", "ADCHEdit"}, {"Label9", "ADTrEdit"}, {"Label10", "DA0Edit"}, {"Label11", "DA1Edit"}});
}

void TestAdcPage::tabOrder_data()
{
    tabOrderColumns();
    // Of each group of radio buttons only the checked one is a stop.
    QTest::addRow("adc") << "TabSheet4"
                         << QStringList{"CheckBox6", "RadioButton4", "CheckBox8", "CheckBox7", "ADCHEdit",
                                        "ADTrEdit",  "RadioButton5", "DA0Edit",   "DA1Edit"};
}

// ---- controls to records, and back -----------------------------------------------

void TestAdcPage::records_data()
{
    recordsColumns();
    QTest::addRow("adc defaults") << QStringList{} << 3 << PageSettings{AdcSettings{}};
    QTest::addRow("adc everything turned")
        << QStringList{"click:CheckBox6", "click:RadioButton3", "click:CheckBox7", "click:CheckBox8",
                       "click:RadioButton6", "pick:ADTrEdit:T0或T1锁存", "pick:DA0Edit:通过T1锁存",
                       "pick:DA1Edit:通过T0锁存", "pick:ADCHEdit:Line1 (IOA1)"}
        << 3
        << PageSettings{AdcSettings{.referenceOutput = true, .reference = 0, .micMode = false, .autoGain = true,
                                    .channel = 2, .trigger = 3, .current = 1, .da0 = 2, .da1 = 1}};
}

// The page shows a record it is given and hands the same record back.
void TestAdcPage::setSettings_data()
{
    setSettingsColumns();
    setSettingsSame("adc without microphone, gain on", AdcSettings{.micMode = false, .autoGain = true, .channel = 7, .da1 = 3});
}

void TestAdcPage::setSettingsAppliesTheRules()
{
    auto* gain = child<QCheckBox>("CheckBox7");
    show(AdcSettings{.micMode = false, .autoGain = true});
    QVERIFY(!gain->isEnabled());
    QVERIFY(gain->isChecked());
    show(AdcSettings{.micMode = true});
    QVERIFY(gain->isEnabled());
}

void TestAdcPage::setSettingsRefusesWhatThePageLacks()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, show(AdcSettings{.da0 = 4}));
}

// ---- generation ----------------------------------------------------------------

void TestAdcPage::generation_data()
{
    generationColumns();
    QTest::addRow("adc defaults")
        << 3 << QStringList{}
        << "AD_Ctrl = 0x1F9;\t//\r\nADMUX_Ctrl = 0x0;\t//ADC通道选择为MIC\r\n"
           "DA_Ctrl = 0x0;\t//ADC触发方式为直接锁存;DA0触发方式为直接锁存;DA1触发方式为直接锁存";
}

// ---- page rules ------------------------------------------------------------------

void TestAdcPage::adcMicMode()
{
    auto* gain = child<QCheckBox>("CheckBox7");
    gain->click();
    click("CheckBox8");
    QVERIFY(!gain->isEnabled());
    QVERIFY(gain->isChecked());  // still counts
    QCOMPARE(page<quorvel::ui::AdcPage>()->settings(), (AdcSettings{.micMode = false, .autoGain = true}));
    click("CheckBox8");
    QVERIFY(gain->isEnabled());
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestAdcPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_adc_page.moc"
