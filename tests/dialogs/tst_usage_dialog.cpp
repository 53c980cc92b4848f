// The usage dialog: its texts and places, the raised-icon hover, and the two
// icon links, driven through the dialog's own window like a mouse would.
#include <memory>
#include <vector>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "ui/Unit2.h"
#include "ui/links.h"
#include "ui/message_box.h"
#include "tests/support/keyboard_links.h"

namespace links = quorvel::links;

// Each test function gets a new dialog from init(), with two hooks in place: links that the dialog
// opens land in `m_opened`, and message boxes in `m_boxes`, so nothing reaches the desktop.
class UsageDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frame();
    void textLines_data();
    void textLines();
    void iconPanels_data();
    void iconPanels();
    void showIsNotModal();
    void showOverMainWindowKeepsPlace();
    void hover_data();
    void hover();
    void iconClickOpensLink_data();
    void iconClickOpensLink();
    void linkThatCannotOpenIsShown_data();
    void linkThatCannotOpenIsShown();
    void pressDraggedOffIconOpensNothing();
    void escapeCloses();
    void iconsOpenFromTheKeyboard();

private:
    // Null when the dialog has no label of that name; the callers use the result unchecked, so
    // they must pass names that exist.
    QLabel* image(const char* name) const { return m_form->findChild<QLabel*>(QLatin1String(name)); }
    // Centre of a widget of the dialog, in dialog coordinates.
    QPoint centreOf(const char* name) const;
    // Shows the dialog with the mouse resting on its bare corner. (The platform
    // drops a move to where the last test left the mouse.)
    bool showForm();
    // Goes through the window and not a widget, so that Qt itself finds the widget under the point
    // and sends the enter and leave events that the hover depends on.
    void moveTo(const QPoint& pos) { QTest::mouseMove(m_form->windowHandle(), pos); }

    std::unique_ptr<TForm2> m_form;
    // Each link handed to the opener, in order, including those it then reports as not opened.
    std::vector<QUrl> m_opened;
    bool m_linksOpen = true;  // what the desktop answers when a link is handed to it
    std::vector<quorvel::ui::MessageRequest> m_boxes;
};

void UsageDialogTest::init()
{
    // One test object serves all test functions, so what the last one recorded or switched has to
    // be reset here.
    m_opened.clear();
    m_linksOpen = true;
    m_boxes.clear();
    links::setOpener([this](const QUrl& url) {
        m_opened.push_back(url);
        return m_linksOpen;
    });
    quorvel::ui::MessageBox::setInterceptor([this](const quorvel::ui::MessageRequest& r) { m_boxes.push_back(r); });
    m_form = std::make_unique<TForm2>();
    m_form->buildContent();  // as showing it does
}

void UsageDialogTest::cleanup()
{
    // The dialog goes while both hooks are still set; they capture `this` and are taken out
    // afterwards.
    m_form.reset();
    links::setOpener(nullptr);
    quorvel::ui::MessageBox::setInterceptor(nullptr);
}

// Maps through the panel in between: Image1 at rest sits at (0, 1) in Panel1 at (208, 184), and
// the centre of its 32 by 32 rect is (15, 15), which gives (223, 200).
QPoint UsageDialogTest::centreOf(const char* name) const
{
    auto* widget = m_form->findChild<QWidget*>(QLatin1String(name));
    Q_ASSERT(widget);
    return widget->mapTo(m_form.get(), widget->rect().center());
}

bool UsageDialogTest::showForm()
{
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return false;
    // Two different points, so at least one of them is a real move wherever the mouse was before.
    moveTo(QPoint(1, 1));
    moveTo(QPoint(2, 2));
    return true;
}

void UsageDialogTest::frame()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("Form2"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("使用说明"));
    QCOMPARE(m_form->pos(), QPoint(350, 180));
    QCOMPARE(m_form->size(), QSize(430, 260));
    // Minimum and maximum both equal the size, so the user cannot resize the dialog.
    QCOMPARE(m_form->minimumSize(), QSize(430, 260));
    QCOMPARE(m_form->maximumSize(), QSize(430, 260));
    // Building the content must not show the dialog.
    QVERIFY(!m_form->isVisible());
}

