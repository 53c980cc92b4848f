#include "ui/firmware_file.h"

#include <utility>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "generator/line_diff.h"
#include "ui/file_dialog_memory.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/system_reason.h"

namespace quorvel::ui {
namespace {

OpenDialog::Interceptor& openInterceptor()
{
    static OpenDialog::Interceptor instance;
    return instance;
}

WriteBackQuestion::Answerer& writeBackAnswerer()
{
    static WriteBackQuestion::Answerer instance;
    return instance;
}

WriteSeam& writeSeam()
{
    static WriteSeam instance;
    return instance;
}


// The bytes as UTF-8 text, as the updater reads them.
// Where a file that is no text goes wrong, for the user to find it.
QString NotTextText(const NotText& where)
{
    switch (where.why) {
    case NotText::Why::Neither:
        return QStringLiteral("第%1行既不是 UTF-8 也不是 GBK 编码").arg(where.line);
    case NotText::Why::Mixed:
        return QStringLiteral("第%1行是 %2 编码，第%3行却是 %4 编码")
            .arg(where.other)
            .arg(where.utf8 ? QStringLiteral("GBK") : QStringLiteral("UTF-8"))
            .arg(where.line)
            .arg(where.utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GBK"));
    case NotText::Why::AfterBom:
        return QStringLiteral("文件以 UTF-8 的 BOM 开头，第%1行却不是 UTF-8 编码").arg(where.line);
    case NotText::Why::Nul:
        return QStringLiteral("第%1行有 NUL 字节（0x00），C 代码中不会有（是 UTF-16 编码的文件吗？）").arg(where.line);
    }
    return {};
}

std::optional<std::string> AsUtf8(std::string_view bytes)
{
    std::optional<FirmwareText> text = ReadFirmwareText(bytes);
    if (!text)
        return std::nullopt;
    return std::move(text->utf8);
}

}  // namespace

QString OpenDialog::run(const OpenDialogRequest& request)
{
    if (openInterceptor())
        return openInterceptor()(request);
    const FileDialogMemory memory;
    return QFileDialog::getOpenFileName(request.parent, QString(), request.folder, request.filter);
}

void OpenDialog::setInterceptor(Interceptor interceptor) { openInterceptor() = std::move(interceptor); }

std::unique_ptr<QMessageBox> WriteBackQuestion::build(const WriteBackRequest& request)
{
    // As every box: plain text, and a text taller than half the screen (a
    // long line changed, many lines) scrolls with the buttons in view.
    std::unique_ptr<QMessageBox> box =
        MessageBox::build({request.parent, QMessageBox::Question, request.title, request.text});
    box->setStandardButtons(QMessageBox::NoButton);
    QPushButton* write = box->addButton(QStringLiteral("写回"), QMessageBox::AcceptRole);
    write->setObjectName(QStringLiteral("WriteBackWrite"));
    QPushButton* keep = box->addButton(QStringLiteral("写回并保留旧文件"), QMessageBox::AcceptRole);
    keep->setObjectName(QStringLiteral("WriteBackKeepOld"));
    if (!request.discard.isEmpty()) {
        QPushButton* discard = box->addButton(request.discard, QMessageBox::DestructiveRole);
        discard->setObjectName(QStringLiteral("WriteBackDiscard"));
    }
    QPushButton* cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("WriteBackCancel"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

WriteBack WriteBackQuestion::ask(const WriteBackRequest& request)
{
    if (writeBackAnswerer())
        return writeBackAnswerer()(request);
    const std::unique_ptr<QMessageBox> box = build(request);
    box->exec();
    const QString clicked = box->clickedButton() ? box->clickedButton()->objectName() : QString();
    if (clicked == QStringLiteral("WriteBackWrite"))
        return WriteBack::Write;
    if (clicked == QStringLiteral("WriteBackKeepOld"))
        return WriteBack::WriteKeepingOld;
    if (clicked == QStringLiteral("WriteBackDiscard"))
        return WriteBack::Discard;
    return WriteBack::Cancel;
}

void WriteBackQuestion::setAnswerer(Answerer answerer) { writeBackAnswerer() = std::move(answerer); }

QString FirmwareFile::name() const { return QFileInfo(path).fileName(); }

FirmwareFile::OnDisk FirmwareFile::onDisk() const { return SinceRead(path.toStdString(), content); }

std::variant<FirmwareFile, QString> ReadFirmwareFile(const QString& path)
{
    auto read = ReadWholeFile(path.toStdString());
    if (const FileFailure* failure = std::get_if<FileFailure>(&read)) {
        // A name whose bytes the system's encoding cannot read (a GBK name
        // under a UTF-8 locale) reaches the program with U+FFFD in their
        // place, and names no file: the file is there all the same.
        if (path.contains(QChar::ReplacementCharacter)) {
            return QStringLiteral("无法读取 %1：文件名中有系统编码无法解读的字节（显示为“%2”），"
                                  "本程序无法按这个名字找到文件，请给文件改名后再打开")
                .arg(QDir::toNativeSeparators(path), QString(QChar::ReplacementCharacter));
        }
        return FileFailureText(*failure);
    }
    FirmwareFile file{path, std::move(std::get<FileContent>(read)), {}};
    const std::optional<FirmwareText> text = ReadFirmwareText(file.content.bytes);
    if (!text)
        return QStringLiteral("“%1”既不是 UTF-8 也不是 GBK 编码的文本，无法读取：%2。")
            .arg(file.name(), NotTextText(WhereNotText(file.content.bytes)));
    file.text = ToQString(text->utf8);
    file.encoding = text->encoding;
    return file;
}

QString FileFailureText(const FileFailure& failure)
{
    const QString path = QDir::toNativeSeparators(ToQString(failure.path));
    const QString reason = SystemReasonText(failure.error);
    switch (failure.step) {
    case FileStep::Read:
        return QStringLiteral("无法读取 %1：%2").arg(path, reason);
    case FileStep::Create:
        return QStringLiteral("无法在 %1 旁边创建文件：%2").arg(path, reason);
    case FileStep::Mode:
        return QStringLiteral("无法设置新的 %1 的权限：%2").arg(path, reason);
    case FileStep::Write:
    case FileStep::Sync:
        return QStringLiteral("无法写入新的 %1：%2").arg(path, reason);
    case FileStep::Changed:
        return QStringLiteral("%1 在读入之后已被改动，保持现在的样子").arg(path);
    case FileStep::Backup:
        return QStringLiteral("无法把旧文件保存为 %1：%2").arg(path, reason);
    case FileStep::Replace:
        return QStringLiteral("无法替换 %1：%2").arg(path, reason);
    }
    return QStringLiteral("%1：%2").arg(path, reason);
}

QString RefusalText(const UpdateRefusal& refusal)
{
    using Kind = UpdateRefusal::Kind;
    QString where;
    if (refusal.line > 0)
        where = QStringLiteral("第%1行 ").arg(refusal.line);
    const QString name = ToQString(refusal.name);
    const QString detail = ToQString(refusal.detail);
    switch (refusal.kind) {
    case Kind::NotText:
        return where + QStringLiteral("文件既不是 UTF-8 也不是 GBK 编码");
    case Kind::AssignedTwice:
        return where + QStringLiteral("%1：又一次赋值（第%2行已赋值），不清楚该改哪一句").arg(name).arg(refusal.other);
    case Kind::InDeadCode:
        return where + QStringLiteral("%1：在预处理时去掉的代码中赋值（#if 0，或 #if 1 的 #else），不清楚这一句是否有效").arg(name);
    case Kind::Expression:
        return where + QStringLiteral("%1：赋的是表达式或宏（%2），不是数值").arg(name, detail);
    case Kind::Compound:
        return where + QStringLiteral("%1：用 %2 修改而不是赋值，无法换成页面的设置").arg(name, detail);
    case Kind::Unterminated:
        return where + QStringLiteral("%1：语句没有以“;”结束").arg(name);
    case Kind::Overlapping:
        return where + QStringLiteral("寄存器语句套在另一句中，不清楚该改哪一句");
    case Kind::NoStatement:
        return QStringLiteral("文件中没有 %1 页的语句（%2）").arg(name, detail);
    case Kind::PageTwice:
        return QStringLiteral("%1 页出现了两次").arg(name);
    case Kind::CommentAfterCode:
        return where + QStringLiteral("%1：语句后还有代码、第二条注释或跨行的注释，注释无处可写").arg(name);
    case Kind::Generation:
        return QStringLiteral("%1：%2").arg(name, detail);
    case Kind::NotEncodable:
        return QStringLiteral("“%1”含有 GBK 无法编码的字符").arg(detail);
    case Kind::BreaksCode:
        return where + QStringLiteral("%1 语句无法插入而不破坏周围的代码，请手工修改文件").arg(name);
    case Kind::RemovalBreaksCode:
        return where + QStringLiteral("%1：页面不再写这一句，而删去它会破坏周围的代码，请手工修改文件").arg(name);
    case Kind::CommentGoesOn:
        return where + QStringLiteral("%1：行尾注释以“\\”结尾，下一行也属于这条注释，改动这一行会连带改变下一行，请手工修改文件")
                           .arg(name);
    case Kind::JoinedLine:
        return where + QStringLiteral("行尾的“\\”不在注释或预处理行中：编译器把下一行接到这一行，本程序不接，请手工修改文件");
    case Kind::GbkBackslash:
        return where + QStringLiteral("GBK 字符") + (detail.isEmpty() ? QString() : QStringLiteral("“%1”").arg(detail)) +
               QStringLiteral("的第二个字节是反斜杠“\\”：逐字节读文件的编译器把它当作“\\”，本程序不这样读，"
                              "改动可能把代码并入注释或移出注释，请手工修改文件");
    case Kind::LoneCarriageReturn:
        return where + QStringLiteral("回车符（CR）后面没有换行符（LF）：编译器在此换行，本程序不换行，"
                                      "改动可能把其后的代码并入注释；请把文件的换行改为 LF 或 CR LF");
    }
    return ToQString(refusal.message);
}

QString ChangesText(const FirmwareFile& file, const std::string& newBytes)
{
    // Both read the same way: `text` has lost a BOM that the new bytes keep.
    const std::optional<std::string> oldText = AsUtf8(file.content.bytes);
    const std::optional<std::string> newText = AsUtf8(newBytes);
    QStringList parts;
    for (const LineChange& change : ChangedLines(oldText.value_or(std::string()), newText.value_or(std::string())))
    {
        QStringList lines;
        lines << (change.oldLines.empty() ? QStringLiteral("第%1行后").arg(change.oldFirst - 1)
                                           : QStringLiteral("第%1行").arg(change.oldFirst));
        for (const std::string& line : change.oldLines)
            lines << QStringLiteral("  旧：") + ToQString(line);
        for (const std::string& line : change.newLines)
            lines << QStringLiteral("  新：") + ToQString(line);
        parts << lines.join(u'\n');
    }
    return parts.join(QStringLiteral("\n\n"));
}

void SetFirmwareWriteSeamForTesting(WriteSeam seam) { writeSeam() = std::move(seam); }

const WriteSeam& FirmwareWriteSeam() { return writeSeam(); }

}  // namespace quorvel::ui
