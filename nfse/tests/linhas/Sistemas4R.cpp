// The rows of Sistemas4R 2.00 (nfse/provedores/Sistemas4R.cpp): "Execute" operations named
// per environment, the message alone escaped in "Entrada", the answer escaped in "Resposta".
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// In homologation, the test company's environment; `ns` the element's bare namespace.
LinhaProvedor Sistemas4R(std::string operacao, std::string elemento, std::string ns, std::string acao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Sistemas4R" + operacao;
  l.provedor = "Sistemas4R";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = std::move(acao);
  l.tipoConteudo = "text/xml";
  l.corpo = "h" + elemento + ".Execute";
  l.campo = "Entrada";
  l.raiz = std::move(raiz);
  l.resposta = "Sistemas4R/" + operacao + ".xml";
  l.trechosEnvelope = {"<soapenv:Body><h" + elemento + ".Execute xmlns=\"" + ns + "\"><Entrada>&lt;"};
  return l;
}

LinhaProvedor Lote() {
  return Com(Sistemas4R("EnviarLoteSincrono", "RecepcionarLoteRpsSincrono", "Abrasf2",
                        "Abrasf2action/AHRECEPCIONARLOTERPSSINCRONO.Execute", "EnviarLoteRpsSincronoEnvio"),
             [](LinhaProvedor& l) {
               l.assinados = {"Rps", "Rps", "LoteRps"};
               l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
             });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Each RPS signed by its inner Rps's Id, the declaration without one; dates with times;
    // a line break of the text written as the service's break.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.discriminacao = "Troca de oleo;Filtro";
          l.trechos = {"<Rps Id=\"Rps_7A1\">", "<InfDeclaracaoPrestacaoServico>", "<DataEmissao>2024-03-05T",
                       "<Discriminacao>Troca de oleo&amp;lt;br&amp;gt;Filtro</Discriminacao>"};
        }),
    Com(Sistemas4R("ConsultarLote", "ConsultarLoteRps", "AbrasfNFSe", "AbrasfNFSeactionAHCONSULTARLOTERPS.Execute",
                   "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    // An escaped "<" inside an answer's text survives the clean-up of its line breaks.
    Com(Sistemas4R("ConsultarNFSePorRps", "ConsultarNfsePorRps", "Abrasf2",
                   "Abrasf2action/AHCONSULTARNFSEPORRPS.Execute", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Discriminacao1", "Troca de oleo <5L> & filtro"}};
        }),
    Com(Sistemas4R("Cancelar", "CancelarNfse", "Abrasf2", "Abrasf2action/AHCANCELARNFSE.Execute", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema = "abrasf/v2.01/nfse_v2-01.xsd";
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // In production the operation and its action have no "h" nor "H".
    Com(Sistemas4R("Cancelar", "CancelarNfse", "Abrasf2", "Abrasf2action/ACANCELARNFSE.Execute", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "Sistemas4RCancelarProducao";
          l.producao = true;
          l.corpo = "CancelarNfse.Execute";
          l.trechosEnvelope = {"<soapenv:Body><CancelarNfse.Execute xmlns=\"Abrasf2\"><Entrada>&lt;"};
          l.resposta = "Sistemas4R/CancelarProducao.xml";
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "Sistemas4RRespostaCortada";
          l.resposta = "Sistemas4R/Cortada.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Nota1", ""}};
        }),
    Com(Sistemas4R("EnviarLote", "RecepcionarLoteRps", "", "", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Sistemas4R, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
