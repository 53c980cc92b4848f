// The windows' controls, found in the tests by their object names.
#pragma once

#include <QWidget>

// The child `name` of `root`; a missing one ends the test run at once.
template <typename T>
T* ChildOf(const QWidget& root, const char* name)
{
    T* control = root.findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("no %s in %s", name, qPrintable(root.objectName()));
    return control;
}
