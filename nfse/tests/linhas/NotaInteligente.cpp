// The rows of NotaInteligente (nfse/provedores/NotaInteligente.cpp): five operations in
// the default namespace from the table's NameSpace, the message escaped in "Body", the
// whole Body's content the answer.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Used for the configured value and for the envelope's expected fragment alike, so the two cannot
// drift apart.
constexpr const char* kNs = "http://nfse.notainteligente.example/ws";

// Builds a row that is complete except for its signatures and read values. The rows of operations
// not offered pass empty soap and raiz, as they have no request to describe.
LinhaProvedor NotaInteligente(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "NotaInteligente" + operacao;
  l.provedor = "NotaInteligente";
  l.versao = "2.00";
  l.operacao = operacao;
  l.acao = soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "Body";
  l.raiz = std::move(raiz);
  l.resposta = "NotaInteligente/" + operacao + ".xml";
  // The std::string is needed: a literal and a const char* cannot be joined with +.
  l.ini = std::string("HomNameSpace=") + kNs;
  l.trechosEnvelope = {std::string("xmlns=\"") + kNs + "\""};
  return l;
}

// One entry for each signature expected: two declarations, then the lot. Keep it defined before
// kLinhas, whose rows read it.
const std::vector<std::string> kLoteAssinado = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico",
                                                "LoteRps"};

const std::vector<LinhaProvedor> kLinhas = {
    // Every RPS and the lot signed; the taker as TomadorServico; the answer's line breaks
    // and blanks taken out.
    Com(NotaInteligente("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = kLoteAssinado;
          l.trechos = {"<TomadorServico>"};
          l.lido = {{"Protocolo", "NI-6"}, {"Sucesso", "S"}};
        }),
    // A value is escaped once in the message and once more as the message's text.
    Com(NotaInteligente("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "NotaInteligenteEnviarLoteEscapadaUmaVez";
          l.discriminacao = "Oleo <5L> & filtro";
          l.assinados = kLoteAssinado;
          l.trechos = {"<Discriminacao>Oleo &lt;5L&gt; &amp; filtro</Discriminacao>"};
          // Two rounds of escaping: "<" is "&lt;" in the message and "&amp;lt;" in the envelope,
          // while "&" becomes "&amp;" and then "&amp;amp;". Escaping once too few or once too many
          // breaks one of the two fragments.
          l.trechosEnvelope.push_back("Oleo &amp;lt;5L&amp;gt; &amp;amp; filtro");
          l.lido = {{"Protocolo", "NI-6"}, {"Sucesso", "S"}};
        }),
    Com(NotaInteligente("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "NotaInteligenteSemNameSpace";
          // Replaces the factory's ini, so the namespace is present under the Pro key alone. The
          // row expects a refusal that names HomNameSpace: the Pro value does not stand in for the
          // missing one.
          l.ini = std::string("ProNameSpace=") + kNs;
          l.recusado = true;
          l.lido = {{"Erros", "X999"},
                    {"Erro1",
                     "Erro de Conexão: O município 3501905 não tem o namespace do serviço: falta a configuração "
                     "HomNameSpace na tabela de municípios."},
                    {"Sucesso", "N"}};
        }),
    Com(NotaInteligente("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(NotaInteligente("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}, {"Nota1.Rps", "7"}};
        }),
    Com(NotaInteligente("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The queries by RPS and by range are not offered.
    Com(NotaInteligente("ConsultarNFSePorRps", "", ""),
        [](LinhaProvedor& l) {
          // The ini from the factory stays complete here, so a missing namespace cannot be the
          // cause. Both refusals carry X999, and only the text of Erro1 tells them apart.
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
    Com(NotaInteligente("ConsultarNFSePorFaixa", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: Serviço não implementado para este provedor."}};
        }),
};

// Rows that reuse an operation need a nome of their own, as googletest does not accept the same
// test name twice in a suite.
INSTANTIATE_TEST_SUITE_P(NotaInteligente, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
