#include "ui/guard.h"

#include <exception>

#include <QString>

#include "ui/application.h"

namespace quorvel::ui {

void showCurrentError() noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            Application::showError(QString::fromUtf8(e.what()));
        } catch (...) {
            Application::showError(QStringLiteral("未知错误"));
        }
    } catch (...) {
        // Not even the box could be shown (out of memory): the handler has
        // stopped, and that is all that can be done.
    }
}

}  // namespace quorvel::ui
