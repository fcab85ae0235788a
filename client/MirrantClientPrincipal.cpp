// The transfer window through which every exchange with a reception server runs.
#include "client/MirrantClientPrincipal.h"

namespace client {

TfMirrantClient::TfMirrantClient(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fMirrantClient"));
    setWindowTitle(QStringLiteral("Mirrant - Recepção e Envio de Formulários"));
    setFixedSize(366, 316);
}

} // namespace client
