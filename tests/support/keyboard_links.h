// Picture links reached and opened from the keyboard, as a user would:
// Tab from `before` goes to each of `links` in turn, the window shows a
// focus ring where one has the focus (its pixels there change) and none
// once the focus has moved on, and its key opens it. Check
// QTest::currentTestFailed() after.
#pragma once

#include <QtTest>

#include <utility>
#include <vector>

namespace quorvel::test {

inline void TabThroughLinks(QWidget* window, QWidget* before, const std::vector<std::pair<QWidget*, Qt::Key>>& links)
{
    const auto shown = [window](QWidget* w) {
        return window->grab(QRect(w->mapTo(window, QPoint()), w->size())).toImage();
    };
    before->setFocus();
    std::vector<QImage> unfocused;
    for (const auto& link : links)
        unfocused.push_back(shown(link.first));
    QWidget* from = before;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& [link, key] = links[i];
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
        QVERIFY2(shown(link) != unfocused[i], "no focus ring painted");
        if (i > 0)
            QVERIFY2(shown(links[i - 1].first) == unfocused[i - 1], "a ring left where the focus was");
        QTest::keyClick(link, key);
        from = link;
    }
}

}  // namespace quorvel::test
