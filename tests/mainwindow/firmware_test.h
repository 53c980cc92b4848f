// The main window with a firmware file, as its tests meet it: a fresh window
// and a fresh folder for every test function, the files put there as bytes
// and read back as bytes, Ctrl+O answered with a path, and every box and
// question the window shows caught and answered. tst_firmware_file and
// tst_firmware_changes derive from FirmwareTest; Qt Test runs its
// initTestCase(), init() and cleanup() around their own test functions.
#pragma once

#include <functional>

#include <QtTest>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "tests/mainwindow/controls.h"
#include "tests/update/fixtures.h"
#include "ui/Unit1.h"
#include "ui/firmware_file.h"
#include "ui/message_box.h"

// A change on a page's controls, as the user makes it.
using Change = void (*)(TForm1&);
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(const quorvel::test::Firmware*)
Q_DECLARE_METATYPE(quorvel::ui::WriteBack)

std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);
// `file`'s text with `old` replaced by `now` once, in its encoding: as the
// window should leave the file.
std::string Replaced(const quorvel::test::Firmware& file, const std::string& old, const std::string& now);

class FirmwareTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <typename T>
    T* child(const char* name) const
    {
        return ChildOf<T>(*m_window, name);
    }
    // `file` written into the test's folder; its path.
    QString put(const quorvel::test::Firmware& file);
    // The keys as the user presses them, wherever the focus is.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers);
    // What the user does: Ctrl+O, and the dialog answered with `path`.
    void open(const QString& path);
    void writeBack() { press(Qt::Key_S, Qt::ControlModifier); }
    // Ctrl+S once more says there is nothing to write, and asks nothing.
    void nothingMoreToWrite();

    std::unique_ptr<TForm1> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_openPath;
    std::vector<quorvel::ui::MessageRequest> m_boxes;
    std::vector<quorvel::ui::MessageRequest> m_questions;
    bool m_askAnswer = false;
    std::vector<quorvel::ui::WriteBackRequest> m_writeBacks;
    quorvel::ui::WriteBack m_writeBackAnswer = quorvel::ui::WriteBack::Write;
    // What happens while the write-back question is open (another program
    // changes the file, say).
    std::function<void()> m_whileWriteBackAsked;
};
