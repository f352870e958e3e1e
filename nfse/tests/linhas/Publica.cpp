// The rows of Publica (nfse/provedores/Publica.cpp): ABRASF 1.00 on the service's own schema,
// the payment condition, the issue of one RPS, the range query and its own query by RPS.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kRaiz = "http://nfse.publica.example/ws";

LinhaProvedor Publica(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Publica" + operacao;
  l.provedor = "Publica";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = "\"\"";  // no action: SOAP 1.1 sends the empty one
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "XML";
  l.raiz = std::move(raiz);
  l.schema = "PUBLICA/schema_nfse_v03.xsd";
  l.resposta = "Publica/" + operacao + ".xml";
  l.ini = std::string("HomNameSpace=") + kRaiz;
  l.certificadoCliente = false;
  return l;
}

LinhaProvedor PorRps(const std::string& caso) {
  return Com(Publica("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome += caso;
    l.resposta = "Publica/ConsultarNFSePorRps" + caso + ".xml";
    l.assinados = {""};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot signed, its RPS not; the rate as a fraction.
    Com(Publica("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"LoteRps"};
          l.trechos = {"<LoteRps id=\"Lote_0009\" versao=\"", "<Aliquota>0.0500</Aliquota>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PB-21"}};
        }),
    // Each instalment with its condition, number, value and due date.
    Com(Publica("EnviarLoteAPrazo", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.resposta = "Publica/EnviarLote.xml";
          l.assinados = {"LoteRps"};
          l.trechos = {"</Tomador><CondicaoPagamento><Parcelas><Condicao>1</Condicao><Parcela>1</Parcela><Valor>333.33</Valor>"
                       "<DataVencimento>2024-04-05</DataVencimento></Parcelas>",
                       "<Parcela>3</Parcela><Valor>333.33</Valor><DataVencimento>2024-06-05</DataVencimento></Parcelas>"
                       "</CondicaoPagamento></InfRps>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PB-21"}};
        }),
    // One RPS alone under GerarNfseEnvio, signed; the note of the answer in the note of its RPS.
    Com(Publica("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfRps"};
          l.trechos = {"<GerarNfseEnvio xmlns=\"http://www.publica.inf.br\"><Rps"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "801"}, {"Nota1.Rps", "7"}};
        }),
    // The message in CDATA keeps its values escaped once.
    Com(Publica("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "PublicaGerarNfseEscapada";
          l.discriminacao = "Oleo & filtro <5W30>";
          l.assinados = {"InfRps"};
          l.trechos = {"<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;</Discriminacao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // A note of the same RPS number and series but another type is not that RPS's note.
    Com(Publica("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "PublicaGerarNfseOutroTipo";
          l.resposta = "Publica/GerarNfseOutroTipo.xml";
          l.assinados = {"InfRps"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", ""}, {"Nota1.Rps", "7"}};
        }),
    // The queries signed over the whole message, the signature right after Prestador.
    Com(Publica("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"</Prestador><Signature", "</Signature><Protocolo>PROT1</Protocolo>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "802"}};
        }),
    Com(Publica("ConsultarSituacao", "ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"</Prestador><Signature"};
          l.lido = {{"Sucesso", "S"}, {"Situacao", "4"}};
        }),
    // The range in fifteen digits.
    Com(Publica("ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"</Prestador><Signature", "<Faixa><NumeroNfseInicial>000000000000101</NumeroNfseInicial>"
                                                 "<NumeroNfseFinal>000000000000101</NumeroNfseFinal></Faixa>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    // The note's number in fifteen digits, the reason given.
    Com(Publica("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos = {"<InfPedidoCancelamento id=\"", "<Numero>000000000000101</Numero>",
                       "<MotivoCancelamento>Erro na emissao</MotivoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The note read with its payment condition and link.
    Com(PorRps(""),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "803"}, {"Nota1.Rps", "7"}, {"DescSituacao", ""},
                    {"Link", "https://nfse.publica.example/ver?n=803&c=PB803"}};
        }),
    // Cancelled: the situation and the cancellation's time; the note stored.
    Com(PorRps("Cancelada"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "804"}, {"DescSituacao", "Nota Cancelada"},
                    {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    Com(PorRps("SemConfirmacao"), [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X204"}, {"Notas", "0"}}; }),
    Com(Publica("EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "PublicaSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Publica, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