// Eleven labels, Label3 to Label13, one every 16 pixels: the tops run from 6 to 6 + 10 × 16 = 166.
void UsageDialogTest::textLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("text");

    const QString quote = QStringLiteral("\"");
    QTest::addRow("line 1, the header") << "Label3" << 6
        << QStringLiteral("本程序生成的所有代码都是以一个头文件（reg061.h）做支持的。");
    QTest::addRow("line 2, button caption in ASCII quotes") << "Label4" << 22
        << QStringLiteral("为了方便使用，程序中集成了该头文件，使用时点击") + quote
               + QStringLiteral("显示头文件") + quote;
    QTest::addRow("line 3") << "Label5" << 38
        << QStringLiteral("按钮，就会弹出reg061.h头文件，然后点右键，保存之即可。");
    QTest::addRow("line 4") << "Label6" << 54
        << QStringLiteral("程序设置分多页，这些页有相关内容的都会自动调节一致，在某一");
    QTest::addRow("line 5") << "Label7" << 70
        << QStringLiteral("页设置的某个寄存器状态，在另外一页如果仍用到同一寄存器，则");
    QTest::addRow("line 6") << "Label8" << 86 << QStringLiteral("它们内容一致。");
    QTest::addRow("line 7, check box caption in ASCII quotes") << "Label9" << 102
        << QStringLiteral("需要编辑生成的代码时，去掉") + quote + QStringLiteral("文本只读") + quote
               + QStringLiteral("前面的钩即可。");
    QTest::addRow("line 8") << "Label10" << 118
        << QStringLiteral("可选择是否显示注释，为了程序清晰，推荐显示注释。");
    QTest::addRow("line 9") << "Label11" << 134 << QStringLiteral("谢谢您使用本程序！");
    // The number here and the address in the next row come from the links module, so these rows
    // follow a change made there.
    QTest::addRow("line 10, the contact") << "Label12" << 150
        << QStringLiteral("如果发现BUG，请联系作者：QQ:") + links::contactNumber() + QStringLiteral("。");
    QTest::addRow("line 11, the web log") << "Label13" << 166
        << QStringLiteral("作者博客：") + links::webLog();
}

void UsageDialogTest::textLines()
{
    QFETCH(QString, name);
    QFETCH(int, top);
    QFETCH(QString, text);

    auto* label = m_form->findChild<QLabel*>(name);
    QVERIFY(label);
    // A direct child of the dialog, which makes the position checked below one in dialog
    // coordinates.
    QCOMPARE(label->parentWidget(), m_form.get());
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), QPoint(8, top));
    // One line each: the next line 16 pixels down must not be covered.
    QVERIFY(!label->wordWrap());
    // The label starts at x = 8, so a width of at most 430 - 8 = 422 keeps its right edge inside
    // the dialog.
    QVERIFY2(label->width() <= m_form->width() - 8, qPrintable(QString::number(label->width())));
}

void UsageDialogTest::iconPanels_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("caption");

    // A panel is 33 high and its icon 32, resting at top 1. That leaves the one pixel by which the
    // icon rises under the mouse without being cut off.
    QTest::addRow("chat, left") << "Panel2" << QRect(72, 184, 65, 33) << "Image2" << "Q我";
    QTest::addRow("latest version, right")
        << "Panel1" << QRect(208, 184, 137, 33) << "Image1" << "获取最新版本";
}

