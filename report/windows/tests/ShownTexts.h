// What a user reads in a window in tests: its caption and the texts of its shown controls, by object name.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace report::testing {

// The window's caption under the window's own name, and the text of every shown group box, label
// and button under its name; a button showing only a picture gives its hint. Accelerator marks
// (&) are kept: they are part of what the user is offered. Unnamed and empty ones are left out.
inline QMap<QString, QString> ShownTexts(QWidget& window)
{
    QMap<QString, QString> texts{{window.objectName(), window.windowTitle()}};
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(&window))
            continue;
        QString text;
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            text = box->title();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text().isEmpty() ? button->toolTip() : button->text();
        if (!text.isEmpty())
            texts.insert(widget->objectName(), text);
    }
    return texts;
}

// The shown texts' accelerators, each with the names of the controls that carry it.
inline QMap<QString, QStringList> Accelerators(QWidget& window)
{
    QMap<QString, QStringList> keys;
    const QMap<QString, QString> texts = ShownTexts(window);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (it.key() != window.objectName())
            if (const QKeySequence key = QKeySequence::mnemonic(it.value()); !key.isEmpty())
                keys[key.toString()] << it.key();
    return keys;
}

} // namespace report::testing
