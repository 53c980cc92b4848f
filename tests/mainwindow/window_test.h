// The main window as its tests meet it: made afresh for every test function,
// with its message boxes and the links it hands to the desktop caught, driven
// through its controls as a user drives them. The tests of each page and of
// the window itself derive from WindowTest; Qt Test runs its initTestCase(),
// init() and cleanup() around their own test functions.
#pragma once

#include <QtTest>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "generator/settings.h"
#include "ui/Unit1.h"
#include "ui/message_box.h"

#include "controls.h"

// Records in failure messages; QCOMPARE finds these beside the records.
namespace quorvel {
char* toString(const PageSettings& s);
char* toString(const ClockSettings& s);
char* toString(const TimerSettings& s);
char* toString(const AdcSettings& s);
}  // namespace quorvel

// UTF-8, as the generator holds its texts.
QString q(std::string_view text);

// A timer record: Edit1 holds the wanted frequency a reload was computed for;
// the PLL and the stored timebase value are the window's at start.
quorvel::TimerSettings timerSettings(quorvel::TimerId timer, int source,
                                     std::optional<quorvel::ComputedReload> reload = std::nullopt,
                                     bool pwmWanted = false, std::string pwmText = {});
// `s` with Edit1 holding `wanted` and the window's PLL and stored timebase value given.
quorvel::TimerSettings withInputs(quorvel::TimerSettings s, std::string wanted, int pll = 0,
                                  int storedTimebaseCtrl = 0);

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    template <typename P>
    P* page() const
    {
        P* p = m_window->findChild<P*>();
        if (!p)
            qFatal("no page %s", P::staticMetaObject.className());
        return p;
    }
    QString memoText() const;
    // What a generation of `page` writes as the page shows now.
    QString memoTextOf(int page) const;
    void pick(const char* list, int index);
    void pick(const char* list, const QString& caption);
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    void generate() { click("Button1"); }
    void run(const QStringList& actions);
    // The page the record belongs to, set from it; returns its index.
    int show(const quorvel::PageSettings& settings);

    // The tables every page has rows in: the columns of each, and the check
    // its test function makes for a row.
    // A control's property at start: control, property, value.
    static void defaultsColumns();
    static void defaultsRow(const char* control, const char* property, const QVariant& value);
    void checkDefault();
    // A control's place and size at start: a negative place or a zero size is not checked.
    static void geometryColumns();
    static void geometryRow(const char* control, QRect rect);
    void checkGeometry();
    // What a screen reader names a control of the window or of a dialog: window, control, name.
    static void accessibleNamesColumns();
    static void accessibleNamesRow(const char* window, const char* control, const char* name);
    void checkAccessibleName();
    // Lists that take no typing, with the number of their items and one item's caption.
    struct ListItem {
        const char* list;
        int count;
        int index;
        QString caption;
    };
    void checkLists(std::initializer_list<ListItem> lists);
    // A page's labels and the field each one names.
    void checkBuddies(std::initializer_list<std::pair<const char*, const char*>> pairs);
    // The controls of a notebook page that Tab walks through, in order: sheet, order.
    static void tabOrderColumns();
    void checkTabOrder();
    // The record of a page after the actions: actions, page, expected.
    static void recordsColumns();
    void checkRecord();
    // A page shown from a record hands back `expected`: shown, expected.
    static void setSettingsColumns();
    static void setSettingsSame(const char* name, const quorvel::PageSettings& s);
    void checkSetSettings();
    // The code area after 生成程序 on `page`: page, actions, text.
    static void generationColumns();
    void checkGeneration();

    std::unique_ptr<TForm1> m_window;
    std::vector<quorvel::ui::MessageRequest> m_boxes;
    QString m_throwFromNextBox;  // set: the next box throws this instead of being shown
    std::vector<QUrl> m_opened;
    bool m_linksOpen = true;  // what the desktop answers when a link is handed to it
};
