#include "ui/message_box.h"

#include <algorithm>
#include <utility>

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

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

// A text taller than half the screen scrolls in its place, so that the box
// and its buttons stay on the screen: a report of code read back can run to
// hundreds of lines, and a changed line of a firmware file to thousands of
// characters. The box still takes the text's width, up to half the screen;
// a line wider than that wraps.
void scrollLongText(QMessageBox& box, QLabel& label, QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!screen || !grid)
        return;
    const QRect available = screen->availableGeometry();
    const int most = available.height() / 2;
    box.ensurePolished();
    // The box wraps a line wider than half the screen (or 500 pixels) when
    // it is shown, and is then as tall as the text wrapped at that width.
    auto* text = new QLabel(label.text());
    text->setObjectName(QStringLiteral("MessageText"));
    text->setTextFormat(Qt::PlainText);
    text->setOpenExternalLinks(false);
    text->setTextInteractionFlags(label.textInteractionFlags());
    text->setFont(label.font());
    const QSize unwrapped = text->sizeHint();
    text->setWordWrap(true);
    const int boxWraps = std::min(available.width() / 2, 500);
    const int height = unwrapped.width() > boxWraps ? text->heightForWidth(boxWraps) : unwrapped.height();
    if (std::max(height, unwrapped.height()) <= most) {
        delete text;
        return;
    }
    // The scrolled text is a label of its own that wraps at the area's
    // width; the box's label, which the box would unwrap, stays hidden.
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(grid->indexOf(&label), &row, &column, &rows, &columns);
    grid->removeWidget(&label);
    label.hide();
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("MessageScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(text);
    const int scrollBar = area->verticalScrollBar()->sizeHint().width();
    // The box is never wider than the screen allows it (800 pixels on a
    // screen 1280 wide) and cuts off what is wider: the area, beside the
    // icon, stays within half the screen.
    area->setFixedSize(std::min({unwrapped.width() + scrollBar + 2, available.width() / 2, 800}), most);
    grid->addWidget(area, row, column, rows, columns);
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
        scrollLongText(*box, *label, request.parent);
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
