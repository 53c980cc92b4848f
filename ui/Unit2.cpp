#include "ui/Unit2.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/keyboard_link.h"
#include "ui/links.h"
#include "ui/screen_place.h"
#include "ui/widgets/pictures.h"

TForm2* Form2 = nullptr;

namespace {

// Where it opens, as far as its screen lets it.
constexpr QPoint kPlace(350, 180);
constexpr int kIconSize = 32;
constexpr int kIconRestTop = 1;
constexpr int kIconRaisedTop = 0;

// Builds one borderless icon button: the 32-pixel icon at 0, 1 and its caption
// at 40, 10.
QFrame* makeIconPanel(QWidget* parent, const QString& panelName, const QRect& place,
                      const QString& imageName, const QString& iconPath,
                      const QString& captionName, const QString& caption, QLabel** image)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(panelName);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(place);
    panel->setMouseTracking(true);
    panel->setAccessibleName(caption);  // what a screen reader names where Tab stops

    auto* icon = new QLabel(panel);
    icon->setObjectName(imageName);
    icon->setGeometry(0, kIconRestTop, kIconSize, kIconSize);
    // A missing picture leaves an empty, still clickable square.
    icon->setPixmap(quorvel::ui::picture(iconPath, icon->devicePixelRatioF()));
    icon->setCursor(Qt::PointingHandCursor);
    icon->setMouseTracking(true);
    icon->setAccessibleName(caption);  // a picture: a screen reader has nothing else to read

    auto* text = new QLabel(caption, panel);
    text->setObjectName(captionName);
    text->move(40, 10);
    text->adjustSize();
    // Tracked so that its moves reach the panel; an untracked label swallows them.
    text->setMouseTracking(true);

    *image = icon;
    return panel;
}

}  // namespace

QString TForm2::usageLine(int n)
{
    switch (n) {
    case 1: return QStringLiteral("本程序生成的所有代码都是以一个头文件（reg061.h）做支持的。");
    case 2: return QStringLiteral("为了方便使用，程序中集成了该头文件，使用时点击\"显示头文件\"");
    case 3: return QStringLiteral("按钮，就会弹出reg061.h头文件，然后点右键，保存之即可。");
    case 4: return QStringLiteral("程序设置分多页，这些页有相关内容的都会自动调节一致，在某一");
    case 5: return QStringLiteral("页设置的某个寄存器状态，在另外一页如果仍用到同一寄存器，则");
    case 6: return QStringLiteral("它们内容一致。");
    case 7: return QStringLiteral("需要编辑生成的代码时，去掉\"文本只读\"前面的钩即可。");
    case 8: return QStringLiteral("可选择是否显示注释，为了程序清晰，推荐显示注释。");
    case 9: return QStringLiteral("谢谢您使用本程序！");
    case 10:
        return QStringLiteral("如果发现BUG，请联系作者：QQ:") + quorvel::links::contactNumber()
            + QStringLiteral("。");
    case 11: return QStringLiteral("作者博客：") + quorvel::links::webLog();
    default: return {};
    }
}

TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("使用说明"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    setFont(quorvel::ui::fonts::dialog());
    setFixedSize(430, 260);
    move(kPlace);
    setMouseTracking(true);
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    quorvel::ui::runGuarded([this] { quorvel::ui::fitOnFirstShowing(*this, kPlace, m_placedOnScreen); });
}

void TForm2::setVisible(bool visible)
{
    if (visible && !m_panel1)
        quorvel::ui::runGuarded([this] { buildContent(); });
    QDialog::setVisible(visible);
}

void TForm2::buildContent()
{
    if (m_panel1)
        return;
    for (int n = 1; n <= 11; ++n) {
        auto* label = new QLabel(this);
        // Lines 10 and 11 carry the contact and the address from the build
        // settings: text, never markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(usageLine(n));
        label->setObjectName(QStringLiteral("Label%1").arg(n + 2));
        label->move(8, 6 + 16 * (n - 1));
        label->adjustSize();
        // Passes its moves on to the dialog: the text counts as background.
        label->setMouseTracking(true);
    }

    m_panel2 = makeIconPanel(this, QStringLiteral("Panel2"), QRect(72, 184, 65, 33),
                             QStringLiteral("Image2"), QStringLiteral(":/icons/chat.png"),
                             QStringLiteral("Label2"), QStringLiteral("Q我"), &m_image2);
    m_panel1 = makeIconPanel(this, QStringLiteral("Panel1"), QRect(208, 184, 137, 33),
                             QStringLiteral("Image1"), QStringLiteral(":/icons/update.png"),
                             QStringLiteral("Label1"), QStringLiteral("获取最新版本"), &m_image1);

    // Tab stops at the chat icon, then at the latest version's, as they stand left to right.
    quorvel::ui::openOnKeys(m_panel2, [this] { Image2Click(); });
    quorvel::ui::openOnKeys(m_panel1, [this] { Image1Click(); });

    for (QObject* watched : {static_cast<QObject*>(this), static_cast<QObject*>(m_panel1),
                             static_cast<QObject*>(m_panel2), static_cast<QObject*>(m_image1),
                             static_cast<QObject*>(m_image2)})
        watched->installEventFilter(this);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    quorvel::ui::runGuarded([&] { handled = filterEvent(watched, event); });
    return handled;
}

bool TForm2::filterEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == m_image1)
            Image1MouseMove();
        else if (watched == m_image2)
            Image2MouseMove();
        else
            PanelMouseMove();
        // Handled here: a move over an icon must not reach its panel, which
        // would lower the icon again.
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press dragged off the icon before release is no click.
        if (!widget || !widget->rect().contains(mouse->position().toPoint()))
            break;
        if (watched == m_image1) {
            Image1Click();
            return true;
        }
        if (watched == m_image2) {
            Image2Click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::Image1MouseMove() { m_image1->move(0, kIconRaisedTop); }

void TForm2::Image2MouseMove() { m_image2->move(0, kIconRaisedTop); }

void TForm2::PanelMouseMove()
{
    m_image1->move(0, kIconRestTop);
    m_image2->move(0, kIconRestTop);
}

void TForm2::Image1Click()
{
    m_image1->move(0, kIconRestTop);
    quorvel::links::open(quorvel::links::latestVersion(), this);
}

void TForm2::Image2Click()
{
    m_image2->move(0, kIconRestTop);
    quorvel::links::open(quorvel::links::chat(), this);
}
