#include "ui/application.h"

#include <QColor>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QLibraryInfo>
#include <QPalette>
#include <QTranslator>

#include "generator/version.h"
#include "ui/font_warmup.h"
#include "ui/guard.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/widgets/pictures.h"

namespace quorvel::ui {

namespace {
int caughtByNotify = 0;

// Without a session bus to talk to (DBUS_SESSION_BUS_ADDRESS unset, no
// $XDG_RUNTIME_DIR/bus), libdbus and GLib start one for the X display
// through dbus-launch as soon as Qt's platform theme or accessibility looks
// for the bus: a dbus-launch and a dbus-daemon that outlive the program. The
// address is set to one that connects nowhere instead, so that the program
// runs as on a machine without D-Bus and leaves no process behind.
void keepSessionBusFromAutolaunching()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;  // the bus libdbus and GLib look for first, without launching anything
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// What runs before QApplication is made, as its constructor's argument.
int& beforeQt(int& argc)
{
    keepSessionBusFromAutolaunching();
    startFontWarmUp();
    return argc;
}

// How far a mark's fill moves from the window colour towards the text colour.
constexpr float kMarkFillShare = 0.2F;

QColor mixed(const QColor& from, const QColor& to, float share)
{
    const auto mix = [share](float a, float b) { return a + (b - a) * share; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

// Styles fill the mark of a radio button or a check box with the text-field
// colour (Base) and outline it in a darkened window colour. In a palette whose
// text fields are darker than the window (Adwaita's dark variant through the
// gtk3 platform theme, the usual dark Fusion palettes) fill and outline meet:
// an unchecked mark is a black disc without an edge. There the marks are
// filled with a shade a fifth of the way from the window colour to the text
// colour instead: light enough for the outline to show, dark enough for the
// check to. Text fields keep their own colour.
void keepMarksVisible()
{
    for (const char* buttonClass : {"QCheckBox", "QRadioButton"}) {
        QPalette palette = QApplication::palette(buttonClass);
        if (palette.color(QPalette::Active, QPalette::Base).lightnessF() >=
            palette.color(QPalette::Active, QPalette::Window).lightnessF())
            continue;  // so also once filled here, when setPalette() below sends the event again
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base,
                             mixed(palette.color(group, QPalette::Window), palette.color(group, QPalette::WindowText),
                                   kMarkFillShare));
        }
        QApplication::setPalette(palette, buttonClass);
    }
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(beforeQt(argc), argv)
{
    finishFontWarmUp();
    keepMarksVisible();
}

bool Application::event(QEvent* event)
{
    // Sent for every new palette: a theme's, the program's or a style's. A
    // new application palette drops the class palettes made from the old one.
    if (event->type() == QEvent::ApplicationPaletteChange)
        runGuarded(keepMarksVisible);
    return QApplication::event(event);
}

int Application::errorsCaughtByNotify() { return caughtByNotify; }

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Handlers are guarded where they are connected (ui/guard.h); an error
    // that still gets here has passed through Qt, but is shown all the same.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++caughtByNotify;
        showCurrentError();
    }
    return false;
}

void Application::showError(const QString& text)
{
    MessageBox::show({nullptr, QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text});
}

void identifyApplication()
{
    // The display name follows the application name; setting it as well would
    // make X11 window titles read "Quorvel v1.7 — Quorvel".
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(ToQString(kDesktopFileName));
}

QIcon applicationIcon()
{
    // Decoded once and shared by every window. The sizes a window icon is
    // drawn at: title bars, task lists and window switchers, up to twice 32
    // pixels. The larger renderings are for the desktop's icon theme, which
    // takes them from the installed files, not from the running program.
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64}) {
            const QPixmap pixmap = QPixmap::fromImage(readPng(QStringLiteral(":/icons/quorvel-%1.png").arg(size)));
            if (!pixmap.isNull())
                made.addPixmap(pixmap);
        }
        return made;
    }();
    return icon;
}

bool installQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace quorvel::ui
