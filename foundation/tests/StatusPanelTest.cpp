// The status line panel shows what fits and keeps the whole text.
#include "foundation/StatusPanel.h"

#include "LayoutCheck.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using foundation::TStatusPanel;

TEST(StatusPanel, ShowsWhatFitsAndKeepsTheWholeText)
{
    const QString shortText = QString::fromUtf8("Enviando dados. Aguarde...");
    const QString longText = QString::fromUtf8(
        "O servidor de arquivos está muito congestionado no momento. Você pode executar esta operação mais tarde.");
    TStatusPanel panel;
    // 305 by 18 pixels is too narrow for the long sentence at the panel's font, so the panel has
    // to cut it.
    panel.setFixedSize(305, 18);
    panel.show();

    panel.SetStatus(shortText);
    EXPECT_EQ(panel.text(), shortText);
    EXPECT_TRUE(panel.toolTip().isEmpty());

    panel.SetStatus(longText);
    EXPECT_EQ(panel.Status(), longText);
    EXPECT_EQ(panel.toolTip(), longText);
    // A cut text ends in the single ellipsis character U+2026, and the failure message prints what
    // was shown.
    EXPECT_TRUE(panel.text().endsWith(QChar(0x2026))) << panel.text().toStdString();
    // Dropping that ellipsis leaves a prefix of the full text, so the cut keeps the start of the
    // message.
    EXPECT_TRUE(longText.startsWith(panel.text().chopped(1)));
    EXPECT_TRUE(testsupport::layoutProblems(panel).isEmpty());
    EXPECT_LE(panel.sizeHint().width(), panel.width()) << "what it shows fits";

    // The long text's advance plus 10 pixels of slack lets the whole text fit; the panel refits on
    // resize without another SetStatus.
    panel.setFixedSize(QFontMetrics(panel.font()).horizontalAdvance(longText) + 10, 18);
    EXPECT_EQ(panel.text(), longText) << "a wider panel shows it whole";
    EXPECT_TRUE(panel.toolTip().isEmpty());

    panel.SetStatus({});
    EXPECT_TRUE(panel.text().isEmpty());
}
