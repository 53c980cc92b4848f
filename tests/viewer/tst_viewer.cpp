// The header viewer: its window, the colours the highlighter leaves, input
// while it runs, showing again, and saving reg061.h. It is a long file: the
// saves are made from the same shown viewer, through the same catches of its
// dialogs and questions, as the rest, and a third of it is that fixture.
#include "ui/Unit5.h"

#include "header/Unit6.h"
#include "header/gbk_offsets.h"
#include "header/header_text.h"
#include "ui/fonts.h"
#include "ui/header_saver.h"
#include "ui/message_box.h"
#include "ui/rich_edit_requests.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>

using quorvel::HeaderText;
using quorvel::ui::HeaderSaver;
using quorvel::ui::MessageBox;
using quorvel::ui::MessageRequest;
using quorvel::ui::SaveDialog;
using quorvel::ui::SaveDialogRequest;

namespace {

QPlainTextEdit* Edit(TForm5& viewer) { return viewer.findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1")); }

QColor Rgb(quorvel::Rgb c) { return {c.red, c.green, c.blue}; }

// Formats of the viewer's text, looked up by GBK byte offset.
class Colours {
public:
    explicit Colours(QPlainTextEdit* edit) : m_edit(edit), m_offsets(edit->document()->toPlainText()) {}

    // The colour the highlighter gave the byte's character, invalid if none.
    QColor at(int byte) const
    {
        const QTextCharFormat format = formatAt(byte);
        return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
    }
    bool italicAt(int byte) const { return formatAt(byte).fontItalic(); }

    // True when every character of [byte, byte + length) has `colour`.
    bool spanIs(int byte, int length, const QColor& colour, bool italic = false) const
    {
        for (int b = byte; b < byte + length; b = m_offsets.byteOf(m_offsets.positionAtOrAfter(b) + 1)) {
            if (at(b) != colour || italicAt(b) != italic)
                return false;
        }
        return true;
    }

    int byteOf(int line, int column) const
    {
        const QTextBlock block = m_edit->document()->findBlockByNumber(line - 1);
        return m_offsets.byteOf(block.position() + column);
    }

private:
    QTextCharFormat formatAt(int byte) const
    {
        QTextCursor cursor(m_edit->document());
        cursor.setPosition(m_offsets.positionAtOrAfter(byte));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return cursor.charFormat();
    }

    QPlainTextEdit* m_edit;
    quorvel::GbkOffsets m_offsets;
};

// Whether the glyphs inside `rect` of `image` are drawn in `colour` on the
// white background: some pixel is at least 60% `colour`, and every pixel lies
// on the way from white to `colour`, as anti-aliasing blends the two.
bool DrawnIn(const QImage& image, const QRect& rect, const QColor& colour)
{
    const int spans[] = {255 - colour.red(), 255 - colour.green(), 255 - colour.blue()};
    const int widest = static_cast<int>(std::max_element(std::begin(spans), std::end(spans)) - std::begin(spans));
    bool solid = false;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int channels[] = {pixel.red(), pixel.green(), pixel.blue()};
            const double cover = (255.0 - channels[widest]) / spans[widest];
            for (int c = 0; c < 3; ++c) {
                if (std::abs(255.0 - cover * spans[c] - channels[c]) > 8)
                    return false;
            }
            solid = solid || cover >= 0.6;
        }
    }
    return solid;
}

// Byte offsets of every `what` in the saved header.
QList<int> Occurrences(const QByteArray& what)
{
    QList<int> found;
    const QByteArray& gbk = HeaderText().gbk;
    for (qsizetype at = gbk.indexOf(what); at >= 0; at = gbk.indexOf(what, at + 1))
        found.append(static_cast<int>(at));
    return found;
}

bool Finished(const TForm5& viewer)
{
    return viewer.highlighter() && viewer.highlighter()->state() == threadM::State::Finished;
}

// Runs the event loop until the viewer's highlighter has ended (or 20 s).
bool RunUntilFinished(TForm5& viewer)
{
    threadM* worker = viewer.highlighter();
    if (!worker)
        return false;
    if (!worker->isFinished()) {
        QEventLoop loop;
        QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Finished(viewer);
}

bool PopupOpensOn(TForm5& viewer)
{
    auto* menu = viewer.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    QWidget* viewport = Edit(viewer)->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &event);
    const bool opened = menu->isVisible();
    menu->hide();
    return opened;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file of the folder, hidden ones included.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A folder of the user's, with their own reg061.h in it or not.
struct UserFolder {
    explicit UserFolder(bool withHeader)
    {
        if (withHeader && !Write(target, mine))
            qFatal("cannot write %s", qPrintable(target));
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("reg061.h"));
    const QByteArray mine = "// my own edited reg061.h\r\n";
};

// Sets an environment variable for one scope.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvironmentOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A small tmpfs, where this process may mount one (root, or a capable container).
class Tmpfs {
public:
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir});
    }
    bool mount(const QString& dir, const QString& options)
    {
        m_dir = dir;
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), options,
                                                               QStringLiteral("tmpfs"), dir}) == 0;
        return m_mounted;
    }
    bool remountReadOnly()
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir}) == 0;
    }

