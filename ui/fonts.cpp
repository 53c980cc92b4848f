#include "ui/fonts.h"

namespace quorvel::ui::fonts {
namespace {

const QString kMicroHei = QStringLiteral("WenQuanYi Micro Hei");
const QString kMicroHeiMono = QStringLiteral("WenQuanYi Micro Hei Mono");

QFont make(QStringList families, int pixelSize, QFont::StyleHint hint = QFont::AnyStyle)
{
    QFont font;
    families << chineseFallbacks();
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setStyleHint(hint);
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

}  // namespace quorvel::ui::fonts
