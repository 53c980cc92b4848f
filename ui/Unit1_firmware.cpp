// The firmware file as the main window's project: opened into the pages,
// named in the title, written back with the pages' statements.
#include "ui/Unit1.h"

#include <variant>
#include <vector>

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include "generator/code_area.h"
#include "generator/generators.h"
#include "generator/update.h"
#include "generator/version.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

using quorvel::ui::MessageBox;
using quorvel::ui::ToQString;

namespace {

// The lines a page's record writes, comments and all; its error's message
// when it writes none.
std::string CodeOf(const quorvel::PageSettings& page)
{
    quorvel::StringCodeArea area;
    if (const std::optional<quorvel::Error> error = quorvel::Generate(page, true, area))
        return "\n" + error->message;
    return area.Text();
}

// What a write-back asks before it writes: the lines that change, old and
// new, and the handlers the interrupts now need. `goOn` names what the user
// asked for when the write-back is offered before it ("退出"). A file gone
// from the disk since it was read is offered to be written anew from the
// bytes read.
QString WriteBackText(const quorvel::ui::FirmwareFile& file, const quorvel::UpdateResult& result, bool gone,
                      const QString& goOn)
{
    const bool changed = result.Changed(file.content.bytes);
    QString text;
    if (gone) {
        text = QStringLiteral("“%1”在打开之后已不在原处，可能被删除或移走了。\n\n可以按打开时读到的内容重新写出它%2")
                   .arg(file.name(), changed ? QStringLiteral("，页面的设置会改动这些行：")
                                             : QStringLiteral("，内容与打开时相同。"));
    } else if (!goOn.isEmpty()) {
        text = QStringLiteral("%1前写回“%2”吗？页面的设置会改动这些行：").arg(goOn, file.name());
    } else {
        text = QStringLiteral("写回“%1”会改动这些行：").arg(file.name());
    }
    if (changed)
        text += QStringLiteral("\n\n") + quorvel::ui::ChangesText(file, result.text);
    // Only register statements are written: a handler the interrupts now need is the user's to add.
    for (const quorvel::MissingHandler& handler : result.missingHandlers) {
        text += QStringLiteral("\n\n注意：开启的中断需要处理函数 %1，文件中还没有它，请自行声明并编写：\n%2")
                    .arg(ToQString(handler.name), ToQString(handler.declaration));
    }
    if (gone)
        text += QStringLiteral("\n\n重新写出“%1”吗？（否：不写出）").arg(file.name());
    return text;
}

// The updater's reasons, one indented line each.
QString RefusalsText(const std::vector<quorvel::UpdateRefusal>& refusals)
{
    QStringList reasons;
    for (const quorvel::UpdateRefusal& refusal : refusals)
        reasons << QStringLiteral("  ") + quorvel::ui::RefusalText(refusal);
    return reasons.join(u'\n');
}

}  // namespace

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
    const QString report = setPagesFromCode(m_firmware->text, m_firmware->gbk());
    m_pagesAsFile = allPageSettings();
    MessageBox::show({this, QMessageBox::Information, QGuiApplication::applicationDisplayName(),
                      QStringLiteral("已打开“%1”。\n\n%2").arg(m_firmware->name(), report)});
}

void TForm1::OpenFileClick()
{
    const QString folder = m_firmware ? QFileInfo(m_firmware->path).absolutePath() : QString();
    const QString path = quorvel::ui::OpenDialog::run(
        {this, folder, QStringLiteral("C 代码 (*.c *.h *.inc *.C *.H);;所有文件 (*)")});
    if (!path.isEmpty())
        openFile(path);
}

void TForm1::openFile(const QString& path)
{
    if (writeBack(QStringLiteral("打开别的文件")))
        openFirmware(path);
}

void TForm1::WriteBackClick() { writeBack(QString()); }

std::vector<quorvel::PageSettings> TForm1::allPageSettings() const
{
    std::vector<quorvel::PageSettings> pages;
    for (const quorvel::Page& page : quorvel::kPages)
        pages.push_back(*pageSettings(static_cast<int>(page.id)));
    return pages;
}

// Only the pages whose lines the user changed are written back: a page the
// file sets in part (ADMUX_Ctrl alone) would otherwise gain the statements
// it lacks (AD_Ctrl, DA_Ctrl) although nothing on it changed. A record may
// change and its lines not: the timer page holds the window's PLL for its
// calculator, and a PLL picked on the clock page changes no line of a
// timer that does not run from it.
std::vector<quorvel::PageSettings> TForm1::changedPages() const
{
    const std::vector<quorvel::PageSettings> now = allPageSettings();
    std::vector<quorvel::PageSettings> changed;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (i >= m_pagesAsFile.size() || CodeOf(now[i]) != CodeOf(m_pagesAsFile[i]))
            changed.push_back(now[i]);
    }
    return changed;
}

quorvel::UpdateResult TForm1::firmwareUpdate()
{
    quorvel::UpdateOptions options;
    options.skipAbsentPages = true;
    options.comments = showComments() ? quorvel::CommentPolicy::AsInFile : quorvel::CommentPolicy::Never;
    return quorvel::UpdateFirmware(m_firmware->content.bytes, changedPages(), options);
}

