// Child widgets of the report windows, each made at its fixed place with the object name tests find it by.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>

namespace report {

// A widget with a caption: a label, button, check box or group box.
template <typename Widget>
Widget* placed(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* widget = new Widget(text, parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// A widget with a caption at a point, as large as its caption needs.
template <typename Widget>
Widget* fitted(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* widget = new Widget(text, parent);
    widget->setObjectName(name);
    widget->move(x, y);
    widget->adjustSize();
    return widget;
}

inline QLineEdit* placedEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* widget = new QLineEdit(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// Shows `text` in a label of fixed width: a text longer than the label (a printer whose port is a
// long device address, say) loses its middle to an ellipsis, and the label's hint holds it whole.
inline void setFittedText(QLabel& label, const QString& text)
{
    label.setText(label.fontMetrics().elidedText(text, Qt::ElideMiddle, label.width()));
    label.setToolTip(text);
}

} // namespace report
