// The main window itself driven through its real controls: its frame and
// toolbar, what it shows at start beside the pages, fonts and the names a
// screen reader gives, the code area, resizing, the banners and their links,
// and closing. Its keys (tst_mainwindow_keys), what it says when something
// goes wrong (tst_mainwindow_errors) and each page (tst_clock_page,
// tst_timebase_page, tst_timer_page, tst_timer_calculator, tst_adc_page,
// tst_interrupt_page) have tests of their own.
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "generator/code_area.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/links.h"
#include "ui/memo_code_area.h"
#include "ui/message_box.h"
#include "tests/support/keyboard_links.h"

#include "window_test.h"

using quorvel::ui::MessageRequest;

class TestMainWindow : public WindowTest {
    Q_OBJECT
private slots:
    void frame();
    void defaults_data();
    void defaults() { checkDefault(); }
    void geometry_data();
    void geometry() { checkGeometry(); }
    void labelsFitTheirText();
    void fonts();
    void accessibleNames_data();
    void accessibleNames() { checkAccessibleName(); }
    void noFocusableControlIsNameless();

    void noPageNoRecord();
    void codeAreaLines_data();
    void codeAreaLines();

    void resize_data();
    void resize();
    void readOnly();
    void paste_data();
    void paste();
    void banners();
    void bannersOpenFromTheKeyboard();
    void linkThatCannotOpenIsShown_data();
    void linkThatCannotOpenIsShown();
    void toolbarOpensWindows();
    void exitClosesEverything();
};

// ---- what the window shows at start ------------------------------------------

void TestMainWindow::frame()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quorvel v1.7"));
    QCOMPARE(m_window->size(), QSize(650, 500));
    QCOMPARE(m_window->pos(), QPoint(200, 160));
    QCOMPARE(m_window->minimumSize(), QSize(650, 500));
    QVERIFY(!m_window->windowIcon().isNull());

    auto* page = child<QTabWidget>("Page");
    QCOMPARE(page->count(), 5);
    const QStringList tabs = {"系统时钟", "时基", "定时器", "ADC", "中断系统"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(page->tabText(i), tabs[i]);
    QCOMPARE(page->currentIndex(), 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY2(page->tabBar()->tabRect(4).right() < page->tabBar()->width(), "every tab fits the narrowest notebook");

    auto* memo = child<QPlainTextEdit>("Memo1");
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!memo->tabChangesFocus());
    QCOMPARE(memo->font().pixelSize(), 13);
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(memo->parentWidget(), child<QWidget>("Panel2"));
    QCOMPARE(child<QWidget>("Panel3")->parentWidget(), child<QWidget>("Panel2"));
    QVERIFY(memo->y() >= 97);
}

void TestMainWindow::defaults_data()
{
    defaultsColumns();
    defaultsRow("EN_zhushi", "checked", true);
    defaultsRow("ReadOnly", "checked", true);
}

void TestMainWindow::geometry_data()
{
    geometryColumns();
    geometryRow("ButtonHeader", {14, 8, 67, 25});
    geometryRow("Button1", {14, 40, 67, 25});
    geometryRow("Button6", {94, 8, 67, 25});
    geometryRow("Button4", {94, 40, 67, 25});
    geometryRow("Button2", {176, 8, 65, 25});
    geometryRow("EN_zhushi", {16, 72, 81, 17});
    geometryRow("ReadOnly", {104, 72, 81, 17});
    geometryRow("BannerImage1", {256, 8, 95, 37});
    geometryRow("BannerImage2", {256, 48, 95, 37});
}

// A page's labels take their size from their text, in their own font, by the
// time the page shows: as tall as their text, and as wide where no width is
// set for them (the ADC page's headings are bold).
void TestMainWindow::labelsFitTheirText()
{
    m_window->show();
    auto* notebook = child<QTabWidget>("Page");
    int labels = 0;
    for (int page = 0; page < notebook->count(); ++page) {
        notebook->setCurrentIndex(page);
        for (QLabel* label : notebook->widget(page)->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(notebook))
                continue;
            QVERIFY2(label->isVisible(), qPrintable(label->objectName()));
            QCOMPARE(label->height(), label->sizeHint().height());
            ++labels;
        }
    }
    QVERIFY(labels >= 10);
    for (const char* heading : {"Label12", "Label13"}) {
        auto* label = child<QLabel>(heading);
        QVERIFY(label->font().bold());
        QCOMPARE(label->size(), label->sizeHint());
    }
}

