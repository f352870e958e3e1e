// The rows of ISSPortoVelho 2.00 (nfse/provedores/ISSPortoVelho.cpp): the ABRASF "Request"
// operations, everything signed, the service's own regime codes.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor ISSPortoVelho(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSPortoVelho" + operacao;
  l.provedor = "ISSPortoVelho";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap + "Request";
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  // Its regime codes 1 to 6 are those of ABRASF 2.01, which holds the same messages.
  l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
  l.resposta = "ISSPortoVelho/" + operacao + ".xml";
  l.ajustarRps = [](nfse::TNFSe& n) { n.RegimeEspecialTributacao = nfse::retMovimentoMensal; };
  return l;
}

const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

// A lot of RPS under `regime`: its code as the service's table gives it. Codes from 7 on are
// not in the ABRASF schema, so the message is checked by its texts.
LinhaProvedor Regime(std::string nome, nfse::TnfseRegimeEspecialTributacao regime, std::string trecho) {
  return Com(ISSPortoVelho("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome = "ISSPortoVelhoEnviarLote" + nome;
    l.ajustarRps = [regime](nfse::TNFSe& n) { n.RegimeEspecialTributacao = regime; };
    l.schema.clear();
    l.assinados = kLoteAssinado;
    l.trechos = {std::move(trecho)};
    l.lido = {{"Protocolo", "PV-2"}, {"Sucesso", "S"}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    Com(ISSPortoVelho("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"<RegimeEspecialTributacao>1</RegimeEspecialTributacao>", "versao=\"2.00\""};
          l.lido = {{"Protocolo", "PV-2"}, {"Sucesso", "S"}};
        }),
    Regime("MEI", nfse::retMicroempresarioIndividual, "<RegimeEspecialTributacao>7</RegimeEspecialTributacao>"),
    Regime("MEEPP", nfse::retMicroempresarioEmpresaPP, "<RegimeEspecialTributacao>6</RegimeEspecialTributacao>"),
    Regime("Autonomos", nfse::retISSQNAutonomos, "<RegimeEspecialTributacao>8</RegimeEspecialTributacao>"),
    // A regime the table lacks is written empty, and still written.
    Regime("RegimeForaDaTabela", nfse::retMicroempresaMunicipal, "<RegimeEspecialTributacao/>"),
    Com(ISSPortoVelho("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(ISSPortoVelho("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(ISSPortoVelho("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSPortoVelho, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