void UsageDialogTest::iconPanels()
{
    QFETCH(QString, panel);
    QFETCH(QRect, place);
    QFETCH(QString, image);
    QFETCH(QString, caption);

    auto* frame = m_form->findChild<QFrame*>(panel);
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), place);
    QCOMPARE(frame->frameShape(), QFrame::NoFrame);

    // Searched from the panel and not from the dialog, so an icon put in the wrong panel is not
    // found.
    auto* icon = frame->findChild<QLabel*>(image);
    QVERIFY(icon);
    QCOMPARE(icon->geometry(), QRect(0, 1, 32, 32));
    QCOMPARE(icon->cursor().shape(), Qt::PointingHandCursor);
    // Drawn for this screen's device pixel ratio (ctest runs this case under
    // QT_SCALE_FACTOR 1.5 and 2 too), not a 1x bitmap enlarged.
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(icon->pixmap().devicePixelRatio(), icon->devicePixelRatioF());
    // At a ratio of 1.5 the pixmap holds 48 by 48 pixels, which is 32 by 32 in device-independent
    // units and so fills the label exactly.
    QCOMPARE(icon->pixmap().deviceIndependentSize().toSize(), icon->size());

    // The caption is found as the label in the panel that is not the icon, so the test does not
    // depend on its name.
    QLabel* text = nullptr;
    for (auto* label : frame->findChildren<QLabel*>())
        if (label != icon)
            text = label;
    QVERIFY(text);
    QCOMPARE(text->text(), caption);
    QCOMPARE(text->pos(), QPoint(40, 10));
    // A child is clipped to its parent, so a caption wider than the panel would lose its end.
    QVERIFY(frame->rect().contains(text->geometry()));
}

void UsageDialogTest::showIsNotModal()
{
    QVERIFY(showForm());
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->isModal());
    QCOMPARE(m_form->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// A dialog with a parent is centred over it on show unless it was placed.
void UsageDialogTest::showOverMainWindowKeepsPlace()
{
    QWidget mainWindow;
    mainWindow.setGeometry(200, 160, 650, 500);
    mainWindow.show();
    // Declared after its parent, so it is destroyed first; the other way round the parent would
    // delete an object on the stack.
    TForm2 form(&mainWindow);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.isWindow());
    // Centred over this window, the dialog would come to about (310, 280) instead.
    QCOMPARE(form.pos(), QPoint(350, 180));
    QCOMPARE(form.size(), QSize(430, 260));
}

// Each row moves the mouse over the named places in turn and then reads the
// icons' tops.
void UsageDialogTest::hover_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("image1Top");
    QTest::addColumn<int>("image2Top");

    // A top of 1 is the icon at rest and 0 is the icon raised. Only the last place of a path
    // decides the result, so the rows that leave an icon check that it drops back.
    QTest::addRow("at rest") << QStringList{} << 1 << 1;
    QTest::addRow("over the latest-version icon") << QStringList{"Image1"} << 0 << 1;
    QTest::addRow("over the chat icon") << QStringList{"Image2"} << 1 << 0;
    QTest::addRow("icon, then its own panel") << QStringList{"Image1", "Panel1"} << 1 << 1;
    QTest::addRow("icon, then the other panel") << QStringList{"Image2", "Panel1"} << 1 << 1;
    QTest::addRow("icon, then its caption") << QStringList{"Image1", "Label1"} << 1 << 1;
    QTest::addRow("icon, then a text line") << QStringList{"Image2", "Label8"} << 1 << 1;
    QTest::addRow("icon, then the bare dialog") << QStringList{"Image1", "background"} << 1 << 1;
    QTest::addRow("back onto the icon") << QStringList{"Image1", "Panel1", "Image1"} << 0 << 1;
}

void UsageDialogTest::hover()
{
    QFETCH(QStringList, path);
    QFETCH(int, image1Top);
    QFETCH(int, image2Top);

    QVERIFY(showForm());
    for (const QString& place : path) {
        if (place == QLatin1String("background")) {
            // Right of Panel1, which ends at x = 344, and below both panels, which end at y = 216.
            moveTo(QPoint(400, 240));
        } else if (place.startsWith(QLatin1String("Panel"))) {
            // A corner of the panel that neither icon nor caption covers.
            auto* panel = m_form->findChild<QWidget*>(place);
            // For Panel1, 137 by 33, this is (135, 31) in the panel and (343, 215) in the dialog.
            moveTo(panel->mapTo(m_form.get(), QPoint(panel->width() - 2, panel->height() - 2)));
        } else {
            // The centre stays on the icon when it rises by a pixel, so the hover does not end
            // itself.
            moveTo(centreOf(qPrintable(place)));
        }
    }
    QCOMPARE(image("Image1")->y(), image1Top);
    QCOMPARE(image("Image2")->y(), image2Top);
    // The icons move up, not sideways.
    QCOMPARE(image("Image1")->x(), 0);
    QCOMPARE(image("Image2")->x(), 0);
}

