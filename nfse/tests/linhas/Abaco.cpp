// The rows of Abaco 2.04 (nfse/provedores/Abaco.cpp): the service's A24_ procedures with
// actions from the service's root.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://www.e-nfs.com.br";

LinhaProvedor Abaco(std::string operacao, std::string procedimento, std::string acao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Abaco204" + operacao;
  l.provedor = "Abaco";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = std::string(kRaiz) + "action/" + acao + ".Execute";
  l.tipoConteudo = "text/xml";
  l.corpo = procedimento + ".Execute";
  l.campo = "Nfsedadosmsg";
  l.raiz = std::move(raiz);
  l.schema = "ABACO/schema-nfse-v2-04.xsd";
  l.resposta = "Abaco/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The asynchronous lot with its issuer's Prestador group, each RPS signed.
    Com(Abaco("EnviarLote", "A24_RecepcionarLoteRPS", "AA24_RECEPCIONARLOTERPS", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"};
          l.trechos = {"<NumeroLote>0009</NumeroLote><Prestador><CpfCnpj>", "<TomadorServico>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "AB-24"}};
        }),
    // The header with its own version and data version.
    Com(Abaco("EnviarLote", "A24_RecepcionarLoteRPS", "AA24_RECEPCIONARLOTERPS", "cabecalho"),
        [](LinhaProvedor& l) {
          l.nome = "Abaco204Cabecalho";
          l.campo = "Nfsecabecmsg";
          l.schema.clear();
          l.pastaSchemas = "ABACO";
          l.trechos = {"<cabecalho versao=\"201001\"", "<versaoDados>2.04</versaoDados>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // A range of one number sends both ends; its answer under the service's own root.
    Com(Abaco("ConsultarNFSePorFaixa", "A24_ConsultarNfsePorFaixa", "AA24_CONSULTARNFSEPORFAIXA",
              "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfseInicial>101</NumeroNfseInicial><NumeroNfseFinal>101</NumeroNfseFinal>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    Com(Abaco("Cancelar", "A24_CancelarNfse", "AA24_CANCELARNFSE", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Abaco("GerarNfse", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}, {"Sucesso", "N"}};
        }),
    Com(Abaco("EnviarLote", "", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "Abaco204SemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

// The first layout (1.00 and 1.01) validates every message by the service's own schema
// "nfse_v2010.xsd", which the project's reference data does not hold: an installation
// without it sends nothing.
LinhaProvedor AbacoV1(const std::string& versao) {
  return Com(Abaco("EnviarLote", "RecepcionarLoteRPS", "ARECEPCIONARLOTERPS", "EnviarLoteRpsEnvio"),
             [&](LinhaProvedor& l) {
               l.nome = "Abaco" + std::string(versao == "1.00" ? "100" : "101") + "SemSchemaDoServico";
               l.versao = versao;
               l.schema.clear();
               l.pastaSchemas = "ABACO";
               l.recusado = true;
               l.lido = {{"Erros", "X800"}, {"Sucesso", "N"}};  // signed, then refused by validation
             });
}

const std::vector<LinhaProvedor> kLinhasV1 = {AbacoV1("1.00"), AbacoV1("1.01")};

INSTANTIATE_TEST_SUITE_P(AbacoV1, TabelaProvedores, testing::ValuesIn(kLinhasV1), NomeDaLinha);
INSTANTIATE_TEST_SUITE_P(Abaco, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
