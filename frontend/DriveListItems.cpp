// Drawing the drive list's items.
#include "frontend/DriveListItems.h"

#include "platform/GdiCanvas.h"

#include <QPainter>
#include <QStyle>

namespace frontend {

// The whole item rectangle is filled first, with the highlight colour when selected; disabled
// items take their colours from the disabled group.
void DriveListItems::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // save and restore keep the canvas's font and colour changes from reaching the next item
    // painted.
    painter->save();
    painter->fillRect(option.rect, option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
    platform::GdiCanvas canvas(*painter);
    canvas.setFont(option.font);
    canvas.setTextColor(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // A clear brush draws the text over the fill with no background of its own.
    canvas.brush().clear = true;
    canvas.textOut(option.rect.left() + 2, option.rect.top(), index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize DriveListItems::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Height is always ItemHeight; the width is whatever the view offers.
    return {option.rect.width(), ItemHeight};
}

} // namespace frontend
