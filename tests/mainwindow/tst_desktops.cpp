// The windows on the desktop the test runs on: the platform theme comes from
// the environment, and ctest runs this under Fusion alone, under qt6ct and
// under gtk3, each with its light and its dark palette. The five tabs show
// their whole captions in the narrowest notebook; on every palette, a dark
// one set by the program included, captions and marks stay readable, the
// timebase picture follows the palette and the header viewer stays white.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/main_layout.h"

#include "controls.h"

namespace {

// QTabBar::initStyleOption is protected; its address may be taken through a
// class that makes it public, and called on any tab bar.
struct TabBarAccess : QTabBar {
    using QTabBar::initStyleOption;
};

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of `image` inside `region`.
std::vector<QRgb> pixels(const QImage& image, const QRegion& region)
{
    std::vector<QRgb> result;
    for (const QRect& rect : region & QRegion(image.rect())) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                result.push_back(image.pixel(x, y) | 0xff000000u);
        }
    }
    return result;
}

// The commonest colour: the background a caption stands on.
QRgb commonest(const std::vector<QRgb>& colours)
{
    std::map<QRgb, int> counts;
    for (QRgb c : colours)
        ++counts[c];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// How far the most distinct pixel stands out from the background.
double textContrast(const std::vector<QRgb>& colours)
{
    const QRgb background = commonest(colours);
    double best = 1;
    for (QRgb c : colours)
        best = std::max(best, contrast(c, background));
    return best;
}

bool darker(QRgb a, QRgb b) { return luminance(a) < luminance(b); }

// How far apart the lightest and the darkest pixel are.
double spread(const std::vector<QRgb>& colours)
{
    const auto [dark, light] = std::minmax_element(colours.begin(), colours.end(), darker);
    return contrast(*dark, *light);
}

// How far the darkest pixel (a mark's outline) stands out from `fill`.
double outline(const std::vector<QRgb>& colours, QRgb fill)
{
    return contrast(*std::min_element(colours.begin(), colours.end(), darker), fill);
}

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// The usual dark palette of Fusion programs: text fields darker than the window.
QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53), QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Base, QColor(25, 25, 25));
    palette.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return palette;
}

// Enabled text must read as text; disabled text is dimmed on purpose (Fusion's
// light palette: 1.8 to 1) but must still show.
constexpr double kTextContrast = 4.5;
constexpr double kDisabledTextContrast = 1.5;
// An unchecked mark's outline against its own fill (Fusion's light palette:
// 1.9 to 1; a black disc, whose outline melts into it: 1.0 to 1); a checked
// mark's check against the rest of it.
constexpr double kOutlineContrast = 1.4;
constexpr double kCheckContrast = 3.0;

}  // namespace

class TestDesktops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void readable_data();
    void readable();
    // Last: its second row changes the application's style.
    void tabsShowWholeCaptions_data();
    void tabsShowWholeCaptions();

private:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    // Grabs `window` as shown and checks every caption and mark in it.
    void checkWindow(QWidget* window);
    void checkTimebasePicture();
    void checkHeaderViewer();
    // Sets the application palette and lets it reach every window: Qt hands
    // a new palette on through posted events.
    void applyPalette(const QPalette& palette);

    std::unique_ptr<TForm1> m_window;
    QPalette m_themePalette;
    bool m_darkTheme = false;
};

void TestDesktops::initTestCase()
{
    // The platform theme is picked when the application starts; one that did
    // not load leaves Qt's own, and this run would test nothing of it.
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (!theme.isEmpty()) {
        const std::map<QString, std::pair<const char*, const char*>> plugins = {
            {QStringLiteral("qt6ct"), {"libqt6ct.so", "qt6ct"}},
            {QStringLiteral("gtk3"), {"libqgtk3.so", "qt6-gtk-platformtheme"}},
        };
        const auto plugin = plugins.find(theme);
        QVERIFY2(plugin != plugins.end(), qPrintable(QStringLiteral("no check for the theme ") + theme));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        if (!maps.readAll().contains(plugin->second.first)) {
            QSKIP(qPrintable(QStringLiteral("the %1 platform theme is not installed (Debian package %2)")
                                 .arg(theme, QString::fromLatin1(plugin->second.second))));
        }
    }
    m_themePalette = QApplication::palette();
    m_darkTheme = qEnvironmentVariableIsSet("QUORVEL_DARK_THEME");
    QVERIFY2(isDark(m_themePalette) == m_darkTheme, m_darkTheme ? "the theme's palette is not dark"
                                                                 : "the theme's palette is dark");
    qInfo("style %s, theme %s, %s palette", qPrintable(QApplication::style()->name()),
          theme.isEmpty() ? "none" : qPrintable(theme), m_darkTheme ? "dark" : "light");

    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QLocale::setDefault(QLocale::c());
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form5 = new TForm5;
    m_window = std::make_unique<TForm1>();
    Form1 = m_window.get();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDesktops::applyPalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    const QColor window = palette.color(QPalette::Window);
    QTRY_COMPARE(m_window->palette().color(QPalette::Window), window);
    QTRY_COMPARE(child<QCheckBox>("EN_zhushi")->palette().color(QPalette::Window), window);
    QTRY_COMPARE(Form2->palette().color(QPalette::Window), window);
}

