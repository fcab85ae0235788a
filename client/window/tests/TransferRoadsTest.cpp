// The transfer roads without their window: what each step shows, in order, against a stand-in server on loopback.
#include "DownloadClientInfo.h"
#include "PackageSteps.h"
#include "RecordingView.h"
#include "ReceptionServer.h"
#include "client/MirrantClient.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"
#include "client/window/TransferRoads.h"

#include "TestFolder.h"
#include "foundation/GeneralUtilities.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using client::TransferOrder;
using client::TransferRoads;
using client::testing::downloadClientInfo;
using client::testing::RecordingView;
using platform::Variant;
using standins::ReceptionScript;
using standins::ReceptionServer;

namespace {

using Events = std::vector<std::string>;

// Counts how many times a call name appears in the server log.
std::size_t countOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

class TransferRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before each test so that no state carries over from an earlier one.
        client::InitializeLibraryState(client::libraryState());
        // The configuration file lives in the temporary folder, so updating it during a transfer
        // touches no real file.
        client::DefineComCfgFile((folder_ / "ravlink-Tirn.cfg").string());
    }
    void TearDown() override
    {
        // Downloads land in the program's folder, outside the temporary folder, so each one
        // recorded by downloaded() is removed here by hand.
        for (const auto& name : downloads_)
            std::filesystem::remove(foundation::ExeFolder() + name);
        // Reset again so the next test, or another suite, starts from a fresh library state.
        client::InitializeLibraryState(client::libraryState());
    }

    ReceptionServer& serve(const ReceptionScript& script)
    {
        server_ = std::make_unique<ReceptionServer>("127.0.0.1", 0, script);
        client::DefineComServer("127.0.0.1", server_->port(), true);
        return *server_;
    }

    // A valid package "abc.bvx" for the applicant José da Conceição, form "Bolsa de Iniciação" 1.0.
    std::string package()
    {
        const auto header =
            folder_.write("conteudo/header.cfg", package_steps::headerBytes(package_steps::completeHeader()));
        const auto form = folder_.write("conteudo/PEDIDO.TXT", std::string(3000, 'x'));
        const auto path = folder_ / "abc.bvx";
        package_steps::makePackage({header, form}, path);
        return path.string();
    }

    // A download into the program's folder, removed after the test.
    std::string downloaded(const std::string& name)
    {
        // The name is recorded for TearDown to delete.
        downloads_.push_back(name);
        return foundation::ExeFolder() + name;
    }

    // A download of this file that asks the server to erase its copy.
    static TransferOrder receiveOrder(const std::string& name)
    {
        TransferOrder order;
        order.Operation = TransferOrder::opReceive;
        order.TransferFileName = name;
        order.ClientInfo = downloadClientInfo(Variant(true));
        return order;
    }

    static ReceptionScript serving(const std::string& name, std::size_t size)
    {
        ReceptionScript script;
        script.blockSize = 512;
        // For example, 1500 bytes are served as 512 + 512 + 476, and 3000 bytes as six packets.
        script.files[name] = std::vector<std::uint8_t>(size, 0x5A);
        return script;
    }

    testsupport::TestFolder folder_;
    std::unique_ptr<ReceptionServer> server_;
    std::vector<std::string> downloads_;
};

// ---- send --------------------------------------------------------------------------------------

struct SendEnd {
    // name labels the test instance.
    const char* name;
    bool closeWhenDone;
    // The event expected after the receipt is enabled.
    const char* last;
};

// Prints only the name so failure messages stay short.
void PrintTo(const SendEnd& end, std::ostream* out)
{
    *out << end.name;
}

class SendSteps : public TransferRoadsTest, public ::testing::WithParamInterface<SendEnd> {};

