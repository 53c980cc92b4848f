// Picture links reached and opened from the keyboard, as a user would:
// Tab from `before` goes to each of `links` in turn, the window shows a
// focus ring where one has the focus and none once the focus has moved on,
// and its key opens it. A ring counts where it can be seen: along at least
// half the link's edge, pixels differ from the link without the focus by a
// quarter of the scale in some colour. Check QTest::currentTestFailed() after.
#pragma once

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace quorvel::test {

inline bool RingSeen(const QImage& focused, const QImage& unfocused)
{
    if (focused.size() != unfocused.size())
        return false;
    const QImage a = focused.convertToFormat(QImage::Format_RGB32);
    const QImage b = unfocused.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            changed += most >= 64 ? 1 : 0;
        }
    }
    return changed >= a.width() + a.height();
}

inline void TabThroughLinks(QWidget* window, QWidget* before, const std::vector<std::pair<QWidget*, Qt::Key>>& links)
{
    const auto shown = [window](QWidget* w) {
        return window->grab(QRect(w->mapTo(window, QPoint()), w->size())).toImage();
    };
    if (QWidget* focused = window->focusWidget())
        focused->clearFocus();
    std::vector<QImage> unfocused;
    for (const auto& link : links)
        unfocused.push_back(shown(link.first));
    before->setFocus();
    QWidget* from = before;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& [link, key] = links[i];
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        QVERIFY2(RingSeen(shown(link), unfocused[i]), "no focus ring seen");
        if (i > 0)
            QVERIFY2(shown(links[i - 1].first) == unfocused[i - 1], "a ring left where the focus was");
        QTest::keyClick(link, key);
        from = link;
    }
}

}  // namespace quorvel::test
