// Pinning the Windows face names onto the Liberation fonts.
#include "platform/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

namespace platform {

void PinFontSubstitutions()
{
    static const struct {
        const char* face;
        const char* twin;
    } pinned[] = {
        {"Arial", "Liberation Sans"},           {"MS Sans Serif", "Liberation Sans"},
        {"System", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
    };
    // A face whose substitutes already list the twin is skipped, so repeated calls add nothing
    // twice, and faces with earlier substitutes keep those ahead of the twin.
    for (const auto& [face, twin] : pinned)
        if (!QFont::substitutes(QString::fromLatin1(face)).contains(QString::fromLatin1(twin), Qt::CaseInsensitive))
            QFont::insertSubstitution(QString::fromLatin1(face), QString::fromLatin1(twin));
}

} // namespace platform
