#pragma once
// The provider table: one row per (provider, version, operation) states what the
// municipality receives and what the component reads from its answer. The runner
// (TabelaProvedores_test.cpp) sets up an installation whose municipality file sends the
// provider's every operation to the loopback municipality, runs the operation with the
// test company's data, and checks the one request against the row: path, HTTP method,
// SOAP action, content type, envelope, the Body's element, the message's root, its
// schema, every signature (xmlsec1) and the elements signed; then the answer the
// municipality gave (a fixture file) as the component read it.
//
// A provider adds a file of rows to linhas/ and its answers to respostas/<Provider>/:
//
//   const nfse_teste::LinhaProvedor kLinhas[] = {{
//       .nome = "XyzEnviarLote", .provedor = "Xyz", .versao = "2.02", .operacao = "EnviarLote",
//       .caminho = "/nfse", .acao = "http://nfse.xyz.example/RecepcionarLoteRps", .tipoConteudo = "text/xml",
//       .envelope = nfse_teste::Envelope::Soap11, .corpo = "RecepcionarLoteRpsRequest",
//       .campo = "nfseDadosMsg", .raiz = "EnviarLoteRpsEnvio", .assinados = {"InfDeclaracaoPrestacaoServico", ...},
//       .schema = "xyz/v2.02/nfse.xsd", .resposta = "Xyz/EnviarLote.xml", .lido = {{"Protocolo", "P1"}}}};
//   INSTANTIATE_TEST_SUITE_P(Xyz, TabelaProvedores, testing::ValuesIn(kLinhas), nfse_teste::NomeDaLinha);
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXClass.h"
#include "nfse/RUDaNFSeXWebserviceResponse.h"
#include "nfse/tests/MunicipioLoopback.h"

