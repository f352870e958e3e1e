// The rows of Thema (nfse/provedores/Thema.cpp): ABRASF 1.00 with its synchronous lot, the
// limited operation of up to three RPS and everything signed.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://nfse.thema.example/nfse";

LinhaProvedor Thema(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Thema" + operacao;
  l.provedor = "Thema";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "urn:" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "THEMA/nfse.xsd";
  l.resposta = "Thema/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  l.natureza = "51";  // the service's schema takes its own codes only (50 to 79)
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Two RPS go to the limited operation; the synchronous lot under EnviarLoteRpsEnvio,
    // each RPS and the lot signed, the notes of the answer stored in the notes of their RPS.
    Com(Thema("EnviarLoteSincrono", "recepcionarLoteRpsLimitado", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<LoteRps id=\"Lote_0009\">", "<InfRps id=\"", "<Aliquota>0.0500</Aliquota>",
                       "<ValorCofins>0.00</ValorCofins>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "TH-3"}, {"Notas", "2"}, {"Nota1", "701"}, {"Nota1.Rps", "7"}};
        }),
    // A synchronous answer without its notes is an error.
    Com(Thema("EnviarLoteSincrono", "recepcionarLoteRpsLimitado", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ThemaEnviarLoteSincronoSemNotas";
          l.resposta = "Thema/EnviarLoteSincronoSemNotas.xml";
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    Com(Thema("EnviarLote", "recepcionarLoteRpsLimitado", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "TH-4"}};
        }),
    Com(Thema("EnviarLote", "recepcionarLoteRpsLimitado", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ThemaEnviarLoteEscapado";
          l.discriminacao = "Oleo & filtro <5W30>";
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;</Discriminacao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // Four RPS go to the operation without limit.
    Com(Thema("EnviarLoteQuatro", "recepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.resposta = "Thema/EnviarLote.xml";
          l.assinados = {"InfRps", "InfRps", "InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<QuantidadeRps>4</QuantidadeRps>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "TH-4"}};
        }),
    // The service has no issue of one RPS.
    Com(Thema("GerarNfse", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}, {"Sucesso", "N"}};
        }),
    Com(Thema("EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "ThemaSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
    // The building-work group read under its layout spelling.
    Com(Thema("ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "703"}, {"Nota1.Rps", "7"}}; }),
    // An answer in ISO-8859-1, as its declaration says, read as such.
    Com(Thema("ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ThemaConsultarNFSePorRpsLatin1";
          l.resposta = "Thema/ConsultarNFSePorRpsLatin1.xml";
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Discriminacao1", "Manutenção elétrica"}};
        }),
    Com(Thema("Cancelar", "cancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Thema, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
