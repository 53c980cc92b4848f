// Every outside link of the program and the one place that opens them.
// The addresses are build settings (see README, "Links").
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

namespace quorvel::links {

QUrl forum1();          // BannerImage1
QUrl forum2();          // BannerImage2
QUrl latestVersion();   // usage dialog, "获取最新版本"
QUrl chat();            // usage dialog, "Q我"
QString contactNumber();  // usage dialog, line 10
QString webLog();         // usage dialog, line 11

// Hands `url` to the desktop (QDesktopServices::openUrl) or, in tests, to the
// opener set here.
void open(const QUrl& url);
using Opener = std::function<void(const QUrl&)>;
void setOpener(Opener opener);

}  // namespace quorvel::links
