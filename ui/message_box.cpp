#include "ui/message_box.h"

#include <utility>

#include <QLabel>

namespace quorvel::ui {
namespace {
MessageBox::Interceptor& interceptor()
{
    static MessageBox::Interceptor instance;
    return instance;
}

MessageBox::Answerer& answerer()
{
    static MessageBox::Answerer instance;
    return instance;
}
}  // namespace

void MessageBox::show(const MessageRequest& request)
{
    if (interceptor()) {
        interceptor()(request);
        return;
    }
    build(request)->exec();
}

std::unique_ptr<QMessageBox> MessageBox::build(const MessageRequest& request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, QString(), QMessageBox::Ok, request.parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setOpenExternalLinks(false);
        if (request.selectable)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    return box;
}

void MessageBox::setInterceptor(Interceptor newInterceptor)
{
    interceptor() = std::move(newInterceptor);
}

bool MessageBox::ask(const MessageRequest& request)
{
    if (answerer())
        return answerer()(request);
    if (interceptor()) {
        interceptor()(request);
        return false;
    }
    return buildQuestion(request)->exec() == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> MessageBox::buildQuestion(const MessageRequest& request)
{
    std::unique_ptr<QMessageBox> box = build(request);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

void MessageBox::setAnswerer(Answerer newAnswerer) { answerer() = std::move(newAnswerer); }

}  // namespace quorvel::ui