void TestDesktops::cleanup()
{
    applyPalette(m_themePalette);
    Form2->hide();
    Form3->hide();
}

void TestDesktops::tabsShowWholeCaptions_data()
{
    QTest::addColumn<QString>("style");  // set while the program runs; empty: the one it started with
    QTest::addRow("the style the program started with") << QString();
    QTest::addRow("Windows, set while the program runs") << QStringLiteral("Windows");
}

// At the window's default size each tab holds its whole caption: the text
// rectangle the style itself gives the tab is as wide as the caption in the
// tab bar's font, nothing is elided, and no tab runs past the bar, which
// stays within the notebook. The font is no smaller than that needs.
void TestDesktops::tabsShowWholeCaptions()
{
    QFETCH(QString, style);
    auto* notebook = child<QTabWidget>("Page");
    if (!style.isEmpty()) {
        // Unfitted, as before the first fitting: the new style's margins must
        // bring the fitting back.
        notebook->tabBar()->setFont(quorvel::ui::fonts::page());
        QApplication::setStyle(style);
        QCOMPARE(QApplication::style()->name(), style.toLower());
    }
    QCOMPARE(m_window->size(), QSize(quorvel::ui::kMinimumWindowWidth, quorvel::ui::kMinimumWindowHeight));
    const int width = quorvel::ui::ComputeMainLayout(quorvel::ui::kMinimumWindowWidth).notebookWidth;
    QCOMPARE(notebook->geometry(), QRect(0, 0, width, m_window->height()));
    QTabBar* bar = notebook->tabBar();
    QVERIFY(notebook->rect().contains(bar->geometry()));
    qInfo("tab font %d px under %s", bar->font().pixelSize(), qPrintable(bar->style()->name()));

    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab option;
        (bar->*(&TabBarAccess::initStyleOption))(&option, i);
        const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const QString caption = bar->tabText(i);
        QCOMPARE(option.text, caption);
        QVERIFY2(text.width() >= metrics.horizontalAdvance(caption),
                 qPrintable(QStringLiteral("%1: %2 pixels for a caption of %3")
                                .arg(caption)
                                .arg(text.width())
                                .arg(metrics.horizontalAdvance(caption))));
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(caption));
    }

    const int pagePixels = quorvel::ui::fonts::page().pixelSize();
    if (bar->font().pixelSize() < pagePixels) {
        QTabBar larger;
        QFont font = bar->font();
        font.setPixelSize(font.pixelSize() + 1);
        larger.setFont(font);
        for (int i = 0; i < bar->count(); ++i)
            larger.addTab(bar->tabText(i));
        QVERIFY2(larger.sizeHint().width() > width, "a larger tab font would fit too");
    } else {
        QCOMPARE(bar->font().pixelSize(), pagePixels);
    }
}

void TestDesktops::readable_data()
{
    QTest::addColumn<bool>("setDark");
    QTest::addRow("%s palette of the theme", m_darkTheme ? "dark" : "light") << false;
    if (!m_darkTheme)
        QTest::addRow("a dark palette set by the program") << true;
}

// Every page, the toolbar and the dialogs, as the user sees them.
void TestDesktops::readable()
{
    QFETCH(bool, setDark);
    if (setDark)
        applyPalette(darkPalette());
    QVERIFY(isDark(QApplication::palette()) == (setDark || m_darkTheme));

    auto* notebook = child<QTabWidget>("Page");
    child<QAbstractButton>("Button1")->click();  // code in the code area
    for (int page = 0; page < notebook->count(); ++page) {
        notebook->setCurrentIndex(page);
        checkWindow(m_window.get());
    }
    notebook->setCurrentIndex(1);
    checkTimebasePicture();
    for (QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        checkWindow(dialog);
        dialog->hide();
    }
    checkHeaderViewer();
}