// Every font gets the first face of its list that is installed here (no
// Windows face is), asks for no face that is missing (each would cost a
// fontconfig search at start-up), and has an installed face that writes
// Chinese.
void TestMainWindow::fonts()
{
    const QStringList installed = QFontDatabase::families();
    struct Role {
        const char* name;
        QFont font;
        QString face;
        int pixels;
    };
    namespace f = quorvel::ui::fonts;
    const Role roles[] = {
        {"window", f::window(), "DejaVu Sans", 12},    {"page", f::page(), "DejaVu Sans", 11},
        {"code", f::code(), "DejaVu Sans Mono", 13},  {"note", f::note(), "DejaVu Sans", 14},
        {"adc", f::adcList(), "DejaVu Sans", 12},
    };
    for (const Role& role : roles) {
        QCOMPARE(QFontInfo(role.font).family(), role.face);
        QCOMPARE(role.font.pixelSize(), role.pixels);
        const QStringList families = role.font.families();
        for (const QString& family : families)
            QVERIFY2(installed.contains(family), qPrintable(QStringLiteral("%1: %2").arg(role.name, family)));
        const bool writesChinese = std::any_of(families.begin(), families.end(), [&](const QString& family) {
            return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
        });
        QVERIFY2(writesChinese, role.name);
    }
    QVERIFY(f::code().families().contains(QStringLiteral("DejaVu Sans Mono")));
    QCOMPARE(m_window->font().pixelSize(), 12);
    QCOMPARE(child<QTabWidget>("Page")->font().pixelSize(), 11);
    QCOMPARE(child<QComboBox>("TimerEdit")->font().pixelSize(), 11);
}

// The controls without a caption or a label of their own, and some that have
// a label, as a screen reader names them; the pages' own are in their tests.
void TestMainWindow::accessibleNames_data()
{
    accessibleNamesColumns();
    accessibleNamesRow("Form1", "Page", "设置页");
    accessibleNamesRow("Form1", "Memo1", "代码");
    accessibleNamesRow("Form1", "BannerImage1", "Quorvel 论坛");
    accessibleNamesRow("Form1", "BannerImage2", "讨论区");
    accessibleNamesRow("Form2", "Image1", "获取最新版本");
    accessibleNamesRow("Form2", "Image2", "Q我");
    accessibleNamesRow("Form3", "Image1", "Quorvel v1.7");
}

// Walked as a screen reader walks it, the accessibility tree of the main
// window (notebook pages, toolbar, code area) and of the two dialogs holds
// no control that takes the focus without a name. A list's name is its item
// on Linux; it must have a label as well.
void TestMainWindow::noFocusableControlIsNameless()
{
    QStringList nameless;
    int focusable = 0;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (!child)
                continue;
            const QObject* object = child->object();
            const QString id = object && !object->objectName().isEmpty()
                                   ? object->objectName()
                                   : QStringLiteral("%1 in %2").arg(QString::fromLatin1(
                                         object ? object->metaObject()->className() : "?"), node->object()->objectName());
            if (child->state().focusable) {
                ++focusable;
                if (child->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << id;
                const bool labelled = !child->relations(QAccessible::Label).isEmpty();
                if (child->role() == QAccessible::ComboBox && !labelled)
                    nameless << id + QStringLiteral(" (no label)");
            }
            // A list's popup belongs to the list, which a screen reader names.
            if (child->role() != QAccessible::ComboBox)
                walk(child);
        }
    };
    for (QWidget* window : {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(Form3)})
        walk(QAccessible::queryAccessibleInterface(window));
    QVERIFY2(focusable > 60, qPrintable(QString::number(focusable)));  // the walk reached the pages
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

void TestMainWindow::noPageNoRecord()
{
    child<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("kept"));
    for (int index : {-1, 5}) {
        QVERIFY(!m_window->pageSettings(index));
        QVERIFY(!m_window->GenerateForPage(index));
    }
    QCOMPARE(memoText(), QStringLiteral("kept"));
}

