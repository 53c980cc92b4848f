// The application object of the program and its tests: one place where an
// error escaping an event handler is caught and shown, and where dark
// palettes are made readable.
#pragma once

#include <QApplication>
#include <QIcon>

namespace quorvel::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Keeps the marks of radio buttons and check boxes visible in every
    // palette the program gets (see keepMarksVisible in application.cpp).
    bool event(QEvent* event) override;

    // Shows an exception that escaped an event handler in a critical message
    // box titled with the application's title; the event loop then goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // The critical box for an error, used by notify() and by start-up.
    static void showError(const QString& text);

    // How many errors notify() has caught: each is one that unwound through
    // Qt's event delivery because a handler was not guarded.
    static int errorsCaughtByNotify();
};

// The program's name, the one its X11 windows carry as their class and
// the desktop entry names as StartupWMClass, and the name of its desktop
// entry, by which docks tie the windows to their launcher.
void identifyApplication();

// The program's icon at the sizes windows are drawn with, 16 to 64 pixels
// (a size missing from the assets is skipped), decoded once.
QIcon applicationIcon();

// Makes Qt's own texts (the OK of a message box, the file dialog) Chinese like
// the rest of the program, whatever the system's language. Returns false when
// Qt's Chinese translation is not installed; Qt's English texts stay then.
bool installQtTranslations(QCoreApplication& app);

}  // namespace quorvel::ui
