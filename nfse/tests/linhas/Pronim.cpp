// The rows of Pronim 1.00 (nfse/provedores/Pronim.cpp): the tem: operations of its
// generation and query services, the messages sent without the ABRASF namespace.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://tempuri.org";

LinhaProvedor Pronim(std::string operacao, std::string servico, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Pronim" + operacao;
  l.provedor = "Pronim";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kRaiz) + servico + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xmlEnvio";
  l.raiz = std::move(raiz);
  // Validated by the provider in the ABRASF namespace; sent without it.
  l.pastaSchemas = "PRONIN";
  l.resposta = "Pronim/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  l.certificadoCliente = false;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // No default namespace on any element; the lot signed over what is sent.
    Com(Pronim("EnviarLote", "/INFSEGeracao/", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<EnviarLoteRpsEnvio><LoteRps id=\"Lote_0009\">", "<ListaRps><Rps><InfRps",
                       "<BaseCalculo>0.00</BaseCalculo>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PR-7"}};
        }),
    Com(Pronim("ConsultarSituacao", "/INFSEConsultas/", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarSituacaoLoteRpsEnvio><Prestador>"};
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}};
        }),
    Com(Pronim("Cancelar", "/INFSEGeracao/", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    Com(Pronim("EnviarLote", "", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "PronimSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Pronim, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
