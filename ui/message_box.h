// Every message box of the program goes through here, so that tests can
// answer them without a modal loop.
#pragma once

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace quorvel::ui {

struct MessageRequest {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    // The text can be selected and copied (a link that could not be opened).
    bool selectable = false;
};

class MessageBox {
public:
    using Interceptor = std::function<void(const MessageRequest&)>;

    // Shows a modal box with one OK button; centred on the screen when
    // `parent` is null, on the parent otherwise.
    static void show(const MessageRequest& request);

    // The box show() runs for `request`. Its text is always plain text: a
    // message may quote what the user typed, and typed markup must never
    // render, let alone become a link. A text taller than half the screen
    // scrolls (in a QScrollArea named "MessageScroll"), its buttons in view.
    static std::unique_ptr<QMessageBox> build(const MessageRequest& request);

    // With an interceptor set, boxes are handed to it instead of being shown.
    static void setInterceptor(Interceptor interceptor);

    // Asks a question with the buttons Yes and No, No the default (Return
    // and Escape answer No); true for Yes. A test's answerer answers it; a
    // question that only an interceptor sees takes its default, No.
    using Answerer = std::function<bool(const MessageRequest&)>;
    static bool ask(const MessageRequest& request);
    static std::unique_ptr<QMessageBox> buildQuestion(const MessageRequest& request);
    static void setAnswerer(Answerer answerer);
};

}  // namespace quorvel::ui