// Replace-all and append-line on Memo1, and on the StringCodeArea that stands
// for it elsewhere, give the text (CR LF breaks): "r:x" replaces, "a:x" appends.
void TestMainWindow::codeAreaLines_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("append to an empty area") << QStringList{"a:x"} << QByteArray("x\r\n");
    QTest::addRow("empty line to an empty area") << QStringList{"a:"} << QByteArray("\r\n");
    QTest::addRow("replace with nothing, then append") << QStringList{"r:", "a:x", "a:y"}
                                                       << QByteArray("x\r\ny\r\n");
    QTest::addRow("empty line only ends the last line") << QStringList{"r:a", "a:", "a:", "a:", "a:b", "a: "}
                                                        << QByteArray("a\r\n\r\n\r\nb\r\n \r\n");
    QTest::addRow("lines after lines") << QStringList{"r:a", "a:b", "a:c"} << QByteArray("a\r\nb\r\nc");
    QTest::addRow("replace discards everything") << QStringList{"r:a", "a:b", "a:", "r:中文\t//x"}
                                                 << QByteArray("中文\t//x");
}

void TestMainWindow::codeAreaLines()
{
    QFETCH(QStringList, operations);
    QFETCH(QByteArray, text);
    QPlainTextEdit memo;
    quorvel::ui::MemoCodeArea area(memo);
    quorvel::StringCodeArea string;
    for (const QString& operation : operations) {
        const std::string line = operation.mid(2).toStdString();
        if (operation.startsWith(u"r:")) {
            area.ReplaceAll(line);
            string.ReplaceAll(line);
        } else {
            area.AppendLine(line);
            string.AppendLine(line);
        }
    }
    QCOMPARE(memo.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8(), text);
    QCOMPARE(QByteArray::fromStdString(string.Text()), text);
}

// ---- window ------------------------------------------------------------------

void TestMainWindow::resize_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("liftMinimum");  // as if the window manager ignored the minimum size
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("expected");  // notebook, list, group left, group width, radio, Label7, PLLEdit2 width
    QTest::addRow("600x400 snaps back") << QSize(600, 400) << false << QSize(650, 500)
                                        << QList<int>{258, 77, 25, 77, 23, 129, 103};
    QTest::addRow("600x400 forced past the minimum size") << QSize(600, 400) << true << QSize(650, 500)
                                                          << QList<int>{258, 77, 25, 77, 23, 129, 103};
    QTest::addRow("655: 260 * 0.3 truncates to 77") << QSize(655, 520) << false << QSize(655, 520)
                                                    << QList<int>{260, 77, 26, 77, 23, 130, 104};
    QTest::addRow("817: notebook 324, PLLEdit2 still scaled") << QSize(817, 520) << false << QSize(817, 520)
                                                              << QList<int>{324, 97, 32, 97, 29, 162, 129};
    QTest::addRow("820: notebook 326, PLLEdit2 130") << QSize(820, 520) << false << QSize(820, 520)
                                                     << QList<int>{326, 97, 32, 97, 29, 163, 130};
    QTest::addRow("900") << QSize(900, 600) << false << QSize(900, 600) << QList<int>{358, 107, 35, 107, 32, 179, 130};
}

void TestMainWindow::resize()
{
    QFETCH(QSize, asked);
    QFETCH(bool, liftMinimum);
    QFETCH(QSize, size);
    QFETCH(QList<int>, expected);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The correction of a size below the minimum is made before resize()
    // returns: the window never refuses input, nor loses its focus, for it.
    struct EnabledChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::EnabledChange ? 1 : 0;
            return false;
        }
    } changes;
    m_window->installEventFilter(&changes);
    QWidget* const focused = child<QWidget>("Memo1");  // where the user may be typing
    focused->setFocus();
    QCOMPARE(m_window->focusWidget(), focused);
    if (liftMinimum)
        m_window->setMinimumSize(0, 0);
    m_window->resize(asked);
    QTRY_COMPARE(m_window->size(), size);
    m_window->removeEventFilter(&changes);
    QCOMPARE(changes.count, 0);
    QVERIFY(m_window->isEnabled());
    QCOMPARE(m_window->focusWidget(), focused);

    QCOMPARE(child<QWidget>("Page")->geometry(), QRect(0, 0, expected[0], size.height()));
    QCOMPARE(child<QWidget>("Bevel1")->geometry(), QRect(expected[0], 0, 8, size.height()));
    QCOMPARE(child<QWidget>("Panel2")->geometry(), QRect(expected[0] + 8, 0, size.width() - expected[0] - 8, size.height()));
    for (const char* name : {"PLLEdit", "FoscEdit", "TimerEdit", "Edit1", "Edit2", "Edit3", "CheckBox1", "CheckBox2"})
        QVERIFY2(child<QWidget>(name)->x() == expected[1], name);
    QCOMPARE(child<QWidget>("GroupBox2")->x(), expected[2]);
    QCOMPARE(child<QWidget>("GroupBox2")->width(), expected[3]);
    QCOMPARE(child<QWidget>("RadioButton1")->x(), expected[4]);
    QCOMPARE(child<QWidget>("RadioButton2")->x(), expected[4]);
    QCOMPARE(child<QWidget>("Label7")->x(), expected[5]);
    QCOMPARE(child<QWidget>("PLLEdit2")->x(), expected[5]);
    QCOMPARE(child<QWidget>("PLLEdit2")->width(), expected[6]);
    auto* memo = child<QWidget>("Memo1");
    QCOMPARE(memo->geometry(), QRect(0, 97, size.width() - expected[0] - 8, size.height() - 97));
}

