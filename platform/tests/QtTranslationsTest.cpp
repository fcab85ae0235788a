// The toolkit's own windows speak Portuguese once the catalogue is installed.
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(QtTranslations, FileWindowsAndEditMenusInPortuguese)
{
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), "&Save");
    ASSERT_TRUE(platform::InstallQtTranslations());
    ASSERT_TRUE(platform::InstallQtTranslations());
    // Expected texts are the toolkit catalogue's own, not ours.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), "&Salvar");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "&Nome do arquivo:");
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Undo"), "&Desfazer");
}
