// The firmware file as the main window's project: opened into the pages,
// named in the title, written back with the pages' statements.
#include "ui/Unit1.h"

#include <variant>
#include <vector>

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include "generator/update.h"
#include "generator/version.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

using quorvel::ui::MessageBox;
using quorvel::ui::ToQString;

QString TForm1::firmwarePath() const { return m_firmware ? m_firmware->path : QString(); }

void TForm1::showTitle()
{
    const QString product = ToQString(quorvel::kProductLine);
    setWindowTitle(m_firmware ? QStringLiteral("%1 - %2").arg(product, m_firmware->name()) : product);
}

void TForm1::openFirmware(const QString& path)
{
    auto read = quorvel::ui::ReadFirmwareFile(path);
    if (const QString* failure = std::get_if<QString>(&read)) {
        MessageBox::show({this, QMessageBox::Critical, QGuiApplication::applicationDisplayName(), *failure});
        return;
    }
    m_firmware = std::move(std::get<quorvel::ui::FirmwareFile>(read));
    showTitle();
    const QString report = setPagesFromCode(m_firmware->text);
    MessageBox::show({this, QMessageBox::Information, QGuiApplication::applicationDisplayName(),
                      QStringLiteral("已打开“%1”。\n\n%2").arg(m_firmware->name(), report)});
}

void TForm1::OpenFileClick()
{
    const QString folder = m_firmware ? QFileInfo(m_firmware->path).absolutePath() : QString();
    const QString path = quorvel::ui::OpenDialog::run(
        {this, folder, QStringLiteral("C 代码 (*.c *.h *.inc *.C *.H);;所有文件 (*)")});
    if (!path.isEmpty())
        openFirmware(path);
}

void TForm1::WriteBackClick()
{
    const QString title = QGuiApplication::applicationDisplayName();
    if (!m_firmware) {
        MessageBox::show({this, QMessageBox::Information, title,
                          QStringLiteral("还没有打开代码文件：先用“打开代码文件…”（Ctrl+O）打开要写回的文件。")});
        return;
    }
    if (m_firmware->changedOnDisk()) {
        if (MessageBox::ask({this, QMessageBox::Warning, title,
                             QStringLiteral("“%1”在打开之后已被别的程序改动，现在写回会丢掉那些改动。\n\n"
                                            "重新读入这个文件吗？（否：不写回）")
                                 .arg(m_firmware->name())}))
            openFirmware(m_firmware->path);
        return;
    }
    std::vector<quorvel::PageSettings> pages;
    for (const quorvel::Page& page : quorvel::kPages)
        pages.push_back(*pageSettings(static_cast<int>(page.id)));
    quorvel::UpdateOptions options;
    options.skipAbsentPages = true;
    options.comments = showComments() ? quorvel::CommentPolicy::AsInFile : quorvel::CommentPolicy::Never;
    const quorvel::UpdateResult result = quorvel::UpdateFirmware(m_firmware->content.bytes, pages, options);
    if (!result.refusals.empty()) {
        QStringList reasons;
        for (const quorvel::UpdateRefusal& refusal : result.refusals)
            reasons << QStringLiteral("  ") + quorvel::ui::RefusalText(refusal);
        MessageBox::show({this, QMessageBox::Critical, title,
                          QStringLiteral("没有写回“%1”，文件保持原样：\n%2").arg(m_firmware->name(), reasons.join(u'\n'))});
        return;
    }
    if (!result.Changed(m_firmware->content.bytes)) {
        MessageBox::show({this, QMessageBox::Information, title,
                          QStringLiteral("“%1”已与页面的设置一致，不必写回。").arg(m_firmware->name())});
        return;
    }
    QString question = QStringLiteral("写回“%1”会改动这些行：\n\n%2")
                           .arg(m_firmware->name(), quorvel::ui::ChangesText(*m_firmware, result.text));
    // Only register statements are written: a handler the interrupts now need is the user's to add.
    for (const quorvel::MissingHandler& handler : result.missingHandlers) {
        question += QStringLiteral("\n\n注意：开启的中断需要处理函数 %1，文件中还没有它，请自行声明并编写：\n%2")
                        .arg(ToQString(handler.name), ToQString(handler.declaration));
    }
    const quorvel::ui::WriteBack answer = quorvel::ui::WriteBackQuestion::ask({this, title, question});
    if (answer == quorvel::ui::WriteBack::Cancel)
        return;
    quorvel::WriteOptions replace;
    replace.read = &m_firmware->content;
    replace.keepBackup = answer == quorvel::ui::WriteBack::WriteKeepingOld;
    if (const auto failure = quorvel::WriteFileAtomically(m_firmware->path.toStdString(), result.text, replace,
                                                          quorvel::ui::FirmwareWriteSeam())) {
        MessageBox::show({this, QMessageBox::Critical, title,
                          QStringLiteral("写回失败，“%1”保持原样：%2")
                              .arg(m_firmware->name(), QString::fromStdString(quorvel::Describe(*failure)))});
        return;
    }
    // What is on the disk now is what a next write-back starts from.
    auto read = quorvel::ui::ReadFirmwareFile(m_firmware->path);
    if (auto* file = std::get_if<quorvel::ui::FirmwareFile>(&read))
        m_firmware = std::move(*file);
}
