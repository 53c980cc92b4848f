#include "ui/Unit3.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "generator/version.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/qt_text.h"
#include "ui/screen_place.h"

TForm3* Form3 = nullptr;

namespace {

// Where it opens, as far as its screen lets it.
constexpr QPoint kPlace(467, 244);

// "Palatino Linotype" where it is installed, otherwise the nearest serif face.
QFont palatinoFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Palatino Linotype"), QStringLiteral("Palatino"),
                      QStringLiteral("TeX Gyre Pagella"), QStringLiteral("URW Palladio L"),
                      QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QStringList TForm3::historyLines()
{
    return {QStringLiteral("v1.0              2005.12.27"),
            QStringLiteral("v1.6              2006.5.30"),
            QStringLiteral("v1.7              2007.12.13"),
            QStringLiteral("最后更新     2007.12.19")};
}

TForm3::TForm3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("版本历史"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // Shown with exec(), which blocks the other windows until "确定".
    setModal(true);
    setFont(quorvel::ui::fonts::dialog());
    setFixedSize(227, 230);
    move(kPlace);
}

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    quorvel::ui::runGuarded([this] { quorvel::ui::fitOnFirstShowing(*this, kPlace, m_placedOnScreen); });
}

void TForm3::setVisible(bool visible)
{
    if (visible && !m_built)
        quorvel::ui::runGuarded([this] { buildContent(); });
    QDialog::setVisible(visible);
}

void TForm3::buildContent()
{
    if (m_built)
        return;
    m_built = true;

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(12, 12, 32, 32);
    image->setPixmap(quorvel::ui::applicationIcon().pixmap(QSize(32, 32), image->devicePixelRatioF()));
    image->setAccessibleName(quorvel::ui::ToQString(quorvel::kProductLine));

    const QString version = quorvel::ui::ToQString(quorvel::kVersion);
    auto* product = new QLabel(QStringLiteral("Quorvel    v") + version, this);
    product->setObjectName(QStringLiteral("Label1"));
    product->setFont(palatinoFont(14));
    product->move(56, 12);
    product->adjustSize();

    auto* author = new QLabel(QString(), this);
    author->setObjectName(QStringLiteral("Label2"));
    author->setFont(palatinoFont(11));
    author->move(56, 32);
    author->adjustSize();

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(12, 56, 205, 137);

    // The lines stand on the dialog, above the frame, at dialog coordinates.
    const QStringList lines = historyLines();
    for (int i = 0; i < lines.size(); ++i) {
        auto* label = new QLabel(lines[i], this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 3));
        label->move(32, 64 + 16 * i);
        label->adjustSize();
        label->raise();
    }

    auto* button = new QPushButton(QStringLiteral("确定"), this);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(144, 202, 75, 25);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, quorvel::ui::guarded(this, &TForm3::Button1Click));
}

void TForm3::Button1Click() { accept(); }