void TestMainWindow::readOnly()
{
    auto* memo = child<QPlainTextEdit>("Memo1");
    generate();
    QTest::keyClicks(memo, QStringLiteral("x"));
    QCOMPARE(memoText(), QStringLiteral("OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振"));

    click("ReadOnly");
    QVERIFY(!memo->isReadOnly());
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral("\tx"));
    QVERIFY(memoText().endsWith(QStringLiteral("自动弱振\tx")));

    click("ReadOnly");
    QVERIFY(memo->isReadOnly());
    generate();  // replaces the edited text
    QCOMPARE(memoText(), QStringLiteral("OSC_Unit = 0x13;\t//PLL时钟为:24.576MHz;CPU时钟为:Fosc/8;自动弱振"));
}

// Pasting into the code area once it may be edited: the clipboard's text
// goes in at the cursor, and a clipboard without anything to paste leaves the
// text as it was. An X clipboard that no program owns (the one that copied
// has quit, or nothing was copied since the session began) offers data of no
// format at all.
void TestMainWindow::paste_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("clipboard");  // "<nothing>": data of no format
    QTest::addColumn<QString>("expected");
    const QKeyCombination ctrlV = Qt::CTRL | Qt::Key_V;
    const QKeyCombination shiftInsert = Qt::SHIFT | Qt::Key_Insert;
    QTest::newRow("Ctrl+V with nothing to paste") << ctrlV << "<nothing>" << "kept";
    QTest::newRow("Shift+Insert with nothing to paste") << shiftInsert << "<nothing>" << "kept";
    QTest::newRow("Ctrl+V with an empty text") << ctrlV << "" << "kept";
    QTest::newRow("Ctrl+V with text") << ctrlV << "T0 = 0xFFD7;" << "keptT0 = 0xFFD7;";
    QTest::newRow("Shift+Insert with text") << shiftInsert << "中断" << "kept中断";
}

void TestMainWindow::paste()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QClipboard* board = QGuiApplication::clipboard();
    const auto restore = qScopeGuard([board] { board->clear(); });
    if (clipboard == QLatin1String("<nothing>"))
        board->setMimeData(new QMimeData);
    else
        board->setText(clipboard);

    auto* memo = child<QPlainTextEdit>("Memo1");
    click("ReadOnly");
    memo->setPlainText(QStringLiteral("kept"));
    memo->moveCursor(QTextCursor::End);
    // The menu's 粘贴 is offered only where something would be pasted.
    QCOMPARE(memo->canPaste(), expected != QLatin1String("kept"));
    QTest::keyClick(memo, key.key(), key.keyboardModifiers());
    QCOMPARE(memoText(), expected);
}

void TestMainWindow::banners()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* banner1 = child<QLabel>("BannerImage1");
    auto* banner2 = child<QLabel>("BannerImage2");
    QCOMPARE(banner1->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(banner2->cursor().shape(), Qt::PointingHandCursor);
    // Drawn for this screen's device pixel ratio (ctest runs this case under
    // QT_SCALE_FACTOR 1.5 and 2 too), not a 1x bitmap enlarged.
    for (QLabel* banner : {banner1, banner2}) {
        QVERIFY(!banner->pixmap().isNull());
        QCOMPARE(banner->pixmap().devicePixelRatio(), banner->devicePixelRatioF());
        QCOMPARE(banner->pixmap().deviceIndependentSize().toSize(), banner->size());
    }
    const auto moveOver = [](QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    };
    moveOver(banner1);
    QCOMPARE(banner1->pos(), QPoint(257, 9));
    moveOver(child<QWidget>("Panel3"));
    QCOMPARE(banner1->pos(), QPoint(256, 8));
    moveOver(banner2);
    QCOMPARE(banner2->pos(), QPoint(257, 49));
    QCOMPARE(banner1->pos(), QPoint(256, 8));
    moveOver(child<QWidget>("Panel3"));
    QCOMPARE(banner2->pos(), QPoint(256, 48));

    QTest::mouseClick(banner1, Qt::LeftButton);
    QTest::mouseClick(banner2, Qt::LeftButton);
    QCOMPARE(m_opened, (std::vector<QUrl>{quorvel::links::forum1(), quorvel::links::forum2()}));
    QVERIFY(m_boxes.empty());  // opened: nothing to say
}