private:
    QString m_dir;
    bool m_mounted = false;
};

}  // namespace

class TestViewer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm5> m_done;  // shown once, highlighter finished
    QTemporaryDir m_temp;
    std::vector<MessageRequest> m_messages;
    std::vector<SaveDialogRequest> m_dialogs;
    std::optional<QString> m_answer;  // what the save dialog answers; nullopt = cancel
    std::function<void()> m_whileAnswering;  // runs as the user confirms, before the answer is returned
    std::vector<MessageRequest> m_questions;
    bool m_replace = false;  // the answer to a question

    void answerQuestions()
    {
        MessageBox::setAnswerer([this](const MessageRequest& request) {
            m_questions.push_back(request);
            return m_replace;
        });
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(m_temp.isValid());
        MessageBox::setInterceptor([this](const MessageRequest& request) { m_messages.push_back(request); });
        SaveDialog::setInterceptor([this](const SaveDialogRequest& request) {
            m_dialogs.push_back(request);
            if (m_whileAnswering)
                m_whileAnswering();
            return m_answer.value_or(QString());
        });
        answerQuestions();
        m_done = std::make_unique<TForm5>();
        Form5 = m_done.get();
        m_done->show();
        m_done->setViewerShown();
        QVERIFY(RunUntilFinished(*m_done));
    }

    void cleanup()
    {
        m_messages.clear();
        m_dialogs.clear();
        m_answer.reset();
        m_whileAnswering = nullptr;
        m_questions.clear();
        m_replace = false;
        answerQuestions();
        HeaderSaver::setWriteSeam({});
    }

    void cleanupTestCase()
    {
        Form5 = nullptr;
        m_done.reset();
    }

    void windowAndTextArea()
    {
        TForm5 viewer;
        QCOMPARE(viewer.windowTitle(), QStringLiteral("头文件 reg061.h"));
        QCOMPARE(viewer.geometry(), QRect(170, 120, 700, 520));
        QVERIFY(!viewer.windowIcon().isNull());
        QPlainTextEdit* edit = Edit(viewer);
        QVERIFY(edit);
        // The text goes in as the viewer first shows, before it paints.
        QCOMPARE(Edit(*m_done)->toPlainText(), HeaderText().display);
        QVERIFY(edit->isReadOnly());
        QVERIFY(!edit->isEnabled());  // until a highlighter has finished
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!edit->document()->isUndoRedoEnabled());
        QCOMPARE(edit->font(), quorvel::ui::fonts::code());  // as the code area's
        QCOMPARE(edit->font().pixelSize(), 13);
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        QVERIFY(!viewer.testAttribute(Qt::WA_QuitOnClose));

        m_done->resize(900, 300);
        QTRY_COMPARE(Edit(*m_done)->geometry(), m_done->rect());

        auto* menu = viewer.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->objectName(), QStringLiteral("qaa1"));
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("保存到..."));
        QVERIFY(!viewer.highlighter());  // not before it is shown
    }

    // Shift+F10 and the Menu key open "保存到..." at the text cursor, as in
    // the code area: on a keyboard without a Menu key, Shift+F10 is the
    // only way to save the header without a mouse.
    void menuKeysOpenTheSaveMenu_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("menuEventFirst");  // as the X server sends the Menu key
        QTest::addRow("Shift+F10") << QKeyCombination(Qt::ShiftModifier, Qt::Key_F10) << false;
        QTest::addRow("Menu key") << QKeyCombination(Qt::Key_Menu) << false;
        QTest::addRow("Menu key after its context menu event") << QKeyCombination(Qt::Key_Menu) << true;
    }

    void menuKeysOpenTheSaveMenu()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(bool, menuEventFirst);
        QPlainTextEdit* edit = Edit(*m_done);
        m_done->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_done.get()));
        edit->setFocus();
        // At the start for the test, where the highlighter left it after.
        const QTextCursor left = edit->textCursor();
        QTextCursor cursor = left;
        cursor.movePosition(QTextCursor::Start);
        edit->setTextCursor(cursor);
        const auto restore = qScopeGuard([edit, left] { edit->setTextCursor(left); });
        if (menuEventFirst) {
            const QPoint at = edit->cursorRect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
            QApplication::sendEvent(edit, &event);
        }
        QTest::keyClick(m_done->windowHandle(), key.key(), key.keyboardModifiers());

        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "no menu opened");
        QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu1"));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QPoint below = edit->viewport()->mapToGlobal(edit->cursorRect().bottomLeft());
        QVERIFY2((menu->pos() - below).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("menu at %1,%2, text cursor at %3,%4")
                                .arg(menu->pos().x()).arg(menu->pos().y()).arg(below.x()).arg(below.y())));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void spans_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<QColor>("colour");  // invalid: left as it was
        QTest::addColumn<bool>("italic");

        const QColor keyword = Rgb(quorvel::kKeywordBlue);
        const QColor green = Rgb(quorvel::kGreen);
        const QColor red = Rgb(quorvel::kDarkRed);
        QTest::addRow("#ifndef") << 1 << 0 << 7 << red << false;
        QTest::addRow("include guard name stays plain") << 1 << 8 << 12 << QColor() << false;
        QTest::addRow("typedef at 605") << 15 << 0 << 7 << keyword << false;
        QTest::addRow("first unsigned at 613") << 15 << 8 << 8 << keyword << false;
        QTest::addRow("int in typedef unsigned int uint") << 15 << 17 << 3 << keyword << false;
        QTest::addRow("uint stays plain") << 15 << 21 << 4 << QColor() << false;
        QTest::addRow("typedef int int16: the int") << 17 << 8 << 3 << keyword << false;
        QTest::addRow("typedef int int16: int16 stays plain") << 17 << 12 << 5 << QColor() << false;
        QTest::addRow("typedef long int32: int32 stays plain") << 18 << 13 << 5 << QColor() << false;
        QTest::addRow("struct") << 22 << 8 << 6 << keyword << false;
        QTest::addRow("bit-field colon") << 24 << 11 << 1 << green << false;
        QTest::addRow("volatile in the first register pointer") << 64 << 15 << 8 << keyword << false;
        QTest::addRow("pointer star") << 64 << 31 << 1 << green << false;
        QTest::addRow("member arrow") << 90 << 0 << 0 << green << false;  // placeholder, filled below
    }

    void spans()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(QColor, colour);
        QFETCH(bool, italic);
        const Colours colours(Edit(*m_done));
        if (length == 0) {
            // The first "->" after the comment block, and the "." after it.
            const int arrow = static_cast<int>(HeaderText().gbk.indexOf("->", 605));
            QVERIFY(colours.spanIs(arrow, 2, colour));
            QVERIFY(colours.spanIs(static_cast<int>(HeaderText().gbk.indexOf(".", arrow)), 1, colour));
            return;
        }
        const int byte = colours.byteOf(line, column);
        QVERIFY2(colours.spanIs(byte, length, colour, italic),
                 qPrintable(QStringLiteral("byte %1: %2").arg(byte).arg(colours.at(byte).name())));

        // And so it shows: the span's glyphs on the screen are in its colour,
        // black where it stays plain.
        QPlainTextEdit* edit = Edit(*m_done);
        QVERIFY(QTest::qWaitForWindowExposed(m_done.get()));
        const int firstShown = edit->verticalScrollBar()->value();
        edit->verticalScrollBar()->setValue(std::max(0, line - 3));  // scrolled by lines; the caret stays
        edit->horizontalScrollBar()->setValue(0);
        const int at = edit->document()->findBlockByNumber(line - 1).position() + column;
        QTextCursor from(edit->document());
        from.setPosition(at);
        QTextCursor to(edit->document());
        to.setPosition(at + length);
        const QRect glyphs = edit->cursorRect(from).united(edit->cursorRect(to)).adjusted(1, 0, -1, 0);
        QVERIFY(edit->viewport()->rect().contains(glyphs));
        const QImage shown = m_done->grab().toImage();
        const QPoint corner = edit->viewport()->mapTo(m_done.get(), QPoint(0, 0));
        const bool drawn = DrawnIn(shown, glyphs.translated(corner), colour.isValid() ? colour : QColor(Qt::black));
        edit->verticalScrollBar()->setValue(firstShown);
        QVERIFY2(drawn, qPrintable(QStringLiteral("line %1, column %2").arg(line).arg(column)));
    }

    void wholeText()
    {
        QPlainTextEdit* edit = Edit(*m_done);
        const Colours colours(edit);
        QCOMPARE(colours.byteOf(15, 0), 605);

        const QList<int> defines = Occurrences("#define");
        QCOMPARE(defines.size(), 339);
        for (int at : defines)
            QVERIFY2(colours.spanIs(at, 7, Rgb(quorvel::kDarkRed)), qPrintable(QString::number(at)));
        QVERIFY(colours.spanIs(Occurrences("#endif").front(), 6, Rgb(quorvel::kDarkRed)));

        // The comment block, "->" and "." included, is comment blue and italic.
        const QColor comment = Rgb(quorvel::kCommentBlue);
        for (int line = 4; line <= 13; ++line) {
            const int from = colours.byteOf(line, 0);
            QVERIFY2(colours.spanIs(from, quorvel::GbkByteLength(HeaderText().lines[line - 1]), comment, true),
                     qPrintable(QString::number(line)));
        }
        for (int at : Occurrences("->")) {
            if (at < 605)
                QVERIFY(colours.spanIs(at, 2, comment, true));
        }

        // Exactly one green "=".
        int greenEquals = 0;
        for (int at : Occurrences("="))
            greenEquals += colours.at(at) == Rgb(quorvel::kGreen) ? 1 : 0;
        QCOMPARE(greenEquals, 1);
        QCOMPARE(colours.at(12958), Rgb(quorvel::kGreen));

        // "volatile" is coloured wherever it stands, the first time on line 64.
        const QList<int> volatiles = Occurrences("volatile");
        QCOMPARE(volatiles.front(), colours.byteOf(64, 15));
        for (int at : volatiles)
            QVERIFY(colours.spanIs(at, 8, Rgb(quorvel::kKeywordBlue)));

        // Finished: the caret at the end, input accepted, nothing to undo.
        QCOMPARE(edit->textCursor().position(), edit->document()->characterCount() - 1);
        QVERIFY(!edit->textCursor().hasSelection());
        QVERIFY(edit->isEnabled());
        QVERIFY(!edit->document()->isUndoAvailable());
        QCOMPARE(edit->toPlainText(), HeaderText().display);
    }

    void refusesInputUntilFinished()
    {
        TForm5 viewer;
        QVERIFY(!PopupOpensOn(viewer));
        viewer.show();
        QVERIFY(viewer.highlighter());
        QVERIFY(!Finished(viewer));
        QVERIFY(!Edit(viewer)->isEnabled());
        QVERIFY(!PopupOpensOn(viewer));
        viewer.activateWindow();
        QVERIFY(RunUntilFinished(viewer));
        QVERIFY(Edit(viewer)->isEnabled());
        QVERIFY(PopupOpensOn(viewer));
        // Shown while it refused input, the text area takes the keyboard once it accepts it.
        QCOMPARE(viewer.focusWidget(), Edit(viewer));

        // Input accepted: the caret left at the end moves with the keys; the text stays.
        QPlainTextEdit* edit = Edit(viewer);
        QCOMPARE(edit->textCursor().position(), edit->document()->characterCount() - 1);
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(edit->textCursor().position(), 0);
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->textCursor().position(), HeaderText().lines[0].size() + 1);
        QTest::keyClick(edit, Qt::Key_X);
        QCOMPARE(edit->toPlainText(), HeaderText().display);
    }

    // Between turns, where it can repaint, the text area has been told of the
    // turn's colourings and shows the span of its last one selected and in view.
    void showsTheLatestColouringBetweenTurns()
    {
        int served = 0;
        TForm5 viewer;
        viewer.requests().setServedHook([&served](int count) { served = count; });
        viewer.show();
        threadM* worker = viewer.highlighter();
        QVERIFY(worker);
        worker->setRequestsPerTurn(25);
        QPlainTextEdit* edit = Edit(viewer);
        int changes = 0;
        connect(edit->document(), &QTextDocument::contentsChange, this, [&changes] { ++changes; });
        int selections = 0;
        QTextCursor previous;
        for (int seen = 0; seen < 1000; seen = served) {
            const int changesBefore = changes;
            while (served == seen && !worker->isFinished())
                QCoreApplication::processEvents();
            if (served == seen)
                break;
            const QTextCursor shown = edit->textCursor();
            if (!shown.hasSelection() || shown == previous)
                continue;  // no colouring in this turn
            previous = shown;
            ++selections;
            QVERIFY(changes > changesBefore);
            QTextCursor first = shown;
            first.setPosition(shown.selectionStart());
            first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            QVERIFY2(first.charFormat().hasProperty(QTextFormat::ForegroundBrush), qPrintable(shown.selectedText()));
            QVERIFY2(edit->viewport()->rect().contains(edit->cursorRect(shown)), qPrintable(shown.selectedText()));
        }
        QVERIFY2(selections > 30, qPrintable(QString::number(selections)));
        QVERIFY(!Finished(viewer));
    }

    // Closing only hides; the task goes on, and showing again starts no second one.
    void closingAndShowingAgain()
    {
        int served = 0;
        TForm5 viewer;
        viewer.requests().setServedHook([&served](int count) { served = count; });
        viewer.show();
        viewer.setViewerShown();
        threadM* first = viewer.highlighter();
        QVERIFY(first);
        // A request a turn, so that the task can be caught with its first colour on.
        first->setRequestsPerTurn(1);
        while (!Colours(Edit(viewer)).at(0).isValid() && !Finished(viewer))
            QCoreApplication::processEvents();
        QVERIFY(Colours(Edit(viewer)).at(0).isValid());
        QVERIFY(!Finished(viewer));
        viewer.close();
        QVERIFY(!viewer.isVisible());
        const int servedAtClose = served;
        while (served < servedAtClose + 10 && !first->isFinished())
            QCoreApplication::processEvents();
        QVERIFY(viewer.highlighterRunning());
        first->setRequestsPerTurn(0);
        QVERIFY(RunUntilFinished(viewer));
        viewer.show();
        QCOMPARE(viewer.highlighter(), first);
        QVERIFY(!viewer.highlighterRunning());
        QVERIFY(Colours(Edit(viewer)).spanIs(605, 7, Rgb(quorvel::kKeywordBlue)));
        QVERIFY(Edit(viewer)->isEnabled());
    }

    // Escape closes the viewer like a dialog, from the text area once it
    // takes input, and from the window while the colours still go on.
    void escapeCloses_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::addRow("colours done, the text area has the focus") << true;
        QTest::addRow("while the colours go on") << false;
    }

    void escapeCloses()
    {
        QFETCH(bool, finished);
        TForm5 fresh;
        TForm5& viewer = finished ? *m_done : fresh;
        viewer.show();
        // One change a turn from the start, so the waits below cannot let a
        // fresh viewer's colouring run to its end on a busy machine.
        if (!finished)
            viewer.highlighter()->setRequestsPerTurn(1);
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        if (!finished)
            QVERIFY(!Finished(viewer));
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(focus == Edit(viewer), finished);
        QTest::keyClick(focus ? focus : &viewer, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
        QCOMPARE(Edit(viewer)->toPlainText(), HeaderText().display);
    }

    // A viewer destroyed while its task runs stops the task first.
    void destroyedWhileRunning()
    {
        std::atomic<int> endedAs{-1};
        {
            int served = 0;
            TForm5 viewer;
            viewer.requests().setServedHook([&served](int count) { served = count; });
            viewer.show();
            threadM* worker = viewer.highlighter();
            QObject::connect(
                worker, &QThread::finished, worker,
                [&endedAs, worker] { endedAs = static_cast<int>(worker->state()); }, Qt::DirectConnection);
            worker->setRequestsPerTurn(1);
            while (served < 5 && !worker->isFinished())
                QCoreApplication::processEvents();
            QVERIFY(!Finished(viewer));
        }
        QCOMPARE(endedAs.load(), static_cast<int>(threadM::State::Stopped));
    }

    // Where the save dialog starts: the desktop, the home folder where there is
    // no desktop folder, and after a save reg061.h in the folder last
    // confirmed, never a typed name that was not written.
    void saveDialogProposals_data()
    {
        QTest::addColumn<bool>("desktopExists");
        QTest::addRow("desktop folder") << true;
        QTest::addRow("no desktop folder: the home folder") << false;
    }

    void saveDialogProposals()
    {
        QFETCH(bool, desktopExists);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Where the desktop follows HOME (without user-dirs.dirs it is
        // $HOME/Desktop), it and the home folder are the test's own. Windows
        // takes both from the user's profile: that desktop is the user's,
        // and the test leaves it as it is.
        const EnvironmentOverride homeVariable("HOME", home.path());
        const EnvironmentOverride config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QVERIFY(!desktop.isEmpty());
        const bool ownDesktop = desktop == home.filePath(QStringLiteral("Desktop"));
        if (ownDesktop && desktopExists)
            QVERIFY(QDir().mkpath(desktop));
        if (!ownDesktop && QFileInfo(desktop).isDir() != desktopExists)
            QSKIP("the desktop folder is the user's own here, and the test does not make or remove it");
        const QString start = desktopExists ? desktop : QDir::homePath();
        if (ownDesktop)
            QCOMPARE(QDir::homePath(), home.path());

        TForm5 viewer;
        auto* save = viewer.findChild<QAction*>(QStringLiteral("qaa1"));
        save->trigger();  // cancelled
        QCOMPARE(m_dialogs.size(), 1u);
        QCOMPARE(m_dialogs[0].proposedPath, QDir(start).filePath(QStringLiteral("reg061.h")));
        QCOMPARE(m_dialogs[0].filter, QStringLiteral("reg061.h (reg061.h)"));
        QCOMPARE(m_dialogs[0].parent, &viewer);

        const QString folder = home.filePath(QStringLiteral("proposals"));
        QVERIFY(QDir().mkpath(folder));
        m_answer = QDir(folder).filePath(QStringLiteral("mine.txt"));
        save->trigger();
        save->trigger();  // asks whether to replace the reg061.h the first one wrote
        QCOMPARE(m_questions.size(), 1u);
        QCOMPARE(m_dialogs.size(), 3u);
        QCOMPARE(m_dialogs[2].proposedPath, QDir(folder).filePath(QStringLiteral("reg061.h")));

        // A typed name refused at the question: still reg061.h in that folder.
        m_answer = QDir(folder).filePath(QStringLiteral("other.h"));
        save->trigger();
        QCOMPARE(m_questions.size(), 2u);
        m_answer.reset();
        save->trigger();
        QCOMPARE(m_dialogs.size(), 5u);
        QCOMPARE(m_dialogs[4].proposedPath, QDir(folder).filePath(QStringLiteral("reg061.h")));

        // The confirmed folder has gone: back in the first folder.
        QVERIFY(QDir(folder).removeRecursively());
        save->trigger();
        QCOMPARE(m_dialogs.size(), 6u);
        QCOMPARE(m_dialogs[5].proposedPath, QDir(start).filePath(QStringLiteral("reg061.h")));
        QVERIFY(m_messages.empty());
    }

    // Saving twice, and under another typed name: one reg061.h with the header's bytes.
    void savesReg061h()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto* save = m_done->findChild<QAction*>(QStringLiteral("qaa1"));

        m_answer.reset();
        save->trigger();
        QVERIFY(QDir(folder.path()).isEmpty());

        m_answer = folder.filePath(QStringLiteral("reg061.h"));
        save->trigger();
        const QByteArray first = Contents(folder.filePath(QStringLiteral("reg061.h")));
        m_answer = folder.filePath(QStringLiteral("other.txt"));
        save->trigger();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("reg061.h")});
        QCOMPARE(first, HeaderText().gbk);
        QCOMPARE(Contents(folder.filePath(QStringLiteral("reg061.h"))), HeaderText().gbk);
        QVERIFY(m_messages.empty());
    }

    // The file is always reg061.h; one the user has there is replaced
    // without a word only when reg061.h is the name confirmed. Under another
    // typed name the user is asked first, and No (the default) keeps it.
    void typedNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hadFile");
        QTest::addColumn<QString>("answer");  // "yes", "no", or "" for no one answering
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        QTest::addRow("other.h over the user's reg061.h, No") << "other.h" << true << "no" << true << false;
        QTest::addRow("other.h over the user's reg061.h, Yes") << "other.h" << true << "yes" << true << true;
        QTest::addRow("other.h, nobody answers: the default No") << "other.h" << true << "" << true << false;
        QTest::addRow("Reg061.H is another name") << "Reg061.H" << true << "no" << true << false;
        QTest::addRow("other.h where there is no reg061.h") << "other.h" << false << "no" << false << true;
        QTest::addRow("reg061.h confirmed: replaced, no question") << "reg061.h" << true << "no" << false << true;
    }

    void typedNameAsksBeforeReplacing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hadFile);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        const UserFolder folder(hadFile);
        const QString& target = folder.target;
        m_replace = answer == u"yes";
        if (answer.isEmpty())
            MessageBox::setAnswerer(nullptr);  // the box goes to the interceptor, unanswered

        m_answer = folder.dir.filePath(typed);
        m_done->findChild<QAction*>(QStringLiteral("qaa1"))->trigger();

        const std::vector<MessageRequest>& questions = answer.isEmpty() ? m_messages : m_questions;
        QCOMPARE(questions.size(), asked ? 1u : 0u);
        if (asked) {
            const MessageRequest& question = questions.front();
            QCOMPARE(question.parent, m_done.get());
            QVERIFY2(question.text.contains(QDir::toNativeSeparators(target)), qPrintable(question.text));
            QVERIFY2(question.text.contains(typed), qPrintable(question.text));
            if (answer.isEmpty())
                m_messages.clear();
        }
        QVERIFY(m_messages.empty());
        QCOMPARE(Contents(target), replaced ? HeaderText().gbk : folder.mine);
        QCOMPARE(Entries(folder.dir.path()), QStringList{QStringLiteral("reg061.h")});
    }

    // The question's own box: Return and Escape answer No.
    void replaceQuestionDefaultsToNo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addRow("Return") << int(Qt::Key_Return);
        QTest::addRow("Escape") << int(Qt::Key_Escape);
    }

    void replaceQuestionDefaultsToNo()
    {
        QFETCH(int, key);
        const std::unique_ptr<QMessageBox> box =
            MessageBox::buildQuestion({nullptr, QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("<b>q</b>")});
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QTimer::singleShot(0, box.get(), [&box, key] {
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            QTest::keyClick(box.get(), Qt::Key(key));
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, box.get(), [&box] { box->done(-1); });
        guard.start(5000);
        QCOMPARE(box->exec(), int(QMessageBox::No));
    }

    // A save killed at a system call: reg061.h is the old file or the whole
    // new one, never part of either, and the next save leaves reg061.h alone
    // in the folder, whatever the killed one left.
    void killedSaveLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("calls");  // strace's names; the first one made is killed
        QTest::addColumn<bool>("hadFile");
        QTest::addColumn<bool>("named");     // the temporary named from the start
        QTest::addColumn<bool>("mustKill");  // every atomic save makes that call
        const QString renames = QStringLiteral("rename,renameat,renameat2");
        const QString links = QStringLiteral("link,linkat");
        const QString writes = QStringLiteral("write,writev,pwrite64");
        const QString syncs = QStringLiteral("fsync,fdatasync");
        QTest::addRow("over reg061.h, at the rename") << renames << true << false << true;
        QTest::addRow("no reg061.h yet, at a rename") << renames << false << false << false;
        QTest::addRow("over reg061.h, at a link") << links << true << false << false;
        QTest::addRow("no reg061.h yet, at a link") << links << false << false << false;
        QTest::addRow("over reg061.h, while writing") << writes << true << false << true;
        QTest::addRow("over reg061.h, at the sync") << syncs << true << false << false;
        QTest::addRow("named temporary, over reg061.h, at the rename") << renames << true << true << true;
        QTest::addRow("named temporary, no reg061.h yet, at the rename") << renames << false << true << true;
        QTest::addRow("named temporary, while writing") << writes << true << true << true;
    }

    void killedSaveLeavesNothingBehind()
    {
        QFETCH(QString, calls);
        QFETCH(bool, hadFile);
        QFETCH(bool, named);
        QFETCH(bool, mustKill);
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed (packaging/debian-packages.txt)");
        const UserFolder folder(hadFile);
        const QString& target = folder.target;

        QProcess killed;
        // In the ASan build: LeakSanitizer cannot run under ptrace, and fails the probe.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        killed.setProcessEnvironment(environment);
        killed.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                              QStringLiteral("-e"), QStringLiteral("trace=") + calls, QStringLiteral("-e"),
                              QStringLiteral("inject=%1:signal=KILL").arg(calls), QStringLiteral(QUORVEL_SAVE_PROBE),
                              folder.dir.path(), named ? QStringLiteral("named") : QString()});
        QVERIFY(killed.waitForFinished(60000));
        // strace ends as its tracee did: killed by the signal.
        const bool wasKilled = killed.exitStatus() == QProcess::CrashExit;
        QVERIFY2(wasKilled || killed.exitCode() == 0, killed.readAllStandardError().constData());
        if (mustKill)
            QVERIFY(wasKilled);
        const bool exists = QFileInfo::exists(target);
        if (exists && Contents(target) != HeaderText().gbk)
            QCOMPARE(Contents(target), folder.mine);
        QVERIFY(exists || !hadFile);

        m_answer = target;
        m_done->findChild<QAction*>(QStringLiteral("qaa1"))->trigger();
        QVERIFY(m_messages.empty());
        QCOMPARE(Contents(target), HeaderText().gbk);
        QCOMPARE(Entries(folder.dir.path()), QStringList{QStringLiteral("reg061.h")});
    }

    // Another Quorvel's save, with its temporary complete and about to
    // replace reg061.h, keeps that temporary through a save of ours there;
    // it then replaces reg061.h and leaves nothing else.
    void saveKeepsAnotherWritersTemporary()
    {
        const UserFolder folder(true);
        const QString& target = folder.target;
        const auto entries = [&folder] { return Entries(folder.dir.path()); };

        QProcess other;
        other.start(QStringLiteral(QUORVEL_SAVE_PROBE), {folder.dir.path(), QStringLiteral("hold")});
        QVERIFY(other.waitForReadyRead(60000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));  // "\r\n" from a Windows probe
        const QStringList during = entries();
        QCOMPARE(during.size(), 2);

        m_answer = target;
        m_done->findChild<QAction*>(QStringLiteral("qaa1"))->trigger();
        QVERIFY(m_messages.empty());
        QCOMPARE(entries(), during);

        other.write("go\n");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(entries(), QStringList{QStringLiteral("reg061.h")});
        QCOMPARE(Contents(target), HeaderText().gbk);
    }

    void saveFailureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::addRow("read-only folder") << "read-only" << "";
        QTest::addRow("read-only file") << "read-only file" << QStringLiteral("拒绝访问，没有权限");
        QTest::addRow("full file system") << "full" << QStringLiteral("磁盘空间不足");
        QTest::addRow("disk fills mid-write") << "injected" << QStringLiteral("磁盘空间不足");
        QTest::addRow("folder has vanished") << "vanished" << "";
        QTest::addRow("folder vanishes between the dialog and the write") << "vanishes after the dialog" << "";
        QTest::addRow("folder is a regular file") << "not a folder" << "";
    }

    void saveFailureKeepsTheOldFile()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        QString folder = base.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray old = "old reg061.h\r\n";
        Tmpfs tmpfs;

        if (fault == QLatin1String("read-only")) {
            QVERIFY(Write(QDir(folder).filePath(QStringLiteral("reg061.h")), old));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            if (Write(QDir(folder).filePath(QStringLiteral("probe")), "x")) {
                // Privileged: permissions don't stop writes. A read-only mount does.
                QFile::remove(QDir(folder).filePath(QStringLiteral("probe")));
                if (!tmpfs.mount(folder, QStringLiteral("size=64k")))
                    QSKIP("permissions don't stop this user and no tmpfs can be mounted");
                QVERIFY(Write(QDir(folder).filePath(QStringLiteral("reg061.h")), old));
                QVERIFY(tmpfs.remountReadOnly());
            }
        } else if (fault == QLatin1String("read-only file")) {
            // The folder takes new files; the file itself is marked read-only.
            QVERIFY(Write(QDir(folder).filePath(QStringLiteral("reg061.h")), old));
            QVERIFY(QFile::setPermissions(QDir(folder).filePath(QStringLiteral("reg061.h")),
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (fault == QLatin1String("full")) {
            // Four pages: one for the old file, three left, fewer than the header needs.
            if (!tmpfs.mount(folder, QStringLiteral("size=16k")))
                QSKIP("no tmpfs can be mounted here; the injected fault covers the full disk");
            QVERIFY(Write(QDir(folder).filePath(QStringLiteral("reg061.h")), old));
        } else if (fault == QLatin1String("injected")) {
            QVERIFY(Write(QDir(folder).filePath(QStringLiteral("reg061.h")), old));
            // Half of the header, then no room.
            quorvel::WriteSeam fullDisk;
            fullDisk.fail = [](quorvel::FileStep step) { return step == quorvel::FileStep::Write ? ENOSPC : 0; };
            HeaderSaver::setWriteSeam(fullDisk);
        } else if (fault == QLatin1String("vanished")) {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (fault == QLatin1String("vanishes after the dialog")) {
            // The folder is there while the user picks it; it is gone (another
            // program, an unmounted stick) by the time the bytes are written.
            QVERIFY(Write(QDir(folder).filePath(QStringLiteral("other.c")), "x"));
            m_whileAnswering = [folder] { QDir(folder).removeRecursively(); };
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(Write(folder, old));  // a file where the folder was
        }
        const bool hadOldFile = QFileInfo(QDir(folder).filePath(QStringLiteral("reg061.h"))).isFile();
        const QString target = QDir(folder).filePath(QStringLiteral("reg061.h"));

        m_answer = target;
        m_done->findChild<QAction*>(QStringLiteral("qaa1"))->trigger();

        QCOMPARE(m_messages.size(), 1u);
        const MessageRequest& message = m_messages.front();
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.parent, m_done.get());
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(target)), qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        const QString why = message.text.section(QLatin1Char('\n'), 1);
        QVERIFY2(!why.trimmed().isEmpty(), qPrintable(message.text));
        qInfo("%s", qPrintable(message.text));

        if (hadOldFile) {
            QCOMPARE(Contents(target), old);
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("reg061.h")});
        } else {
            QVERIFY(!QFileInfo::exists(target));
        }
        QCOMPARE(Edit(*m_done)->toPlainText(), HeaderText().display);  // the viewer is unchanged
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
