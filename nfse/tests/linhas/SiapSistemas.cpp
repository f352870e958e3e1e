// The rows of SiapSistemas 2.03 (nfse/provedores/SiapSistemas.cpp): "Execute" operations
// in the namespace of the municipality's AliasCidade, the header and the message as markup,
// nothing signed; the lot with the batch's Id and version after the RPS list.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kCabecalho =
    "<nfse:Cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Versao>1.0</Versao><versaoDados>2.03</versaoDados>"
    "</nfse:Cabecalho>";

// `campo` is the message's root as the service spells it; the row's root is its first
// child, as the message reaches the service inside the operation's element.
LinhaProvedor SiapSistemas(std::string operacao, std::string elemento, std::string acao, std::string campo,
                           std::string raiz) {
  LinhaProvedor l;
  l.nome = "SiapSistemas" + operacao;
  l.provedor = "SiapSistemas";
  l.versao = "2.03";
  l.operacao = operacao;
  l.acao = "SiapMunicipioRPSaction/" + acao + ".Execute";
  l.tipoConteudo = "text/xml";
  l.corpo = elemento + ".Execute";
  l.campo = std::move(campo);
  l.raiz = std::move(raiz);
  l.resposta = "SiapSistemas/" + operacao + ".xml";
  l.params = "AliasCidade:SiapMunicipio";
  l.trechosEnvelope = {"xmlns:nfse=\"SiapMunicipioRPS\"", "<nfse:" + elemento + ".Execute>" + kCabecalho +
                                                                              "<nfse:" + l.campo};
  return l;
}

LinhaProvedor Lote() {
  return Com(SiapSistemas("EnviarLote", "RecepcionarLoteRps", "ARECEPCIONARLOTERPS", "Enviarloterpsenvio", "LoteRps"),
             [](LinhaProvedor& l) { l.lido = {{"Protocolo", "SS-2"}, {"Sucesso", "S"}}; });
}

LinhaProvedor RespostaRuim(const std::string& arquivo, const std::string& erro) {
  return Com(Lote(), [&](LinhaProvedor& l) {
    l.nome = "SiapSistemasResposta" + arquivo;
    l.resposta = "SiapSistemas/" + arquivo + ".xml";
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}, {"Protocolo", ""}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // Four RPS: their count, the CNPJ inside a Cnpj element, the batch's Id and version
    // last; each RPS with its Id element and its taker as TomadorServico; nothing signed.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.operacao = "EnviarLoteQuatro";
          l.nome = "SiapSistemasEnviarLoteQuatro";
          l.trechos = {"<NumeroLote>0009</NumeroLote><Cnpj><Cnpj>11222333000181</Cnpj></Cnpj><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal><QuantidadeRps>4</QuantidadeRps><ListaRps>",
                       "</ListaRps><Id>Lote_0009</Id><Versao>2.00</Versao>", "<Id>Dec_10A1</Id>", "<TomadorServico>"};
          l.ausentes = {"<Signature", "<CodigoPais>", "<RegimeEspecialTributacao>", "versao="};
        }),
    // A company with a CPF gets a Cpf element inside the Cnpj element.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SiapSistemasEnviarLoteCpf";
          l.emitente = "12345678909";
          l.trechos = {"<Cnpj><Cpf>12345678909</Cpf></Cnpj>"};
        }),
    Com(SiapSistemas("EnviarLoteSincrono", "RecepcionarLoteRpsSincrono", "ARECEPCIONARLOTERPSSINCRONO",
                     "Enviarloterpssincronoenvio", "LoteRps"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}}; }),
    // One RPS: the bare root with the RPS, no lot.
    Com(SiapSistemas("GerarNfse", "GerarNfse", "AGERARNFSE", "Gerarnfseenvio", "Rps"),
        [](LinhaProvedor& l) {
          l.ausentes = {"LoteRps"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(SiapSistemas("ConsultarLote", "ConsultarLoteRps", "ACONSULTARLOTERPS", "Consultarloterpsenvio", "Prestador"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}, {"Notas", "1"}, {"Nota1", "401"}}; }),
    Com(SiapSistemas("Cancelar", "CancelarNfse", "ACANCELARNFSE", "Cancelarnfseenvio", "Pedido"),
        [](LinhaProvedor& l) {
          l.ausentes = {"<Signature"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // Without AliasCidade the service has no namespace nor actions: refused before sending.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "SiapSistemasSemAlias";
          l.params = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município 3501905 não tem o parâmetro AliasCidade: falta a entrada "
                              "AliasCidade em Params na tabela de municípios."}};
        }),
    Com(SiapSistemas("ConsultarNFSePorRps", "ConsultarNfsePorRps", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    RespostaRuim("Cortada", "X999"),
    RespostaRuim("Html", "X999"),
};

INSTANTIATE_TEST_SUITE_P(SiapSistemas, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