bool TForm1::writeBack(const QString& goOn)
{
    const QString title = QGuiApplication::applicationDisplayName();
    const bool asked = goOn.isEmpty();
    if (!m_firmware) {
        if (asked) {
            MessageBox::show({this, QMessageBox::Information, title,
                              QStringLiteral("还没有打开代码文件：先用“打开代码文件…”（Ctrl+O）打开要写回的文件。")});
        }
        return true;
    }
    // A file that another program changed since it was read is not written
    // over; one deleted or moved away can only be written anew, from the
    // bytes read.
    using OnDisk = quorvel::ui::FirmwareFile::OnDisk;
    const OnDisk onDisk = m_firmware->onDisk();
    const auto offerReadingAgain = [this, &title] {
        // Read again, the pages take the file's settings: the user's own
        // changes not yet written are said to go with them.
        const QString pagesGo = changedPages().empty()
                                    ? QString()
                                    : QStringLiteral("页面上还没写回的改动会换成文件现在的设置。");
        if (MessageBox::ask({this, QMessageBox::Warning, title,
                             QStringLiteral("“%1”在打开之后已被别的程序改动，现在写回会丢掉那些改动。\n\n"
                                            "重新读入这个文件吗？%2（否：不写回）")
                                 .arg(m_firmware->name(), pagesGo)}))
            openFirmware(m_firmware->path);
    };
    if (asked && onDisk == OnDisk::Changed) {
        offerReadingAgain();
        return true;
    }
    const quorvel::UpdateResult result = firmwareUpdate();
    const bool changed = result.refusals.empty() && result.Changed(m_firmware->content.bytes);
    if (!asked) {
        // Page changes the file refuses cannot be offered for writing, and
        // are not passed over either: the user is told why and asked.
        if (!result.refusals.empty()) {
            if (changedPages().empty())
                return true;
            return MessageBox::ask({this, QMessageBox::Warning, title,
                                    QStringLiteral("页面的改动无法写回“%1”：\n%2\n\n不写回就%3吗？（否：不%3）")
                                        .arg(m_firmware->name(), RefusalsText(result.refusals), goOn)});
        }
        // Before going on, only changes the file could take are offered.
        if (!changed)
            return true;
        if (onDisk != OnDisk::AsRead) {
            return MessageBox::ask({this, QMessageBox::Warning, title,
                                    QStringLiteral("“%1”在打开之后已被别的程序改动或移走，页面的改动没有写回。\n\n"
                                                   "不写回就%2吗？（否：不%2）")
                                        .arg(m_firmware->name(), goOn)});
        }
    }
    const bool gone = onDisk == OnDisk::Gone;
    // What a failure leaves: the file as it was, or, gone, still no file.
    const QString left = gone ? QStringLiteral("没有写出“%1”").arg(m_firmware->name())
                              : QStringLiteral("“%1”保持原样").arg(m_firmware->name());
    if (!result.refusals.empty()) {
        MessageBox::show({this, QMessageBox::Critical, title,
                          gone ? QStringLiteral("%1：\n%2").arg(left, RefusalsText(result.refusals))
                               : QStringLiteral("没有写回“%1”，文件保持原样：\n%2")
                                     .arg(m_firmware->name(), RefusalsText(result.refusals))});
        return true;
    }
    if (!gone && !changed) {
        MessageBox::show({this, QMessageBox::Information, title,
                          QStringLiteral("“%1”已与页面的设置一致，不必写回。").arg(m_firmware->name())});
        return true;
    }
    const QString question = WriteBackText(*m_firmware, result, gone, goOn);
    quorvel::WriteOptions replace;
    if (gone) {
        if (!MessageBox::ask({this, QMessageBox::Warning, title, question}))
            return true;
    } else {
        const QString discard = asked ? QString() : QStringLiteral("不写回就%1").arg(goOn);
        const quorvel::ui::WriteBack answer = quorvel::ui::WriteBackQuestion::ask({this, title, question, discard});
        if (answer == quorvel::ui::WriteBack::Cancel)
            return false;
        if (answer == quorvel::ui::WriteBack::Discard)
            return true;
        replace.read = &m_firmware->content;
        replace.keepBackup = answer == quorvel::ui::WriteBack::WriteKeepingOld;
    }
    if (const auto failure = quorvel::WriteFileAtomically(m_firmware->path.toStdString(), result.text, replace,
                                                          quorvel::ui::FirmwareWriteSeam())) {
        // Changed by another program while the question was open: offered
        // for reading again, as when it changed before.
        if (asked && failure->step == quorvel::FileStep::Changed) {
            offerReadingAgain();
            return true;
        }
        MessageBox::show({this, QMessageBox::Critical, title,
                          QStringLiteral("写回失败，%1：%2").arg(left, quorvel::ui::FileFailureText(*failure))});
        return false;
    }
    // What is on the disk now is what a next write-back starts from.
    auto read = quorvel::ui::ReadFirmwareFile(m_firmware->path);
    if (auto* file = std::get_if<quorvel::ui::FirmwareFile>(&read))
        m_firmware = std::move(*file);
    m_pagesAsFile = allPageSettings();
    return true;
}
