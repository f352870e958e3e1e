// The rows of ISSRio and ISSRecife (nfse/provedores/ISSRio.cpp): ABRASF 1.00 escaped in
// "inputXML" under each service's root, and the issue of one RPS at once in GerarNfseEnvio
// under the municipality's schema.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";

LinhaProvedor Linha(std::string provedor, std::string raizServico, std::string operacao, std::string soap,
                    std::string raiz) {
  LinhaProvedor l;
  l.nome = provedor + operacao;
  l.provedor = provedor;
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = raizServico + "/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "inputXML";
  l.raiz = std::move(raiz);
  // ABRASF 1.00 under the layout's namespace with "Id" attributes, as both services take it.
  l.schema = "NATALENSE/nfse.xsd";
  l.resposta = provedor + "/" + operacao + ".xml";
  l.trechosEnvelope = {"<" + soap + "Request xmlns=\"" + raizServico + "/\"><inputXML>&lt;"};
  return l;
}

// Rio's schema asks each RPS for its municipal tax code.
LinhaProvedor Rio(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l = Linha("ISSRio", "http://notacarioca.rio.gov.br", std::move(operacao), std::move(soap), std::move(raiz));
  l.codigoTributacaoMunicipio = "140101";
  return l;
}

// Recife publishes no schema, and the layout's has no ValorTotalRecebido, which it asks for.
LinhaProvedor Recife(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l = Linha("ISSRecife", "http://nfse.recife.pe.gov.br", std::move(operacao), std::move(soap), std::move(raiz));
  l.schema.clear();
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(Rio("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ItemListaServico>1401</ItemListaServico>"};
          l.lido = {{"Protocolo", "RJ-21"}, {"Sucesso", "S"}};
        }),
    // The message sent is the one validated: GerarNfseEnvio and Rps under Rio's schema,
    // each InfRps declaring the layout's namespace; the note read from under the root.
    Com(Rio("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "CARIOCA/nfse_pcrj_v01.xsd";
          l.trechos = {"<GerarNfseEnvio xmlns=\"http://notacarioca.rio.gov.br/WSNacional/XSD/1/nfse_pcrj_v01.xsd\"><Rps "
                       "xmlns=\"http://notacarioca.rio.gov.br/WSNacional/XSD/1/nfse_pcrj_v01.xsd\"><InfRps xmlns=\"" +
                       std::string(kNsAbrasf) + "\" Id=\"Rps_7A1\">"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "501"}, {"Nota1.Rps", "7"}};
        }),
    // A note returned for RPS 7 of another type is not stored in the note of RPS 7 type 1.
    Com(Rio("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSRioGerarNfseOutroTipo";
          l.resposta = "ISSRio/GerarNfseOutroTipo.xml";
          l.schema = "CARIOCA/nfse_pcrj_v01.xsd";
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", ""}};
        }),
    Com(Rio("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSRioGerarNfseRecusado";
          l.resposta = "ISSRio/GerarNfseRecusado.xml";
          l.schema = "CARIOCA/nfse_pcrj_v01.xsd";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160,X202"}, {"Erro1", "Inscricao invalida"}};
        }),
    Com(Rio("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // Each RPS and the lot signed; the tax values always written.
    Com(Recife("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps", "InfRps", "LoteRps"};
          l.trechos = {"<ValorPis>", "<ValorIss>", "<ValorTotalRecebido>"};
          l.lido = {{"Protocolo", "RE-22"}, {"Sucesso", "S"}};
        }),
    // The transport puts each declaration of the layout's namespace under "ns2" and
    // declares Recife's schema instead.
    Com(Recife("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<GerarNfseEnvio xmlns:ns2=\"" + std::string(kNsAbrasf) +
                           "\" xmlns=\"http://nfse.recife.pe.gov.br/WSNacional/XSD/1/nfse_recife_v01.xsd\"><Rps xmlns:ns2=",
                       "<InfRps Id=\"Rps_7A1\">"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "601"}, {"Nota1.Rps", "7"}};
        }),
    Com(Recife("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSRecifeGerarNfseSemNota";
          l.resposta = "ISSRecife/GerarNfseSemNota.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    Com(Recife("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSRio, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
