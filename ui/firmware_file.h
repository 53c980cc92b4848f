// The firmware file the main window has open: reading it, the question
// before writing it back (which lines change, old and new), and the Chinese
// wording of what the updater refuses. The dialogs go through seams that
// tests answer without a modal loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <QString>

#include "generator/atomic_file.h"
#include "generator/update.h"

class QMessageBox;
class QWidget;

namespace quorvel::ui {

struct OpenDialogRequest {
    QWidget* parent = nullptr;
    QString folder;  // where the dialog starts
    QString filter;  // Qt form: "name (patterns);;name (patterns)"
};

// Every open dialog of the program goes through here.
class OpenDialog {
public:
    // The path the user picked, empty when cancelled.
    using Interceptor = std::function<QString(const OpenDialogRequest&)>;
    static QString run(const OpenDialogRequest& request);
    static void setInterceptor(Interceptor interceptor);
};

// The answer to the question before a write-back. Discard: go on without
// writing, offered only before the window goes on to something else.
enum class WriteBack { Cancel, Write, WriteKeepingOld, Discard };

struct WriteBackRequest {
    QWidget* parent = nullptr;
    QString title;
    QString text;  // which lines change, old and new; plain text
    // Asked before the window goes on to something else ("不写回就退出"):
    // the caption of a fourth button, which answers Discard. None when empty.
    QString discard;
};

class WriteBackQuestion {
public:
    // Asks with three buttons, or four with `discard`; 取消 the default
    // (Escape answers it too).
    static WriteBack ask(const WriteBackRequest& request);
    static std::unique_ptr<QMessageBox> build(const WriteBackRequest& request);
    // A test's answerer answers instead of the box.
    using Answerer = std::function<WriteBack(const WriteBackRequest&)>;
    static void setAnswerer(Answerer answerer);
};

// A file as the window read it.
struct FirmwareFile {
    QString path;
    FileContent content;  // its bytes and which file it was
    QString text;         // the code as text, for the code reader
    FileEncoding encoding = FileEncoding::Utf8;

    // The bytes when they are GBK, for what the code reader tells of them; else empty.
    std::string_view gbk() const
    {
        return encoding == FileEncoding::Gbk ? std::string_view(content.bytes) : std::string_view();
    }

    // The file's name without its folder, as the title shows it.
    QString name() const;
    // What is at the path now: the file as read, another one or the same
    // with other bytes, or nothing (deleted or moved away).
    using OnDisk = quorvel::OnDisk;
    OnDisk onDisk() const;
};

// Reads `path`; the reason in Chinese when it cannot be read or is neither
// UTF-8 nor GBK.
std::variant<FirmwareFile, QString> ReadFirmwareFile(const QString& path);

// A failure to read or write the file as the window words it, the path as
// the system writes paths: "无法替换 C:\\fw\\main.c：拒绝访问，没有权限".
QString FileFailureText(const FileFailure& failure);

// The updater's refusal as the window words it: "第7行 T0：……".
QString RefusalText(const UpdateRefusal& refusal);

// The changes between the file's bytes and the new ones, line by line:
// "第14行\n  旧：…\n  新：…", in the encoding read as text.
QString ChangesText(const FirmwareFile& file, const std::string& newBytes);

// How the window writes the file; tests put faults in.
void SetFirmwareWriteSeamForTesting(WriteSeam seam);
const WriteSeam& FirmwareWriteSeam();

}  // namespace quorvel::ui
