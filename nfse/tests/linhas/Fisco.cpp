// The rows of Fisco (nfse/provedores/Fisco.cpp): ABRASF 2.03 on SOAP 1.2, the message in a
// CDATA section of "nfse:xml" without the ABRASF default namespace, the answers' dates day
// first. No municipality of the table is served by Fisco: the rows' municipality is a test one.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaizFisco = "https://nfse.fisco.example";

LinhaProvedor Fisco(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Fisco" + operacao;
  l.provedor = "Fisco";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = std::string(kRaizFisco) + "/wsnfseabrasf/ServicosNFSEAbrasf.asmx/" + soap;
  l.tipoConteudo = "application/soap+xml";
  l.envelope = Envelope::Soap12;
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  // Validated by the provider as the layout writes it; the form sent has no published schema.
  l.pastaSchemas = "abrasf/v2.03";
  l.resposta = "Fisco/" + operacao + ".xml";
  l.ini = "HomNameSpace=" + std::string(kRaizFisco);
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot without the default namespace, its version attribute, nothing signed.
    Com(Fisco("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<EnviarLoteRpsEnvio><LoteRps Id=\"Lote_0009\" versao=\"2.03\">", "<Aliquota>5.00</Aliquota>"};
          l.lido = {{"Protocolo", "FIS-12"}, {"Sucesso", "S"}};
        }),
    // The synchronous lot is answered under the asynchronous lot's element; the note's
    // date is read day first.
    Com(Fisco("EnviarLoteSincrono", "recepcionarLoteRpsSincrono", "EnviarLoteRpsSincronoEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Protocolo", "FIS-13"}, {"Sucesso", "S"}, {"Nota1", "501"},
                    {"Nota1.DataEmissao", "2024-03-15 00:00:00"}};
        }),
    Com(Fisco("ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarNfseRpsEnvio><IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "502"}, {"Nota1.DataEmissao", "2024-03-15 00:00:00"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(Fisco("Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<CancelarNfseEnvio><Pedido>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-16 00:00:00"}};
        }),
    // Without the service's root in the municipality's table nothing is sent.
    Com(Fisco("EnviarLote", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "FiscoSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Fisco, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
