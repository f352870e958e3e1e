// The rows of CTAConsult (nfse/provedores/CTAConsult.cpp): one "nfse" note at a time with
// SIAFI municipality codes and the company's authorization key as the token, the header and
// the message escaped in the two arguments of one "executar" SOAP 1.1 operation.
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A token that XML escapes: sent escaped once, found in no saved file in any form.
constexpr const char* kToken = "T&k<9>";
// Serves both as the HomXMLNameSpace setting in the base row and as the xmlns expected in the
// header and message texts, so the two sides change together.
constexpr const char* kNameSpace = "http://nfse.cta.example/nfse";

// Builds the base row that the lambdas in the table then adjust. The operation gives both the
// row's name and its answer file: "GerarNfse" yields "CTAConsultGerarNfse" and
// "CTAConsult/GerarNfse.xml". A row that repeats an operation therefore sets its own nome, and its
// own resposta when it needs another answer.
LinhaProvedor CTAConsult(std::string operacao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "CTAConsult" + operacao;
  l.provedor = "CTAConsult";
  l.versao = "1.00";
  // Copied, not moved: the answer's path below still reads operacao.
  l.operacao = operacao;
  l.acao = "\"\"";  // an empty action
  l.tipoConteudo = "text/xml";
  l.corpo = "executar";
  // The message is looked for in arg1. The header travels in arg0, which the rows check through
  // trechosEnvelope.
  l.campo = "executar/arg1";
  l.raiz = std::move(raiz);
  l.resposta = "CTAConsult/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.chaveAutorizacao = kToken;
  // Two settings, one per line. Their values differ on purpose of the check: a message written
  // with HomNameSpace instead of HomXMLNameSpace would not match the expected xmlns.
  l.ini = std::string("HomNameSpace=http://ws.cta.example/\nHomXMLNameSpace=") + kNameSpace;
  // A fixed clock, expected in the note as 2024-02-03T14:05:09. Its one-digit month, day, minute
  // and second also show the zero padding.
  l.agora = {{2024, 2, 3}, {14, 5, 9, 0}};
  return l;
}

// The issuer's address in Amparo, two items (one of a quantity with a fraction), one
// federal tax.
void NotaCompleta(nfse::TNFSe& n) {
  // Fills only part of the issuer. The complement, district, postcode and e-mail stay unset, and
  // the row expects them as empty elements, not left out.
  auto& p = n.Prestador;
  p.RazaoSocial = "AUTO PECAS TESTE";
  p.Endereco.Endereco = "Rua A";
  p.Endereco.Numero = "10";
  // The IBGE code 3501905 goes in, and the message must carry 6137 in its place: at the top, in
  // the issuer's address and in the taker's.
  p.Endereco.CodigoMunicipio = "3501905";
  p.Endereco.xMunicipio = "Amparo";
  p.Endereco.UF = "SP";
  p.Contato.DDD = "19";
  p.Contato.Telefone = "38081234";
  // The place of service lies outside the issuer's municipality, so a mix-up of the two shows.
  // Code 1505304 is expected as 0505, with its leading zero kept, and PA fills both the state's
  // code and its description.
  n.Servico.UFPrestacao = "PA";
  n.Servico.CodigoMunicipio = "1505304";
  n.Servico.MunicipioPrestacaoServico = "Oriximina";
  // Expected in the message as tipoTributacao 4, while the "A" below is written as it stands.
  n.Servico.Tributacao = nfse::ttTributavel;
  n.TipoRecolhimento = "A";
  // Quantities 2 and 1.5 at 100 give totals of 200.00 and 150.00, numbered nItem 1 and 2 in the
  // order added. They sum to 350.00, yet the row expects valorTotalServico 1000.00: the items do
  // not feed that total.
  for (const char* q : {"2", "1.5"}) {
    auto& i = n.Servico.ItemServico.New();
    i.Descricao = "Troca de oleo";
    i.Quantidade = nfse::D(q);
    i.ValorUnitario = nfse::D("100");
    i.ValorTotal = nfse::D("100").times(nfse::D(q), 2);
  }
  auto& imp = n.Servico.Imposto.New();
  imp.Codigo = 1;
  imp.Descricao = "PIS";
  // Rates are expected with four decimals and amounts with two: 0.65 becomes 0.6500 and 6.5
  // becomes 6.50.
  imp.Aliquota = nfse::D("0.65");
  imp.Valor = nfse::D("6.5");
}

