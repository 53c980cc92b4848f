#include "ui/Unit5.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "header/Unit6.h"
#include "header/header_text.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/header_saver.h"
#include "ui/menu_keys.h"
#include "ui/message_box.h"
#include "ui/rich_edit_requests.h"
#include "ui/screen_place.h"

TForm5* Form5 = nullptr;

namespace {
const QString kFileName = QStringLiteral("reg061.h");
constexpr QPoint kPlace(170, 120);

// Where the save dialog starts before anything was saved: the desktop, or the
// home folder where there is no desktop folder (a file dialog sent to a
// folder that doesn't exist opens the working directory instead).
QString InitialFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

// reg061.h in the folder last confirmed; in the initial folder if none was
// confirmed yet or that folder has gone since. A typed name is never
// proposed: it was never written.
QString Proposal(const QString& lastFolder)
{
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return QDir(lastFolder).filePath(kFileName);
    return QDir(InitialFolder()).filePath(kFileName);
}
}  // namespace

TForm5::TForm5(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("头文件 reg061.h"));
    setWindowIcon(quorvel::ui::applicationIcon());
    // move(), not setGeometry(): as for the other windows, 170, 120 is where the
    // frame's corner goes, not the text area's.
    move(kPlace);
    resize(700, 520);
    // Only the main window's closing ends the program; an open viewer doesn't keep it alive.
    setAttribute(Qt::WA_QuitOnClose, false);

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFont(quorvel::ui::fonts::code());  // 13 px Courier New, as the code area
    RichEdit1->setTabStopDistance(QFontMetricsF(RichEdit1->font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Colourings are not edits to undo; with undo on, every one would be kept.
    RichEdit1->setUndoRedoEnabled(false);
    RichEdit1->setReadOnly(true);
    // Read-only, yet with a caret the keys move, and where the highlighter
    // leaves it at the end: a read-only text area would otherwise hide it.
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // White and black whether or not it accepts input: refusing input while the
    // colours go on shouldn't grey the text.
    QPalette palette = RichEdit1->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    RichEdit1->setPalette(palette);
    RichEdit1->setEnabled(false);  // until the highlighter has finished

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    qaa1 = PopupMenu1->addAction(QStringLiteral("保存到..."));
    qaa1->setObjectName(QStringLiteral("qaa1"));
    connect(qaa1, &QAction::triggered, this, quorvel::ui::guarded(this, &TForm5::qaa1Click));
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this, quorvel::ui::guarded([this](const QPoint& at) {
                PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(at));
            }));
    quorvel::ui::openMenuOnMenuKeys(RichEdit1);

    // Escape closes (hides) the viewer as it does a dialog, whether or not
    // the text area accepts input yet.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, quorvel::ui::guarded(this, &QWidget::close));

    m_requests = std::make_unique<quorvel::ui::RichEditRequests>(RichEdit1);

    // The last window to close is the main window (the others don't end the
    // program). The task stops there, at its next request: the event loop
    // may yet run a turn before it returns, and one turn can carry out all
    // that is left.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, quorvel::ui::guarded([this] {
                if (m_highlighter)
                    m_highlighter->stop();
            }));
    // The worker can only be stopped while the event loop still runs: after
    // it has returned, no request in flight would ever be served.
    connect(qApp, &QCoreApplication::aboutToQuit, this, quorvel::ui::guarded(this, &TForm5::stopHighlighter));
}

TForm5::~TForm5() { stopHighlighter(); }

bool TForm5::highlighterRunning() const { return m_highlighter && m_highlighter->isRunning(); }

void TForm5::stopHighlighter()
{
    if (!m_highlighter)
        return;
    m_highlighter->stop();
    while (!m_highlighter->wait(10))
        QCoreApplication::processEvents();
}

void TForm5::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    quorvel::ui::runGuarded([this] {
        // Its first showing, before the window maps: on a small screen or at
        // a large scale it is made to fit, scroll bars and all.
        quorvel::ui::fitOnFirstShowing(*this, kPlace, m_placedOnScreen);
        FormShow();
    });
}

void TForm5::FormShow()
{
    // The text goes in when the viewer first shows, before it first paints: a
    // hidden viewer made at start-up costs nothing for a text nobody sees yet.
    if (RichEdit1->document()->isEmpty())
        RichEdit1->setPlainText(quorvel::HeaderText().display);
    // Once per run: later showings keep the colours already applied.
    if (m_viewerShown || m_highlighter)
        return;
    // The worker searches a copy of what the text area holds; the text only
    // changes its colours from here on.
    m_highlighter = std::make_unique<threadM>(RichEdit1->toPlainText(), *m_requests, this);
    m_highlighter->start();
}

void TForm5::qaa1Click()
{
    const QString chosen = quorvel::ui::SaveDialog::run(
        {this, Proposal(m_lastFolder), QStringLiteral("reg061.h (reg061.h)")});
    if (chosen.isEmpty())
        return;
    const QFileInfo typed(chosen);
    m_lastFolder = typed.absolutePath();
    // Whatever name was typed, the file is reg061.h in the chosen folder.
    const QString path = QDir(m_lastFolder).filePath(kFileName);
    const QFileInfo existing(path);
    if (typed.fileName() != kFileName && (existing.exists() || existing.isSymLink())) {
        const QString question =
            QStringLiteral("此文件夹中已有 %1：\n%2\n\n头文件总是保存为 %1，不会保存为“%3”。\n要替换现有的 %1 吗？")
                .arg(kFileName, QDir::toNativeSeparators(path), typed.fileName());
        if (!quorvel::ui::MessageBox::ask({this, QMessageBox::Warning, windowTitle(), question}))
            return;
    }
    const QString error = quorvel::ui::HeaderSaver::save(path, quorvel::HeaderText().gbk);
    if (!error.isEmpty()) {
        quorvel::ui::MessageBox::show({this, QMessageBox::Critical, windowTitle(),
                                       QStringLiteral("无法保存 %1：\n%2").arg(QDir::toNativeSeparators(path), error)});
    }
}