void UsageDialogTest::iconClickOpensLink_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QUrl>("link");

    QTest::addRow("获取最新版本 opens the latest-version page") << "Image1" << links::latestVersion();
    QTest::addRow("Q我 opens the chat link") << "Image2" << links::chat();
}

void UsageDialogTest::iconClickOpensLink()
{
    QFETCH(QString, image);
    QFETCH(QUrl, link);

    // Without these checks an empty link would match itself and the row would still pass.
    QVERIFY(link.isValid());
    QVERIFY(!link.scheme().isEmpty());
    QVERIFY(showForm());
    const QPoint centre = centreOf(qPrintable(image));
    moveTo(centre);
    // `this->` is needed because the fetched `image` string hides the method of that name.
    QCOMPARE(this->image(qPrintable(image))->y(), 0);

    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_opened, std::vector<QUrl>{link});
    // The click lowers the icon again although the mouse still rests on it.
    QCOMPARE(this->image(qPrintable(image))->y(), 1);
    QVERIFY(m_boxes.empty());  // opened: nothing to say
}

// The same rows as for links that open, so both outcomes are tested for each icon.
void UsageDialogTest::linkThatCannotOpenIsShown_data() { iconClickOpensLink_data(); }

// No browser, no chat client: the link comes up over the dialog in a message
// whose plain text can be selected and copied.
void UsageDialogTest::linkThatCannotOpenIsShown()
{
    QFETCH(QString, image);
    QFETCH(QUrl, link);
    // Must come before the click: the opener reads it when called. init() sets it back to true for
    // the next row.
    m_linksOpen = false;
    QVERIFY(showForm());
    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {}, centreOf(qPrintable(image)));
    // The link is still tried, once, before the message comes up.
    QCOMPARE(m_opened, std::vector<QUrl>{link});
    QCOMPARE(m_boxes.size(), std::size_t{1});
    QCOMPARE(m_boxes[0].parent, m_form.get());
    QCOMPARE(m_boxes[0].icon, QMessageBox::Warning);
    QVERIFY(m_boxes[0].selectable);
    QVERIFY2(m_boxes[0].text.contains(link.toString()), qPrintable(m_boxes[0].text));

    // The request was merely recorded, so the box is built here, without being shown, to look at
    // its real label.
    const std::unique_ptr<QMessageBox> box = quorvel::ui::MessageBox::build(m_boxes[0]);
    // The name that QMessageBox itself gives to the label holding its text.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

void UsageDialogTest::pressDraggedOffIconOpensNothing()
{
    QVERIFY(showForm());
    // Qt sends the release to the widget that took the press, even when the mouse has left it. The
    // icon thus sees both events, and just the release position shows that this is no click.
    QTest::mousePress(m_form->windowHandle(), Qt::LeftButton, {}, centreOf("Image1"));
    QTest::mouseRelease(m_form->windowHandle(), Qt::LeftButton, {}, QPoint(400, 240));
    QVERIFY(m_opened.empty());
}

void UsageDialogTest::escapeCloses()
{
    QVERIFY(showForm());
    // QDialog turns Escape into reject(), which hides the dialog.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_opened.empty());
}

// Tab stops at the two icons, left to right, a ring shows around the one
// that has the focus, and Space or Return opens its link.
void UsageDialogTest::iconsOpenFromTheKeyboard()
{
    QVERIFY(showForm());
    m_form->activateWindow();
    // Tab and the focus ring need the active window, so wait until the window system has made it
    // so.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // The keyboard stops are the panels, whereas the mouse tests click the icons inside them.
    auto* chat = m_form->findChild<QWidget*>(QStringLiteral("Panel2"));
    auto* latest = m_form->findChild<QWidget*>(QStringLiteral("Panel1"));
    quorvel::test::TabThroughLinks(m_form.get(), latest, {{chat, Qt::Key_Space}, {latest, Qt::Key_Return}});
    // A failed check in the helper returns from the helper alone, so the failure has to be asked
    // for here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_opened, (std::vector<QUrl>{links::chat(), links::latestVersion()}));
}

QTEST_MAIN(UsageDialogTest)
#include "tst_usage_dialog.moc"
