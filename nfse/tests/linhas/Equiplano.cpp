// The rows of Equiplano (nfse/provedores/Equiplano.cpp): SOAP 1.1 operations "ser:es...",
// the layout version in "ser:nrVersaoXml" and the message escaped in "ser:xml"; every
// message signed and carrying the issuer block with the municipality's entity number.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kNsMensagem = "http://www.equiplano.com.br/esnfs";

// The messages have no Id attributes: one signature, of the whole message.
const std::vector<std::string> kAssinada = {""};

LinhaProvedor Equiplano(std::string operacao, std::string op, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Equiplano" + operacao;
  l.provedor = "Equiplano";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "urn:" + op;
  l.tipoConteudo = "text/xml";
  l.corpo = op;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.resposta = "Equiplano/" + operacao + ".xml";
  l.params = "CodigoCidade:23";
  l.ini = "ProNameSpace=http://services.enfsws.es\nHomNameSpace=http://services.enfsws.es\n"
          "ProXMLNameSpace=http://www.equiplano.com.br/esnfs\nHomXMLNameSpace=http://www.equiplano.com.br/esnfs\n";
  l.trechosEnvelope = {"<ser:" + op + "><ser:nrVersaoXml>1</ser:nrVersaoXml><ser:xml>&lt;es:",
                       "xmlns:ser=\"http://services.enfsws.es\""};
  l.trechos = {std::string("xmlns:es=\"") + kNsMensagem + "\"",
               "<prestador><nrInscricaoMunicipal>12345</nrInscricaoMunicipal><cnpj>"};
  return l;
}

LinhaProvedor Lote() {
  auto l = Equiplano("EnviarLote", "esRecepcionarLoteRps", "enviarLoteRpsEnvio");
  l.trechos = {std::string("xmlns:es=\"") + kNsMensagem + "\"",
               "<lote><nrLote>0009</nrLote><qtRps>2</qtRps><nrVersaoXml>1</nrVersaoXml><prestador><nrCnpj>",
               "<isOptanteSimplesNacional>2</isOptanteSimplesNacional><idEntidade>23</idEntidade></prestador><listaRps>"
               "<rps><nrRps>7</nrRps><nrEmissorRps>1</nrEmissorRps>",
               "<listaServicos><servico><nrServicoItem>14</nrServicoItem><nrServicoSubItem>1</nrServicoSubItem>"
               "<vlServico>1000.00</vlServico>",
               "<nrCep>68270000</nrCep>", "<retencoes><vlCofins>0.00</vlCofins>"};
  l.ausentes = {"<rps xmlns"};
  l.assinados = kAssinada;
  l.ajustarRps = [](nfse::TNFSe& n) { n.IdentificacaoRps.Serie = "1"; };
  l.lido = {{"Protocolo", "EQ-991"}, {"Sucesso", "S"}, {"Data", "2024-03-05 10:30:00"}};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Lote(),
    // A code of one digit has no sub-item: an alert naming the field, and the lot goes.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "EquiplanoEnviarLoteCodigoDeUmDigito";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.IdentificacaoRps.Serie = "1";
            n.Servico.ItemListaServico = "7";
          };
          l.trechos = {"<listaServicos><servico><nrServicoItem", "<vlServico>1000.00</vlServico>"};
          l.lido = {{"Protocolo", "EQ-991"},
                    {"Alertas", ":TAG:<rps><listaServicos><servico> ID:#1/nrServicoItem(Código do serviço) - Código do "
                                "serviço \"7\" sem item e subitem (informe ao menos dois dígitos)."}};
        }),
    // The service's errors right under mensagemRetorno.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "EquiplanoEnviarLoteErro";
          l.resposta = "Equiplano/EnviarLoteErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E12"}, {"Erro1", "CNPJ do prestador nao cadastrado na entidade"}};
        }),
    // Without a lot number nothing is sent.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "EquiplanoEnviarLoteSemNumero";
          l.lote = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X111"}};
        }),
    // Nor without the message namespace the table gives the municipality.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "EquiplanoSemNameSpaceDaMensagem";
          l.ini = "ProNameSpace=http://services.enfsws.es\nHomNameSpace=http://services.enfsws.es\n";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // The protocol alone when there is one; code 3 is a lot processed with warnings.
    Com(Equiplano("ConsultarSituacao", "esConsultarSituacaoLoteRps", "esConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<idEntidade>23</idEntidade></prestador><nrProtocolo>PROT1</nrProtocolo>");
          l.ausentes = {"nrLoteRps"};
          l.assinados = kAssinada;
          l.lido = {{"Sucesso", "S"}, {"Situacao", "3"}, {"DescSituacao", "Lote Processado com Aviso"}};
        }),
    // Without a protocol, the lot number.
    Com(Equiplano("ConsultarSituacao", "esConsultarSituacaoLoteRps", "esConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "EquiplanoConsultarSituacaoPeloLote";
          l.protocolo = "";
          l.trechos.push_back("</prestador><nrLoteRps>9</nrLoteRps>");
          l.ausentes = {"nrProtocolo"};
          l.assinados = kAssinada;
          l.lido = {{"Sucesso", "S"}, {"Situacao", "3"}};
        }),
    // The lot's notes with no note of the list: no summary.
    Com(Equiplano("ConsultarLote", "esConsultarLoteRps", "esConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<nrProtocolo>PROT1</nrProtocolo>");
          l.assinados = kAssinada;
          l.lido = {{"Sucesso", "S"}, {"Resumos", ""}, {"Notas", "0"}};
        }),
    // The RPS's series is always sent as 1.
    Com(Equiplano("ConsultarNFSePorRps", "esConsultarNfsePorRps", "esConsultarNfsePorRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<rps><nrRps>7</nrRps><nrEmissorRps>1</nrEmissorRps></rps><prestador>"};
          l.assinados = kAssinada;
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "301"}, {"CodigoVerificacao", "AB-301"}};
        }),
    Com(Equiplano("ConsultarNFSePorNumero", "esConsultarNfse", "esConsultarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("</prestador><nrNfse>201</nrNfse>");
          l.assinados = kAssinada;
          l.lido = {{"Sucesso", "S"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Discriminacao1", "Alinhamento\r\ne balanceamento"}};
        }),
    // The reason escaped once in the message, and once more in ser:xml.
    Com(Equiplano("Cancelar", "esCancelarNfse", "esCancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Valor & <aliquota> errados";
          l.trechos.push_back("<nrNfse>101</nrNfse><dsMotivoCancelamento>Valor &amp; &lt;aliquota&gt; errados"
                              "</dsMotivoCancelamento>");
          l.trechosEnvelope.push_back("Valor &amp;amp; &amp;lt;aliquota&amp;gt; errados");
          l.assinados = kAssinada;
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Equiplano, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