namespace nfse_teste {

struct LinhaProvedor {
  std::string nome;      // the row's test name: letters and digits
  std::string provedor;  // as the municipality table names it
  std::string versao;    // the layout version of the table ("1.00", "2.04")
  // EnviarLote (two RPS, 7 and 8, lot `lote`; EnviarLoteQuatro: RPS 7 to 10), GerarToken, EnviarLoteAPrazo (RPS 7 alone, paid in three
  // instalments of 333.33 due on the 5th of April, May and June 2024), EnviarLoteSincrono and EnviarLoteTeste (as EnviarLote, synchronous and test sends), GerarNfse (RPS 7), GerarNfseQuatroRps (RPS 7 to 10 at once),
  // ConsultarSituacao, ConsultarLote (protocol "PROT1", lot "9"), ConsultarNFSePorNumeroDoLote (201 of lot "9"),
  // CancelarRpsDoLote (note 101, RPS 7 of lot "9", code 1), ConsultarLink (note 201,
  // RPS 7 series A1 type 1, page 1; ConsultarLinkCompetencia: only the competence, March of this year), ConsultarNFSePorRps (RPS 7,
  // series A1, type 1), ConsultarNFSePorNumero (201), ConsultarNFSeDoMes (201, its initial date the 15th of March 2024),
  // ConsultarNFSePorChave (the row's chaveNFSe), ConsultarNFSePorFaixa (101 to 101), ConsultarNFSePorPeriodo (issued from the 1st to the 31st of March 2024), ConsultarServicoPrestado and ConsultarServicoTomado (issued in March 2024),
  // Cancelar (note 101, code 1),
  // Substituir (note 101 by one RPS, code 1).
  std::string operacao;
  // Where the request arrives: the municipality file gives the provider "/nfse" as its
  // every address.
  std::string caminho = "/nfse";
  std::string metodo = "POST";
  std::string alvo;                       // given: the request target as sent, escapes and query included
  std::string consulta;                   // the address's query as it arrives, still encoded (checked when given)
  std::string acao;                       // the SOAP action (SOAPAction header, or action= of SOAP 1.2)
  std::string tipoConteudo;               // the media type, without its parameters
  Envelope envelope = Envelope::Soap11;
  std::string corpo;                      // SOAP: the local name of the Body's element
  std::string campo;                      // where the message is (MensagemDoPedido; empty: the Body's element)
  std::string raiz;                       // the local name of the message's root (empty: a bare value)
  std::vector<std::string> trechos;       // texts the message holds
  std::vector<std::string> ausentes;      // texts the message does not hold
  std::vector<std::string> trechosEnvelope;  // texts the request's body holds as sent (envelope, CDATA)
  std::vector<std::string> assinados;     // the signed elements, one per signature, in document order
  // Given: each element of this name is its own signed document (an RPS signed as a whole,
  // without Id, inside a lot), verified on its own; `assinados` lists what each signs.
  std::string assinadoCadaUm;
  std::string schema;                     // under nfse/schemas; the message is valid by it
  std::string resposta;                   // the answer, under nfse/tests/respostas
  // An operation that sends more than one request (a session opened and closed around the
  // send): the Body's element of each request in order, and the answers of the others by
  // their Body's element. The row's checks are of the request whose Body's element is `corpo`.
  std::vector<std::string> sequencia;
  std::map<std::string, std::string> respostasPor;
  // A token asked for (GerarToken) before the operation; without `sequencia`, the row's checks
  // are of the operation's request, the second.
  bool tokenAntes = false;
  int status = 200;                       // the HTTP status it comes with
  // What the component read from the answer, by name: Protocolo, NumeroLote, Situacao,
  // NumeroNota, CodigoVerificacao, Sucesso ("S"/"N"), Erros (codes joined by ","; checked
  // empty when not given), Erro1 (the first error's text), Notas (how many notes the
  // component holds), Nota1 (the first note's number), Nota1.Rps (its RPS number),
  // Nota1.Prestador (its issuer's CPF or CNPJ), Nota1.DataEmissao (its issue date, ISO),
  // Nota1.Itens (how many service items), Nota1.Item2.Deducao (the second item's deduction as
  // "code:CPF or CNPJ"), Nota1.Competencia (ISO), Nota1.ValorServicos (shortest form), Alertas (codes joined, then
  // ":" and the first alert's text), Link (the answer's link), Nota1.Link (the first note's link), Links (each
  // summary as "note:link", joined by ","),
  // Discriminacao1 (its service text), Resumos (each summary as "RPS:situation", joined by
  // ","), DescSituacao, Nota1.IssRetido ("retido", "normal", "substituicao", "nenhum"),
  // DataCancelamento (ISO), Data (the answer's date, ISO), NotaSubstituida and NotaSubstituidora (substitution),
  // SegredosSalvos (how many files the component saved hold the row's password or access
  // key in any form it travels in: as typed, in lower case, escaped for XML once or twice,
  // for JSON).
  // Token (the token the component obtained), TokenSalvo (how many saved files hold it in any form it travels in).
  // Nota1.MunicipioTomador and Nota1.MunicipioPrestador (each address's municipality, "name/state").
  std::map<std::string, std::string> lido;
  std::string params;                     // the municipality's Params in its file
  std::string ini;                        // more lines of the municipality's section ("HomNameSpace=...")
  std::string codigoCancelamento = "1";   // the code Cancelar and Substituir give
  std::string motivoCancelamento = "Erro na emissao";  // the reason Cancelar gives
  std::string codigoTributacaoMunicipio;  // each RPS's municipal tax code, where the municipality asks for one
  std::string discriminacao;              // each RPS's service text, when not the test company's
  std::string autorizacao;                // the company's authorization key; given: the request's "Authorization" header
  // Given: the request's "Authorization" header ("-": none), with no authorization key set for
  // the company (a token the provider obtained itself).
  std::string cabecalhoAutorizacao;
  // The company's web-service user, password, access key and authorization key; with an
  // access or authorization key given, no saved request or answer holds it.
  std::string usuario, senha, chaveAcesso, chaveAutorizacao;
  std::string pastaSchemas;               // under nfse/schemas: where the provider validates, the message sent not checked
  std::string protocolo = "PROT1";        // the protocol the situation and lot queries give
  std::string lote = "0009";              // the lot number the issue operations give
  std::string emitente;                   // the issuer's CPF or CNPJ, when not the test company's CNPJ
  std::string cnpjPrefeitura;             // the municipality's CNPJ the installation gives (Geral.CNPJPrefeitura)
  std::string codigoVerificacao;          // the verification code Cancelar and ConsultarNFSePorRps give
  std::string chaveNFSe;                  // the note's access key Cancelar and Substituir give
  // Changes each RPS the operation sends gets before it is written (a field a service
  // requires that the test company's RPS leaves empty).
  std::function<void(nfse::TNFSe&)> ajustarRps;
  // Changes the query ConsultarNFSeDoMes and ConsultarNFSePorPeriodo send gets (a code a service asks for).
  std::function<void(nfse::TInfConsultaNFSe&)> ajustarConsulta;
  // Changes the cancellation Cancelar sends gets (an RPS number or an issue date a service asks for).
  std::function<void(nfse::TInfCancelamento&)> ajustarCancelamento;
  std::string natureza;                   // the RPS's nature of operation by its code, when not "1"
  std::vector<std::string> dados;         // files of nfse/dados the installation has beside the program
  bool certificadoCliente = true;         // the service asks for the company's client certificate
  bool producao = false;                  // the company issues in production (else in homologation)
  // The company's web-service credentials by name (ChaveAcesso, ChaveAutoriz, Usuario,
  // Senha, FraseSecreta), none sent as a header; given, no file the operation saved holds
  // any of them in clear, as written or escaped.
  std::map<std::string, std::string> credenciais;
  bool recusado = false;                  // refused before sending: no request, only `lido` checked
  std::string inscricaoMunicipal;         // the issuer's municipal registration, when not the test company's
  // Changes the print-link query gets before it runs (a field a service requires that the
  // row's operation leaves empty).
  std::function<void(nfse::TInfConsultaLinkNFSe&)> ajustarLink;
  rtl::DateTime agora;  // the component's clock, when set (a message that carries the time it was made)
  std::string serieNFSe;                  // the note's series Cancelar and ConsultarLink give
  // What the company changes once its provider is made (its environment, its user), as a
  // shop does while the program runs.
  std::function<void(nfse::TRUDaNFSeX&)> depoisDoProvedor;
  // Checks of the request's body as sent that a text cannot state (a value computed from
  // others in the same request).
  std::function<void(const std::string&)> conferirPedido;
};

// A row made from one of a provider's base rows, changed by `mudar`.
template <class F>
LinhaProvedor Com(LinhaProvedor linha, F&& mudar) {
  mudar(linha);
  return linha;
}

std::string NomeDaLinha(const testing::TestParamInfo<LinhaProvedor>& linha);
// A failing row is named by its name.
void PrintTo(const LinhaProvedor& linha, std::ostream* os);

class TabelaProvedores : public testing::TestWithParam<LinhaProvedor> {};

}  // namespace nfse_teste
