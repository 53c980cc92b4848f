#include "ui/fonts.h"

#include <QFontDatabase>

namespace quorvel::ui::fonts {
namespace {

const QString kMicroHei = QStringLiteral("WenQuanYi Micro Hei");
const QString kMicroHeiMono = QStringLiteral("WenQuanYi Micro Hei Mono");

// Qt asks fontconfig for substitutes of every face that is not installed
// (a full sort of the font list each time), even when a face later in the
// list is installed and is the one it takes. So a font asks only for the
// installed faces of its list, in their order: the face it gets is the same.
// The style hint only steers fontconfig's own choice, which is needed only
// where none of the faces is installed.
QFont make(QStringList families, int pixelSize, QFont::StyleHint hint = QFont::AnyStyle)
{
    static const QStringList installed = QFontDatabase::families();
    families << chineseFallbacks();
    QStringList present;
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive))
            present << family;
    }
    QFont font;
    font.setPixelSize(pixelSize);
    if (present.isEmpty()) {
        font.setFamilies(families);
        font.setStyleHint(hint);
    } else {
        font.setFamilies(present);
    }
    return font;
}

}  // namespace

QStringList chineseFallbacks() { return {kMicroHei, kMicroHeiMono}; }

QFont window()
{
    return make({QStringLiteral("新宋体"), QStringLiteral("NSimSun"), QStringLiteral("DejaVu Sans")}, 12);
}

QFont page()
{
    return make({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")}, 11, QFont::SansSerif);
}

QFont code()
{
    QFont font = make({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")}, 13,
                      QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QFont note()
{
    return make({QStringLiteral("新宋体-18030"), QStringLiteral("新宋体"), QStringLiteral("NSimSun"),
                 QStringLiteral("DejaVu Sans")},
                14);
}

QFont adcList()
{
    return make({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("DejaVu Sans")}, 12);
}

QFont dialog() { return make({QStringLiteral("新宋体"), QStringLiteral("NSimSun")}, 12); }

}  // namespace quorvel::ui::fonts
