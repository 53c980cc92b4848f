// Every outside link of the program and the one place that opens them.
// The addresses are build settings (see README, "Links").
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

class QWidget;

namespace quorvel::links {

QUrl forum1();          // BannerImage1
QUrl forum2();          // BannerImage2
QUrl latestVersion();   // usage dialog, "获取最新版本"
QUrl chat();            // usage dialog, "Q我"
QString contactNumber();  // usage dialog, line 10
QString webLog();         // usage dialog, line 11

// Hands `url` to the desktop (QDesktopServices::openUrl) or, in tests, to the
// opener set here. Where nothing takes it (no browser, no handler for its
// scheme), a message over `parent` shows the link as text that can be
// selected and copied.
void open(const QUrl& url, QWidget* parent);
// True when the link was handed on.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

}  // namespace quorvel::links