const std::vector<LinhaProvedor> kLinhas = {
    // The note in the municipality's namespace with its SIAFI codes and the time it was
    // made; the header and the message escaped once more inside arg0 and arg1.
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.ajustarRps = NotaCompleta;
          // The texts are cut where a value is not checked, as after valotTotalNota. Element names
          // are matched letter for letter, codigoMunipio included.
          l.trechos = {
              std::string("<nfseLote xmlns=\"") + kNameSpace +
                  "\"><codigoMunicipio>6137</codigoMunicipio><dtEmissao>2024-02-03T14:05:09</dtEmissao>"
                  "<notaIntermediada>2</notaIntermediada><autenticacao><token>T&amp;k&lt;9&gt;</token></autenticacao>"
                  "<prestador><tipoPessoa>2</tipoPessoa><cnpj>11222333000181</cnpj><inscricaoMunicipal>12345"
                  "</inscricaoMunicipal><razaoSocial>AUTO PECAS TESTE</razaoSocial><endereco><logradouro>Rua A, 10"
                  "</logradouro><complemento/><bairro/><cep/><codigoMunipio>6137</codigoMunipio>"
                  "<descricaoMunicipio>Amparo</descricaoMunicipio><codigoEstado>SP</codigoEstado><descricaoEstado>SP"
                  "</descricaoEstado></endereco><email/><telefoneDdd>19</telefoneDdd><telefoneNumero>38081234"
                  "</telefoneNumero></prestador><tomador><tomadorIdentificado>1</tomadorIdentificado><tipoPessoa>1"
                  "</tipoPessoa><cpf>12345678909</cpf>",
              "<logradouro>Rua B, 10</logradouro>", "<cep>68270-000</cep><codigoMunipio>6137</codigoMunipio>",
              "<atividadeExecutada><codigoServico>1401</codigoServico>",
              "<localPrestacao><codigoEstado>PA</codigoEstado><descricaoEstado>PA</descricaoEstado><codigoMunipio>0505"
              "</codigoMunipio><descricaoMunicipio>Oriximina</descricaoMunicipio></localPrestacao><tipoTributacao>4"
              "</tipoTributacao><tipoRecolhimento>A</tipoRecolhimento><aliquota>5.0000</aliquota></atividadeExecutada>"
              "<deducoes><tipo>1</tipo></deducoes>",
              "<itensServico><item nItem=\"1\"><tributavel>1</tributavel><descricao>Troca de oleo</descricao>"
              "<quantidade>2</quantidade><valorUnitario>100.00</valorUnitario><valorTotal>200.00</valorTotal></item>"
              "<item nItem=\"2\"><tributavel>1</tributavel><descricao>Troca de oleo</descricao><quantidade>1.5"
              "</quantidade><valorUnitario>100.00</valorUnitario><valorTotal>150.00</valorTotal></item></itensServico>",
              "<totais><valotTotalNota>",
              "<valorTotalServico>1000.00</valorTotalServico>",
              "<impostosFederais><imposto nItem=\"1\"><codigoImposto>1</codigoImposto><descricaoImposto>PIS"
              "</descricaoImposto><aliquota>0.6500</aliquota><valorImposto>6.50</valorImposto></imposto>"
              "</impostosFederais></detalhamentoNota></nfseLote>"};
          // notaIntermediada is 2 in this note, so no intermediary group may appear.
          l.ausentes = {"intermediador", "<apelido>"};
          // The token shows both levels of escaping: its & is &amp; in the message and &amp;amp;
          // once the message is text inside arg1.
          l.trechosEnvelope = {std::string("<arg0>&lt;cabecalhoNfseLote xmlns=\"") + kNameSpace +
                                   "\"&gt;&lt;versao&gt;1.00&lt;/versao&gt;&lt;ambiente&gt;2&lt;/ambiente&gt;"
                                   "&lt;/cabecalhoNfseLote&gt;</arg0><arg1>&lt;nfseLote",
                               "&lt;token&gt;T&amp;amp;k&amp;lt;9&amp;gt;&lt;/token&gt;"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "301"},
                    {"Protocolo", "P301"},
                    {"Situacao", "100"},
                    {"CodigoVerificacao", "CHV301"},
                    {"Link", "https://nfse.cta.example/pdf?nota=301&chave=CHV301"}};
        }),
    // A taker without document: only "not identified".
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseConsumidor";
          // This replaces NotaCompleta, so the note has no items and no federal taxes: an empty
          // itensServico is expected, and no impostosFederais at all. Only the document is
          // cleared, and the taker's other data must still stay out of the message.
          l.ajustarRps = [](nfse::TNFSe& n) { n.Tomador.IdentificacaoTomador.CpfCnpj.clear(); };
          l.trechos = {"<tomador><tomadorIdentificado>2</tomadorIdentificado></tomador><atividadeExecutada>",
                       "<itensServico/>"};
          l.ausentes = {"<impostosFederais>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "301"}};
        }),
    // Two errors directly under the root, in their order.
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseRecusado";
          l.resposta = "CTAConsult/GerarNfseRecusado.xml";
          // Erros lists the codes joined by a comma, and Erro1 is the text of the first.
          l.lido = {{"Sucesso", "N"}, {"Erros", "E1,E2"}, {"Erro1", "Token invalido"}};
        }),
    // No error, but no note: not issued.
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseSemNota";
          l.resposta = "CTAConsult/GerarNfseSemNota.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}};
        }),
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseCortada";
          l.resposta = "CTAConsult/Cortada.xml";
          // A cut answer gives X999, an HTML page X202 and an empty body X201, so the three
          // failures stay distinct and none passes for an issued note.
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfsePaginaDeErro";
          l.resposta = "CTAConsult/PaginaDeErro.html";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}};
        }),
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseVazia";
          l.resposta = "CTAConsult/Vazia.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}};
        }),
    // Without the token, or a token of blanks, nothing is sent.
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseSemToken";
          // One blank, not an empty string, so a test for emptiness alone would let it through.
          l.chaveAutorizacao = " ";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X125"}, {"Erro1", "Emitente.WSChaveAutoriz não informada."}};
        }),
    // A municipality without the messages' namespace is refused, naming the setting.
    Com(CTAConsult("GerarNfse", "nfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultGerarNfseSemNameSpace";
          // Replaces the base row's whole text, which drops HomXMLNameSpace. HomNameSpace is kept
          // so that a single setting is missing.
          l.ini = "HomNameSpace=http://ws.cta.example/";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município 3501905 não tem o namespace das mensagens: falta a configuração "
                              "HomXMLNameSpace na tabela de municípios."}};
        }),
    // The cancellation's header under its own root; its date the note's.
    Com(CTAConsult("Cancelar", "cancelamentoNfseLote"),
        [](LinhaProvedor& l) {
          // The & checks that the key is escaped in the message, as CHV&amp;301.
          l.chaveNFSe = "CHV&301";
          // Differs from the row's clock, 2024-02-03 14:05:09, so a message dated by the clock
          // would fail.
          l.ajustarCancelamento = [](nfse::TInfCancelamento& i) { i.DataEmissaoNFSe = {{2024, 3, 5}, {10, 0, 0, 0}}; };
          l.trechos = {std::string("<cancelamentoNfseLote xmlns=\"") + kNameSpace +
                       "\"><codigoMunicipio>6137</codigoMunicipio><dtEmissao>2024-03-05T10:00:00</dtEmissao>"
                       "<autenticacao><token>T&amp;k&lt;9&gt;</token></autenticacao><numeroNota>101</numeroNota>"
                       "<chaveSeguranca>CHV&amp;301</chaveSeguranca></cancelamentoNfseLote>"};
          l.trechosEnvelope = {std::string("<arg0>&lt;cabecalhoCancelamentoNfseLote xmlns=\"") + kNameSpace +
                               "\"&gt;&lt;versao&gt;1.00&lt;/versao&gt;&lt;ambiente&gt;2&lt;/ambiente&gt;"
                               "&lt;/cabecalhoCancelamentoNfseLote&gt;</arg0>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "PC301"}, {"Situacao", "100"}};
        }),
    Com(CTAConsult("Cancelar", "cancelamentoNfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultCancelarRecusado";
          l.resposta = "CTAConsult/CancelarRecusado.xml";
          l.chaveNFSe = "CHV301";
          // The key and the date are both given so that the request goes out and the refusal comes
          // from the service. The empty braces leave the time at midnight.
          l.ajustarCancelamento = [](nfse::TInfCancelamento& i) { i.DataEmissaoNFSe = {{2024, 3, 5}, {}}; };
          l.lido = {{"Sucesso", "N"}, {"Erros", "C9"}, {"Erro1", "Nota ja cancelada"}};
        }),
    // Without the note's key only X118, though the date is missing too.
    Com(CTAConsult("Cancelar", "cancelamentoNfseLote"),
        [](LinhaProvedor& l) {
          l.nome = "CTAConsultCancelarSemChave";
          // Neither chaveNFSe nor the note's date is set in this row.
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X118"}};
        }),
};

// Runs the suite's tests once per row. googletest needs each generated name to be unique within
// the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CTAConsult, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
