#include "ui/links.h"

#include <utility>

#include <QDesktopServices>

#include "ui/links_config.h"

namespace quorvel::links {
namespace {
Opener& currentOpener()
{
    static Opener opener;
    return opener;
}
}  // namespace

QUrl forum1() { return QUrl(QStringLiteral(QUORVEL_FORUM1_URL)); }
QUrl forum2() { return QUrl(QStringLiteral(QUORVEL_FORUM2_URL)); }
QUrl latestVersion() { return QUrl(QStringLiteral(QUORVEL_LATEST_URL)); }
QUrl chat() { return QUrl(QStringLiteral(QUORVEL_CHAT_URL)); }
QString contactNumber() { return QStringLiteral(QUORVEL_CONTACT); }
QString webLog() { return QStringLiteral(QUORVEL_WEBLOG_URL); }

void open(const QUrl& url)
{
    if (currentOpener())
        currentOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void setOpener(Opener opener) { currentOpener() = std::move(opener); }

}  // namespace quorvel::links
