// Catching the one error message a library operation shows, for the text checks of its tests.
#pragma once

#include "ModalAnswerer.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

// Runs call, which must show exactly one error message window; answers it with OK and
// returns the message's text.
template <typename Call>
std::string errorMessageOf(Call call)
{
    ModalAnswerer answerer;
    QString text;
    answerer.expect(QStringLiteral("FormMensagem"), [&](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Erro"));
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("Message")))
            text = label->text();
        ModalAnswerer::clickChild(window, QStringLiteral("btn_OK"));
    });
    call();
    return text.toStdString();
}

} // namespace testsupport
