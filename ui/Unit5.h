// Header viewer.
#pragma once

#include <QWidget>

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Set by the main window's "显示头文件" after the first show; the viewer
    // starts its highlighter only while this is still clear.
    bool viewerShown() const { return m_viewerShown; }
    void setViewerShown() { m_viewerShown = true; }

private:
    bool m_viewerShown = false;
};

extern TForm5* Form5;
