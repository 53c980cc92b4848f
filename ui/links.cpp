#include "ui/links.h"

#include <utility>

#include <QDesktopServices>
#include <QGuiApplication>

#include "ui/links_config.h"
#include "ui/message_box.h"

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

void open(const QUrl& url, QWidget* parent)
{
    const bool opened = currentOpener() ? currentOpener()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return;
    ui::MessageBox::show({.parent = parent,
                          .icon = QMessageBox::Warning,
                          .title = QGuiApplication::applicationDisplayName(),
                          .text = QStringLiteral("无法打开链接，请复制后在浏览器中打开：\n") + url.toString(),
                          .selectable = true});
}

void setOpener(Opener opener) { currentOpener() = std::move(opener); }

}  // namespace quorvel::links