TEST_P(SendSteps, RunFromTheHeaderToTheProtocolInOrder)
{
    serve({});
    TransferOrder order;
    order.TransferFileName = package();
    order.CloseWhenDone = GetParam().closeWhenDone;
    // Kept as text because it is compared with the "total:" event and the moved-byte count.
    const auto size = std::to_string(std::filesystem::file_size(order.TransferFileName));
    RecordingView view;
    TransferRoads roads(order, view);

    roads.WMSendFile();

    EXPECT_EQ(order.ResultCode, MIRRANT_OK);
    EXPECT_EQ(order.FormType, "BOL");
    EXPECT_EQ(order.FormVersion, "1.0");
    EXPECT_EQ(std::to_string(view.movedBytes), size);
    // In a send the total is shown before connecting, since it comes from the local file. A
    // receive shows it only after the transfer starts.
    const Events expected{
        "applicant: José da Conceição | 12345678901 | Bolsa de Iniciação - 1.0",
        "speed timer on",
        "total: " + size,
        "status: Conectando com o computador do Tirn. Aguarde...",
        "status: Verificando disponibilidade de serviços. Aguarde...",
        "status: Atualizando arquivo de configuração. Aguarde...",
        "cancel on",
        "status: Iniciando a transmissão. Aguarde...",
        "status: Enviando dados. Aguarde...",
        "progress ended",
        "cancel off",
        "speed timer off",
        "step: 3 0",
        "status: Validando o arquivo enviado. Aguarde...",
        "step: 3 1",
        "status: Protocolando remotamente o envio do arquivo. Aguarde...",
        "step: 3 2",
        "status: Protocolando localmente o envio do arquivo. Aguarde...",
        "step: 3 3",
        "status: Arquivo enviado com sucesso.",
        "step: 3 0",
        "receipt on",
        GetParam().last,
    };
    EXPECT_EQ(view.events, expected);
}

// The third argument names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(Ends, SendSteps,
                         ::testing::Values(SendEnd{"CloseWhenDone", true, "close"},
                                           SendEnd{"ShowTheReceipt", false, "receipt run"}),
                         [](const ::testing::TestParamInfo<SendEnd>& info) { return std::string(info.param.name); });

class AlreadySent : public TransferRoadsTest, public ::testing::WithParamInterface<bool> {};

