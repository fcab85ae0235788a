// The pinned face names win over a desktop font configuration that maps them elsewhere.
#include "platform/FontSubstitutions.h"

// The plain test main this program links does not bring the Qt printers as the common one does.
#include "QtPrinters.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString resolved(const char* face, int pixels)
{
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(pixels);
    return QFontInfo(font).family();
}

} // namespace

TEST(FontSubstitutions, WindowsFacesResolveToLiberationOnAnyDesktop)
{
    // An application of its own: the common test main would pin the faces before this test.
    int argc = 1;
    char name[] = "platform_font_substitutions_test";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    // The desktop of this test (hostile-fonts.conf) sends the faces to DejaVu Sans.
    ASSERT_EQ(resolved("Arial", 11), "DejaVu Sans");
    ASSERT_EQ(resolved("Courier New", 11), "DejaVu Sans");
    // A host program's own choice for a face comes before the pinned one.
    QFont::insertSubstitution("Courier", "DejaVu Serif");

    platform::PinFontSubstitutions();
    platform::PinFontSubstitutions();
    const struct {
        const char* face;
        const char* family;
    } expected[] = {
        {"Arial", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"}, {"System", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}, {"Courier", "DejaVu Serif"},
    };
    for (const auto& [face, family] : expected)
        EXPECT_EQ(resolved(face, 13), family) << face; // another size: nothing the earlier lookups cached
    const QStringList arial = QFont::substitutes("Arial");
    ASSERT_EQ(arial.size(), 1) << "pinned once however often asked";
    EXPECT_EQ(arial[0].compare("Liberation Sans", Qt::CaseInsensitive), 0);
}
