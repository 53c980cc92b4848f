// Header viewer: shows reg061.h, colours it once in the background and saves it.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class threadM;

namespace quorvel::ui {
class RichEditRequests;
}

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // Set by the main window's "显示头文件" after the first show; the viewer
    // starts its highlighter only while this is still clear.
    bool viewerShown() const { return m_viewerShown; }
    void setViewerShown() { m_viewerShown = true; }

    // The highlighter, once the first showing has started it; null before.
    threadM* highlighter() const { return m_highlighter.get(); }
    // Where the highlighter's requests are carried out on the text area.
    quorvel::ui::RichEditRequests& requests() const { return *m_requests; }
    bool highlighterRunning() const;
    // Stops a running highlighter and waits for it, serving the requests it
    // has in flight meanwhile. Also done when the application quits.
    void stopHighlighter();

    // "保存到...": asks for a folder and writes reg061.h there. A reg061.h
    // already there is replaced without a question when that is the name
    // the user confirmed, and only after one when another name was typed.
    void qaa1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QPlainTextEdit* RichEdit1;
    QMenu* PopupMenu1;
    QAction* qaa1;
    std::unique_ptr<quorvel::ui::RichEditRequests> m_requests;
    std::unique_ptr<threadM> m_highlighter;  // after m_requests: the worker goes first
    QString m_lastFolder;  // the folder last confirmed in the save dialog, empty before the first
    bool m_viewerShown = false;
    bool m_placedOnScreen = false;  // fitted on its screen at its first showing
};

extern TForm5* Form5;
