#include "ui/message_box.h"

#include <utility>

namespace quorvel::ui {
namespace {
MessageBox::Interceptor& interceptor()
{
    static MessageBox::Interceptor instance;
    return instance;
}
}  // namespace

void MessageBox::show(const MessageRequest& request)
{
    if (interceptor()) {
        interceptor()(request);
        return;
    }
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, request.parent);
    box.exec();
}

void MessageBox::setInterceptor(Interceptor newInterceptor)
{
    interceptor() = std::move(newInterceptor);
}

}  // namespace quorvel::ui
