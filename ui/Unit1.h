// Main window: the five-page settings notebook, the code area and its toolbar.
//
// Each page (ui/pages) makes its controls from the page model, keeps its own
// rules and hands back its settings record; the window hands the record of
// the page on top to the generators (generator/generators.h), from which
// every register value and every generated text comes. The window keeps
// what crosses pages: the PLL choice shown on two of them, and the stored
// timebase value that the timebase generation leaves for the timer page.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QUrl>
#include <QWidget>

#include "generator/errors.h"
#include "generator/settings.h"
#include "ui/firmware_file.h"

class QCheckBox;
class QFrame;
class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace quorvel::ui {
class AdcPage;
class ClockPage;
class InterruptPage;
class TimebasePage;
class TimerPage;
}  // namespace quorvel::ui

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The record of notebook page `pageIndex` as its controls show it now;
    // nothing for an index that names no page.
    std::optional<quorvel::PageSettings> pageSettings(int pageIndex) const;
    // Generates the code of page `pageIndex` into Memo1; any other index does
    // nothing. A timebase generation also stores its register value.
    std::optional<quorvel::Error> GenerateForPage(int pageIndex);
    bool showComments() const;

    // Toolbar.
    void ButtonHeaderClick();
    void Button1Click();
    void Button6Click();
    void Button4Click();
    void Button2Click();
    void ReadOnlyClick();

    // The window's one PLL choice: both pages read it, and PLLEdit and
    // PLLEdit2 show it. Sets both lists without firing their handlers.
    void setPll(int choice);
    // The user picked `choice` in PLLEdit, or in PLLEdit2: both show it.
    void PLLEditClick(int choice);
    void PLLEdit2Click(int choice);

    // Sets every page whose registers appear in `code` to what the code
    // says, and leaves the others as they are. Returns what was set, and
    // what was not and why, as the box of SetPagesFromCodeClick shows it.
    // `gbk`: the bytes the code was read from when they are GBK.
    QString setPagesFromCode(const QString& code, std::string_view gbk = {});
    // "按代码设置页面" in Memo1's context menu: the pages from Memo1's text.
    void SetPagesFromCodeClick();

    // The firmware file as the project (Memo1's menu and the keys).
    // "打开代码文件…" (Ctrl+O): reads a file and sets every page whose
    // registers appear in it, as 按代码设置页面 does.
    void OpenFileClick();
    // Opens `path` as 打开代码文件… does once its dialog is answered: page
    // changes the open file has not taken are offered first. The file named
    // on quorvel's command line is opened here.
    void openFile(const QString& path);
    // "写回代码文件" (Ctrl+S): the pages' lines written into the open file in
    // place, once the user has seen which lines change and agreed.
    void WriteBackClick();
    // "生成全部页面" (Ctrl+Shift+F5): every page's lines into Memo1, in the
    // order of the notebook.
    void GenerateAllClick();
    // The open file's path; empty while none is open.
    QString firmwarePath() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The filter itself, run guarded by eventFilter().
    bool filterEvent(QObject* watched, QEvent* event);

private:
    // A timebase generation: its value stored for the timer page's calculator.
    void storeTimebase(const quorvel::TimebaseSettings& timebase);
    void buildToolbar();
    void connectHandlers();
    // The keyboard: F5 and Ctrl+Return generate, F1 shows the usage notes,
    // Ctrl+Q quits; Ctrl+Tab, Ctrl+PgDown and their reverses turn the pages.
    void bindKeys();
    // The forum link of BannerImage1 or BannerImage2.
    QUrl bannerLink(const QObject* banner) const;

    // Memo1's menu, its own items and "按代码设置页面", at `at` in its viewport.
    void Memo1Menu(const QPoint& at);
    // Shift+F10 or the Menu key: the menu at the text cursor.
    void FormResize();
    void FormClose();
    void BannerMouseMove(QObject* over);

    void showGenerationError(const quorvel::Error& error);
    // Reads `path` and sets the pages from it; the file stays open only when it could be read.
    void openFirmware(const QString& path);
    // Writes the pages' lines into the open file once the user has seen which
    // lines change and agreed. `goOn` empty: the user asked for it (Ctrl+S).
    // Otherwise it names what the user asked for instead ("退出"): a
    // write-back is offered only when the pages would change the file, with
    // a button to go on without writing, and the answer is whether to go on.
    bool writeBack(const QString& goOn);
    // The open file with the pages' lines written in, as the updater makes it.
    quorvel::UpdateResult firmwareUpdate();
    // Every page's record as its controls show it now, in the order of the tabs.
    std::vector<quorvel::PageSettings> allPageSettings() const;
    // The records of the pages whose lines differ from those of the file as read.
    std::vector<quorvel::PageSettings> changedPages() const;
    // "Quorvel v1.7", and " - main.c" while a file is open.
    void showTitle();

    QTabWidget* Page = nullptr;
    quorvel::ui::ClockPage* m_clockPage = nullptr;
    quorvel::ui::TimebasePage* m_timebasePage = nullptr;
    quorvel::ui::TimerPage* m_timerPage = nullptr;
    quorvel::ui::AdcPage* m_adcPage = nullptr;
    quorvel::ui::InterruptPage* m_interruptPage = nullptr;

    QFrame* Bevel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* ButtonHeader = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* EN_zhushi = nullptr;
    QCheckBox* ReadOnly = nullptr;
    QLabel* BannerImage1 = nullptr;
    QLabel* BannerImage2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QAction* m_setPagesFromCode = nullptr;  // objectName "SetPagesFromCode"
    QAction* m_openFile = nullptr;          // "OpenFile"
    QAction* m_writeBack = nullptr;         // "WriteBack"
    QAction* m_generateAll = nullptr;       // "GenerateAll"
    std::optional<quorvel::ui::FirmwareFile> m_firmware;
    // The pages as they stood when the open file was read or last written:
    // which pages the user has changed since, the only ones written back,
    // and where the updater refuses the file, whether the pages hold
    // changes it has not taken.
    std::vector<quorvel::PageSettings> m_pagesAsFile;

    int m_pll = quorvel::clock::kPll.defaultChoice;  // PLLEdit and PLLEdit2 show it
    int m_storedTimebaseCtrl = 0;  // the last generated Timebase_Ctrl value
    bool m_timebaseGenerated = false;
    bool m_placedOnScreen = false;  // kept on its screen at its first showing
};

extern TForm1* Form1;
