// The rows of SisPMJP 2.02 (nfse/provedores/SisPMJP.cpp): the ABRASF "Request" operations,
// the lot signed, the answer escaped under "outputXML" with its elements prefixed; the ISS
// value only for a company outside the Simples Nacional in a micro-enterprise regime.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/tests/DecimalTeste.h"

namespace nfse_teste {
namespace {

LinhaProvedor SisPMJP(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "SisPMJP" + operacao;
  l.provedor = "SisPMJP";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "abrasf/v2.02/nfse_v2-02.xsd";
  l.resposta = "SisPMJP/" + operacao + ".xml";
  return l;
}

// A lot of RPS of a company in `simples` and `regime`, its ISS value 50: written or not.
LinhaProvedor ValorIss(std::string nome, nfse::TnfseSimNao simples, nfse::TnfseRegimeEspecialTributacao regime,
                       bool escrito) {
  return Com(SisPMJP("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "SisPMJPValorIss" + nome;
    l.assinados = {"LoteRps"};
    l.ajustarRps = [simples, regime](nfse::TNFSe& n) {
      n.OptanteSimplesNacional = simples;
      n.RegimeEspecialTributacao = regime;
      n.Servico.Valores.ValorIss = nfse::D("50");
    };
    (escrito ? l.trechos : l.ausentes) = {"<ValorIss>"};
    l.lido = {{"Protocolo", "PM-2"}, {"Sucesso", "S"}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The service item without its dot nor leading zero; the rate with two decimals.
    Com(SisPMJP("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.ItemListaServico = "01.07"; };
          l.trechos = {"<ItemListaServico>107</ItemListaServico>", "<Aliquota>5.00</Aliquota>"};
          l.trechosEnvelope = {"&lt;versaoDados&gt;2.02&lt;/versaoDados&gt;"};
          l.lido = {{"Protocolo", "PM-2"}, {"Sucesso", "S"}};
        }),
    ValorIss("Simples", nfse::snSim, nfse::retMicroempresaMunicipal, false),
    ValorIss("Microempresa", nfse::snNao, nfse::retMicroempresaMunicipal, true),
    ValorIss("EmpresaPequenoPorte", nfse::snNao, nfse::retMicroempresarioEmpresaPP, true),
    ValorIss("SemRegime", nfse::snNao, nfse::retNenhum, false),
    Com(SisPMJP("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    // The answer's prefixed elements read as the layout's.
    Com(SisPMJP("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(SisPMJP("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    Com(SisPMJP("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "SisPMJPRespostaCortada";
          l.assinados = {"LoteRps"};
          l.resposta = "SisPMJP/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Protocolo", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(SisPMJP, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
