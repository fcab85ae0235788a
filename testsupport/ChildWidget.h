// A window's child found by its object name in a test, the test failing when there is none.
#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

template <typename W = QWidget>
W* child(QWidget* window, const char* name)
{
    W* found = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

template <typename W = QWidget>
W* child(QWidget& window, const char* name)
{
    return child<W>(&window, name);
}

} // namespace testsupport