// A package sent before only offers its receipt: Yes shows it from the window, No closes it.
TEST_P(AlreadySent, OnlyOffersTheReceipt)
{
    ReceptionServer& server = serve({});
    TransferOrder order;
    order.TransferFileName = package();
    order.CloseWhenDone = true;
    {
        // The first send runs with its own view and road, in a scope that ends before the second
        // road is built.
        RecordingView first;
        TransferRoads(order, first).WMSendFile();
        ASSERT_EQ(order.ResultCode, MIRRANT_OK);
    }
    // The log is cleared so that the checks below see only the second road's calls.
    server.clearLog();
    RecordingView view;
    // The scripted answer to the confirm question: true is Yes, false is No.
    view.answers = {GetParam()};
    TransferRoads roads(order, view);

    roads.WMSendFile();

    EXPECT_EQ(order.ResultCode, MIRRANT_ALREADY_SENT);
    const std::string question =
        "confirm: Este arquivo já foi enviado através do Mirrant. Deseja visualizar o recibo de envio?";
    const Events expected = GetParam() ? Events{question, "receipt on", "receipt run"} : Events{question, "close"};
    EXPECT_EQ(view.events, expected);
    // The second road never asked the server for a connection; the package was recognised as sent
    // without contacting it.
    EXPECT_EQ(countOf(server.callNames(), "AcceptingConnections"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, AlreadySent, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });

// ---- receive -----------------------------------------------------------------------------------

TEST_F(TransferRoadsTest, AReceiveShowsTheApplicantOfTheClientInformationAndClosesWhenDelivered)
{
    ReceptionServer& server = serve(serving("dados-roads.dat", 1500));
    const std::string target = downloaded("dados-roads.dat");
    TransferOrder order = receiveOrder("dados-roads.dat");
    RecordingView view;
    TransferRoads roads(order, view);

    roads.WMReceiveFile();

    EXPECT_EQ(order.ResultCode, MIRRANT_OK);
    // 1500 bytes arrive as three packets of 512, 512 and 476.
    EXPECT_EQ(std::filesystem::file_size(target), 1500u);
    EXPECT_EQ(view.movedBytes, 1500);
    // Unlike the send, the receive ends with "close" right after the remote protocol step, with no
    // local protocol step and no receipt.
    const Events expected{
        "applicant: José da Conceição | 12345678901 | Bolsa de Iniciação",
        "speed timer on",
        "status: Conectando com o computador do Tirn. Aguarde...",
        "status: Verificando disponibilidade de serviços. Aguarde...",
        "status: Atualizando arquivo de configuração. Aguarde...",
        "cancel on",
        "status: Iniciando a transmissão. Aguarde...",
        "total: 1500",
        "status: Recebendo dados. Aguarde...",
        "progress ended",
        "cancel off",
        "speed timer off",
        "step: 3 0",
        "status: Validando o arquivo recebido. Aguarde...",
        "step: 3 1",
        "status: Protocolando remotamente o envio do arquivo. Aguarde...",
        "step: 3 2",
        "close",
    };
    EXPECT_EQ(view.events, expected);
    // The client information asked the server to erase its copy, and exactly one erase was sent.
    EXPECT_EQ(countOf(server.callNames(), "EraseFile"), 1u);
}

// Cancelar after the first packet: the road says so, asks the server to drop its copy, closes the
// window, and the loop stops with the partial file removed.
TEST_F(TransferRoadsTest, CancelDuringAReceiveErasesTheServersCopyAndTheLocalPart)
{
    ReceptionServer& server = serve(serving("cancelado-roads.dat", 3000));
    const std::string target = downloaded("cancelado-roads.dat");
    TransferOrder order = receiveOrder("cancelado-roads.dat");
    RecordingView view;
    TransferRoads roads(order, view);
    bool cancelled = false;
    // The view calls this hook during the road. It cancels only once, the first time Cancelar is
    // enabled and some bytes have moved.
    view.user = [&] {
        if (view.cancelEnabled && view.movedBytes > 0 && !cancelled) {
            cancelled = true;
            roads.Cancel();
        }
    };

    roads.WMReceiveFile();

    EXPECT_EQ(order.ResultCode, MIRRANT_CANCELLED);
    // Exactly one 512-byte packet was counted before the loop saw the cancellation.
    EXPECT_EQ(view.movedBytes, 512);
    const auto cancel = std::find(view.events.begin(), view.events.end(), "status: A recepção dos dados foi cancelada.");
    ASSERT_TRUE(cancel != view.events.end()) << "no cancel status among " << ::testing::PrintToString(view.events);
    // From the cancel status on, the window's close comes before the loop finishes unwinding
    // (progress ended, cancel off, speed timer off).
    EXPECT_EQ(Events(cancel, view.events.end()),
              (Events{"status: A recepção dos dados foi cancelada.", "close", "progress ended", "cancel off",
                      "speed timer off"}));
    EXPECT_FALSE(roads.transferring());
    EXPECT_FALSE(std::filesystem::exists(target));
    const auto names = server.callNames();
    // There is no second packet request, exactly one erase, and no protocol step after a cancel.
    EXPECT_EQ(countOf(names, "GetDataPacket"), 1u);
    EXPECT_EQ(countOf(names, "EraseFile"), 1u);
    EXPECT_EQ(countOf(names, "Protocolate"), 0u);
}

// ---- failures no step handles ------------------------------------------------------------------

struct Unexpected {
    // name labels the instance.
    const char* name;
    // The TransferOrder operation value.
    std::uint8_t operation;
    // The events expected before the final close.
    Events shown;
};

void PrintTo(const Unexpected& failure, std::ostream* out)
{
    *out << failure.name;
}

class UnexpectedFailures : public TransferRoadsTest, public ::testing::WithParamInterface<Unexpected> {};

TEST_P(UnexpectedFailures, EndTheRoadWithTwentyFive)
{
    TransferOrder order;
    order.Operation = GetParam().operation;
    RecordingView view;
    TransferRoads roads(order, view);

    // The text passed here comes back as the last line of the details shown.
    roads.UnexpectedFailure("Falha de teste");

    EXPECT_EQ(order.ResultCode, MIRRANT_UNEXPECTED_FAILURE);
    Events expected = GetParam().shown;
    // Every operation ends by closing the window.
    expected.push_back("close");
    EXPECT_EQ(view.events, expected);
}

// The details text ends with the failure's own description followed by a period. Its lines are
// separated by CRLF pairs.
const std::string CommunicationDetails =
    "details: Este problema pode estar sendo causado por uma das seguintes razões: \r\na) a Internet está muito "
    "congestionada e a conexão com o computador do Tirn foi interrompida; \r\nb) a conexão com o computador do Tirn "
    "ficou inativa por muito tempo e foi interrompida; \r\nc) ocorreu um erro durante o processamento desta operação "
    "no computador do Tirn.\r\nSe você desejar, pode tentar executar esta operação mais tarde.\r\n\r\nDescrição do "
    "erro: Falha de teste.";

INSTANTIATE_TEST_SUITE_P(
    Operations, UnexpectedFailures,
    ::testing::Values(
        Unexpected{"Send", TransferOrder::opSend,
                   {"error: Ocorreu um erro durante a comunicação com o computador do Tirn. O envio dos dados será "
                    "abortado.",
                    CommunicationDetails}},
        Unexpected{"Receive", TransferOrder::opReceive,
                   {"error: Ocorreu um erro durante a comunicação com o computador do Tirn. A busca dos dados será "
                    "abortada.",
                    CommunicationDetails}},
        Unexpected{"FormStatus", TransferOrder::opFormStatus, {}}),
    [](const ::testing::TestParamInfo<Unexpected>& info) { return std::string(info.param.name); });

} // namespace