void TestDesktops::checkWindow(QWidget* window)
{
    const QImage shot = window->grab().toImage();
    QStringList faults;
    // `text` in window coordinates; only what no other control covers counts.
    const auto checkText = [&](QWidget* control, QRect text) {
        const QRegion visible = control->visibleRegion() & QRegion(text);
        if (visible.isEmpty())
            return;
        const std::vector<QRgb> colours = pixels(shot, visible.translated(control->mapTo(window, QPoint(0, 0))));
        const double wanted = control->isEnabled() ? kTextContrast : kDisabledTextContrast;
        const double got = textContrast(colours);
        if (got < wanted)
            faults << QStringLiteral("%1 text %2:1").arg(control->objectName()).arg(got, 0, 'f', 2);
    };
    const auto inner = [](QWidget* w, int margin) { return w->rect().adjusted(margin, margin, -margin, -margin); };

    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->window() != window)
            continue;
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            checkText(label, label->contentsRect());
        } else if (auto* push = qobject_cast<QPushButton*>(control)) {
            checkText(push, inner(push, 5));
        } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            auto* button = static_cast<QAbstractButton*>(control);
            const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            QStyle* style = button->style();
            if (!button->text().isEmpty())
                checkText(button, style->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                                              : QStyle::SE_CheckBoxContents, &option, button));
            // The mark: an unchecked one shows its outline, a checked one its check.
            const QRect mark = style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                           : QStyle::SE_CheckBoxIndicator, &option, button)
                                   .translated(button->mapTo(window, QPoint(0, 0)));
            const std::vector<QRgb> colours = pixels(shot, QRegion(mark));
            const double got = button->isChecked() ? spread(colours) : outline(colours, shot.pixel(mark.center()));
            const double wanted = button->isChecked() ? kCheckContrast : kOutlineContrast;
            if (button->isEnabled() && got < wanted)
                faults << QStringLiteral("%1 mark %2:1").arg(button->objectName()).arg(got, 0, 'f', 2);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            checkText(list, inner(list, 4).adjusted(0, 0, -20, 0));  // without the arrow
        } else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->text().isEmpty()) {
            checkText(edit, inner(edit, 3));
        } else if (auto* group = qobject_cast<QGroupBox*>(control); group && !group->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            checkText(group, group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group));
        } else if (auto* code = qobject_cast<QPlainTextEdit*>(control); code && !code->toPlainText().isEmpty()) {
            QWidget* viewport = code->viewport();
            checkText(code, QRect(viewport->mapTo(code, QPoint(0, 0)), QSize(viewport->width(), 40)));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

// The timebase picture is drawn on the page's own background, in the
// palette's text colour: no bitmap with a background of its own.
void TestDesktops::checkTimebasePicture()
{
    auto* picture = child<QWidget>("Image1");
    QWidget* page = picture->parentWidget();
    const QImage shot = m_window->grab().toImage();
    const QPoint origin = picture->mapTo(m_window.get(), QPoint(0, 0));
    const QRgb background = shot.pixel(page->mapTo(m_window.get(), QPoint(page->width() - 6, picture->height() / 2)));
    const QRgb text = picture->palette().color(QPalette::WindowText).rgb();
    QVERIFY(contrast(background, text) >= kTextContrast);

    QRegion drawn(QRect(origin, picture->size()));
    for (QWidget* marks : page->findChildren<QGroupBox*>())
        drawn -= QRect(marks->mapTo(m_window.get(), QPoint(0, 0)), marks->size());
    const std::vector<QRgb> colours = pixels(shot, drawn);
    const auto count = [&](QRgb colour) { return std::count(colours.begin(), colours.end(), colour); };
    QVERIFY2(count(background) > static_cast<long>(colours.size()) * 3 / 4,
             qPrintable(QString::number(count(background))));
    QVERIFY2(count(text) > 1000, qPrintable(QString::number(count(text))));
}

// The header viewer is white with black text on every palette.
void TestDesktops::checkHeaderViewer()
{
    auto* viewer = Form5->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    QVERIFY(viewer);
    Form5->show();  // the viewer takes its text as it first shows
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    const QImage shot = viewer->viewport()->grab().toImage();
    const std::vector<QRgb> colours = pixels(shot, QRegion(shot.rect()));
    QCOMPARE(commonest(colours), QColor(Qt::white).rgb());
    QVERIFY(textContrast(colours) >= kTextContrast);
}

int main(int argc, char** argv)
{
    quorvel::ui::Application app(argc, argv);
    TestDesktops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktops.moc"