// Tab goes on from 文本只读 to the banners, a ring shows around the one that
// has the focus, and Space or Return opens its link.
void TestMainWindow::bannersOpenFromTheKeyboard()
{
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    quorvel::test::TabThroughLinks(m_window.get(), child<QCheckBox>("ReadOnly"),
                                   {{child<QLabel>("BannerImage1"), Qt::Key_Return},
                                    {child<QLabel>("BannerImage2"), Qt::Key_Space}});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_opened, (std::vector<QUrl>{quorvel::links::forum1(), quorvel::links::forum2()}));
}

void TestMainWindow::linkThatCannotOpenIsShown_data()
{
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QUrl>("link");
    QTest::addRow("BannerImage1") << "BannerImage1" << quorvel::links::forum1();
    QTest::addRow("BannerImage2") << "BannerImage2" << quorvel::links::forum2();
}

// No browser, no handler: the link comes up in a message as plain text that
// can be selected, so the user can copy it.
void TestMainWindow::linkThatCannotOpenIsShown()
{
    QFETCH(QString, banner);
    QFETCH(QUrl, link);
    m_linksOpen = false;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mouseClick(child<QLabel>(qPrintable(banner)), Qt::LeftButton);
    QCOMPARE(m_opened, std::vector<QUrl>{link});
    QCOMPARE(m_boxes.size(), std::size_t{1});
    const MessageRequest& request = m_boxes[0];
    QCOMPARE(request.parent, m_window.get());
    QCOMPARE(request.icon, QMessageBox::Warning);
    QCOMPARE(request.title, QStringLiteral("Quorvel"));
    QVERIFY2(request.text.contains(link.toString()), qPrintable(request.text));

    const std::unique_ptr<QMessageBox> box = quorvel::ui::MessageBox::build(request);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(!label->openExternalLinks());
    // Selected from end to end, the link is what a copy takes.
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    label->setSelection(0, static_cast<int>(label->text().size()));
    QVERIFY(label->selectedText().contains(link.toString()));
}

void TestMainWindow::toolbarOpensWindows()
{
    QCOMPARE(child<QPushButton>("ButtonHeader")->text(), QStringLiteral(" 显示头文件 "));
    // The viewer must see its flag still clear in its first showEvent.
    struct ShowWatch : QObject {
        std::vector<bool> flagAtShow;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                flagAtShow.push_back(Form5->viewerShown());
            return false;
        }
    } watch;
    Form5->installEventFilter(&watch);
    QVERIFY(!Form5->viewerShown());
    click("ButtonHeader");
    QVERIFY(Form5->isVisible());
    QVERIFY(Form5->viewerShown());
    QCOMPARE(watch.flagAtShow, std::vector<bool>{false});
    Form5->hide();
    Form5->removeEventFilter(&watch);

    click("Button6");
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form2->isModal());

    // A minimized window comes back when its button is pressed again.
    for (const char* button : {"Button6", "ButtonHeader"}) {
        QWidget* window = QByteArray(button) == "Button6" ? static_cast<QWidget*>(Form2) : Form5;
        window->showMinimized();
        click(button);
        QVERIFY2(!(window->windowState() & Qt::WindowMinimized), button);
        QVERIFY(window->isVisible());
    }
    Form2->hide();
    Form5->hide();

    bool modal = false;
    QTimer::singleShot(0, this, [&modal] {
        modal = QApplication::activeModalWidget() == Form3;
        Form3->reject();
    });
    click("Button2");
    QVERIFY(modal);
    QVERIFY(!Form3->isVisible());
}

// Last: closing the main window also closes the other windows.
void TestMainWindow::exitClosesEverything()
{
    m_window->show();
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    click("Button4");
    QVERIFY(!m_window->isVisible());
    QVERIFY(!Form2->isVisible());
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
