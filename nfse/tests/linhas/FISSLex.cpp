// The rows of FISSLex (nfse/provedores/FISSLex.cpp): ABRASF 1.00 under the literal
// namespace "FISS-LEX", the queries sent without their message's root and answered one
// level deeper than the layout.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor FISSLex(std::string operacao, std::string servico, std::string acao, std::string parametro) {
  LinhaProvedor l;
  l.nome = "FISSLex" + operacao;
  l.provedor = "FISSLex";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "FISS-LEXaction/" + acao + ".Execute";
  l.tipoConteudo = "text/xml";
  l.corpo = servico + ".Execute";
  l.campo = parametro;
  l.resposta = "FISSLex/" + operacao + ".xml";
  l.trechosEnvelope = {"xmlns:fiss=\"FISS-LEX\"", "<fiss:" + servico + ".Execute><fiss:" + parametro + ">"};
  return l;
}

// A query: its message's content goes as markup in the parameter, so the row reads the
// operation's element; the provider validates the query before taking its root off.
LinhaProvedor Consulta(std::string operacao, std::string servico, std::string acao, std::string parametro) {
  LinhaProvedor l = FISSLex(std::move(operacao), servico, std::move(acao), parametro);
  l.campo = "";
  l.raiz = servico + ".Execute";
  l.pastaSchemas = "FISSLEX";
  return l;
}

const std::string kPrestador =
    "<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>";

const std::vector<LinhaProvedor> kLinhas = {
    Com(FISSLex("EnviarLote", "WS_RecepcionarLoteRps", "AWS_RECEPCIONARLOTERPS", "Enviarloterpsenvio"),
        [](LinhaProvedor& l) {
          l.raiz = "EnviarLoteRpsEnvio";
          l.schema = "FISSLEX/nfse.xsd";
          l.assinados = {"LoteRps"};
          l.trechos = {"<LoteRps id=\"Lote_0009\">"};
          l.trechosEnvelope.push_back("<fiss:Enviarloterpsenvio>&lt;EnviarLoteRpsEnvio");
          l.lido = {{"Protocolo", "FX-15"}, {"Sucesso", "S"}};
        }),
    // Only the children of the situation query, inside its parameter.
    Com(Consulta("ConsultarSituacao", "WS_ConsultarSituacaoLoteRps", "AWS_CONSULTARSITUACAOLOTERPS",
                 "Consultarsituacaoloterpsenvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<fiss:Consultarsituacaoloterpsenvio>" + kPrestador +
                       "<Protocolo>PROT1</Protocolo></fiss:Consultarsituacaoloterpsenvio>"};
          l.lido = {{"Situacao", "4"}};
        }),
    // Errors and notes in one answer: both are read.
    Com(Consulta("ConsultarLote", "WS_ConsultaLoteRps", "AWS_CONSULTALOTERPS", "Consultarloterpsenvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<fiss:Consultarloterpsenvio>" + kPrestador + "<Protocolo>PROT1</Protocolo></fiss:Consultarloterpsenvio>"};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E4"}, {"Notas", "1"}, {"Nota1", "201"}, {"Situacao", "4"}};
        }),
    Com(Consulta("ConsultarLote", "WS_ConsultaLoteRps", "AWS_CONSULTALOTERPS", "Consultarloterpsenvio"),
        [](LinhaProvedor& l) {
          l.nome = "FISSLexConsultarLoteSemResposta";
          l.resposta = "FISSLex/ConsultarLoteSemResposta.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}, {"Notas", "0"}};
        }),
    // The note directly under the root as ComplNfse.
    Com(Consulta("ConsultarNFSePorRps", "WS_ConsultaNfsePorRps", "AWS_CONSULTANFSEPORRPS", "Consultarnfserpsenvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<fiss:Consultarnfserpsenvio><IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo>"
                       "</IdentificacaoRps>" + kPrestador + "</fiss:Consultarnfserpsenvio>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}, {"CodigoVerificacao", "FX77"}, {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    Com(Consulta("ConsultarNFSePorNumero", "WS_ConsultaNfse", "AWS_CONSULTANFSE", "Consultarnfseenvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<fiss:Consultarnfseenvio>" + kPrestador + "<NumeroNfse>201</NumeroNfse></fiss:Consultarnfseenvio>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}};
        }),
    Com(FISSLex("Cancelar", "WS_CancelarNfse", "AWS_CANCELARNFSE", "Cancelarnfseenvio"),
        [](LinhaProvedor& l) {
          l.raiz = "CancelarNfseEnvio";
          l.schema = "FISSLEX/nfse.xsd";  // the service takes its cancellation unsigned
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(FISSLex, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
