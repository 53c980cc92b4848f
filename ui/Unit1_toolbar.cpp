// The main window's toolbar: its buttons and check boxes, the two banners
// and their links, Memo1 and its menu with the window's actions.
#include "ui/Unit1.h"

#include <string_view>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyboard_link.h"
#include "ui/links.h"
#include "ui/menu_keys.h"
#include "ui/pages/page_controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/text_area.h"

namespace {

using quorvel::ui::Make;
using quorvel::ui::MakeButton;

QCheckBox* checkBox(QWidget* parent, std::string_view name, const QString& text, QRect geometry)
{
    auto* box = Make<QCheckBox>(parent, name, text);
    box->setGeometry(geometry);
    return box;
}

}  // namespace

// Expects Panel2 to exist already, since Panel3 and Memo1 are made as its children. Only the
// banner keys, the menu actions and Memo1's context menu are connected here; the buttons and check
// boxes are left unconnected.
void TForm1::buildToolbar()
{
    Panel3 = Make<QWidget>(Panel2, "Panel3");
    // Without tracking, Qt sends move events only while a button is held, and a pointer going from
    // a banner to the bare panel would go unnoticed.
    Panel3->setMouseTracking(true);
    Panel3->installEventFilter(this);

    ButtonHeader = MakeButton(Panel3, "ButtonHeader", QStringLiteral(" 显示头文件 "), {14, 8, 67, 25});
    Button1 = MakeButton(Panel3, "Button1", QStringLiteral("生成程序"), {14, 40, 67, 25});
    Button6 = MakeButton(Panel3, "Button6", QStringLiteral("使用说明"), {94, 8, 67, 25});
    Button4 = MakeButton(Panel3, "Button4", QStringLiteral("退出"), {94, 40, 67, 25});
    Button2 = MakeButton(Panel3, "Button2", QStringLiteral("版本历史"), {176, 8, 65, 25});
    EN_zhushi = checkBox(Panel3, "EN_zhushi", QStringLiteral("显示注释"), {16, 72, 81, 17});
    EN_zhushi->setChecked(true);
    ReadOnly = checkBox(Panel3, "ReadOnly", QStringLiteral("文本只读"), {104, 72, 81, 17});
    ReadOnly->setChecked(true);

    // The pictures hold no text a screen reader could read: their names say
    // what they show, their descriptions where they lead.
    const auto banner = [this](std::string_view name, const QString& picture, int top, const QString& shows) {
        auto* image = Make<QLabel>(Panel3, name);
        // A missing picture leaves the place empty.
        image->setPixmap(quorvel::ui::picture(picture, image->devicePixelRatioF()));
        // The rest positions, 256 across and 8 or 48 down, are repeated in BannerMouseMove() and
        // must change together with these. At 37 pixels high the first banner covers rows 8 to 44,
        // so it stays clear of the second even when shifted down by one.
        image->setGeometry(256, top, 95, 37);
        image->setCursor(Qt::PointingHandCursor);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        image->setAccessibleName(shows);
        return image;
    };
    BannerImage1 = banner("BannerImage1", QStringLiteral(":/pictures/banner1.png"), 8, QStringLiteral("Quorvel 论坛"));
    BannerImage2 = banner("BannerImage2", QStringLiteral(":/pictures/banner2.png"), 48, QStringLiteral("讨论区"));
    // Runs only after both members are assigned: bannerLink() compares against BannerImage1, which
    // is still null inside the lambda above, so there the first banner would get the second one's
    // link.
    for (QLabel* image : {BannerImage1, BannerImage2}) {
        image->setAccessibleDescription(bannerLink(image).toString());
        quorvel::ui::openOnKeys(image, [this, image] { quorvel::links::open(bannerLink(image), this); });
    }

    Memo1 = Make<quorvel::ui::TextArea>(Panel2, "Memo1");
    Memo1->setAccessibleName(QStringLiteral("代码"));
    Memo1->setFont(quorvel::ui::fonts::code());
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(false);
    // The tab stop is a distance in pixels, not a count of characters, so the font has to be set
    // first. The fractional metrics keep eight columns exact: a space 7.2 pixels wide gives 57.6,
    // where a rounded 7 would give 56.
    Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).horizontalAdvance(QLatin1Char(' ')));
    // Called directly because ReadOnly was checked above while Memo1 was still null.
    ReadOnlyClick();

    // Memo1's own menu (copy, paste ...) and one more item: the pages set from
    // the code it holds, pasted or generated.
    m_setPagesFromCode = new QAction(QStringLiteral("按代码设置页面"), this);
    m_setPagesFromCode->setObjectName(QStringLiteral("SetPagesFromCode"));
    connect(m_setPagesFromCode, &QAction::triggered, this, quorvel::ui::guarded(this, &TForm1::SetPagesFromCodeClick));
    // The firmware file: from Memo1's menu, and on their keys from anywhere in the window.
    const auto fileAction = [this](const QString& text, const char* name, QKeySequence key, void (TForm1::*handler)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while its action belongs to a widget. Memo1's menu is made anew
        // for each opening, so the window itself has to hold the action for the key to work with
        // no menu open.
        addAction(action);
        connect(action, &QAction::triggered, this, quorvel::ui::guarded(this, handler));
        return action;
    };
    m_openFile = fileAction(QStringLiteral("打开代码文件…"), "OpenFile", QKeySequence(Qt::CTRL | Qt::Key_O),
                            &TForm1::OpenFileClick);
    m_writeBack = fileAction(QStringLiteral("写回代码文件"), "WriteBack", QKeySequence(Qt::CTRL | Qt::Key_S),
                             &TForm1::WriteBackClick);
    m_generateAll = fileAction(QStringLiteral("生成全部页面"), "GenerateAll",
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), &TForm1::GenerateAllClick);
    // With this policy a right click emits the signal instead of opening the editor's standard
    // menu, which Memo1Menu() therefore builds itself.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, quorvel::ui::guarded(this, &TForm1::Memo1Menu));
    quorvel::ui::openMenuOnMenuKeys(Memo1);
}

void TForm1::Memo1Menu(const QPoint& at)
{
    QMenu* menu = Memo1->createStandardContextMenu(at);
    // The caller owns the standard menu, and popup() returns while it is still open, so it deletes
    // itself on closing. The added actions have the window as parent and outlive it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(m_setPagesFromCode);
    menu->addSeparator();
    menu->addAction(m_openFile);
    menu->addAction(m_writeBack);
    menu->addAction(m_generateAll);
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // Memo1, whose frame would offset it.
    menu->popup(Memo1->viewport()->mapToGlobal(at));
}

// ---- the banners -----------------------------------------------------------

void TForm1::BannerMouseMove(QObject* over)
{
    // Each move goes to a fixed place, one pixel right and down of rest, so repeated mouse events
    // do not make a banner creep. Any object other than the two banners puts both back.
    if (over == BannerImage1) {
        BannerImage1->move(257, 9);
    } else if (over == BannerImage2) {
        BannerImage2->move(257, 49);
    } else {
        BannerImage1->move(256, 8);
        BannerImage2->move(256, 48);
    }
}

QUrl TForm1::bannerLink(const QObject* banner) const
{
    // Compares addresses only and never dereferences the pointer; anything but BannerImage1, null
    // included, yields the second forum's link.
    return banner == BannerImage1 ? quorvel::links::forum1() : quorvel::links::forum2();
}
