// The rows of Giap and Intertec (nfse/provedores/Giap.cpp): plain POST of the message, the
// company's registration and authorisation key in the Authorization header; then the two
// providers' requests compared byte for byte, and the reader's issuer address.
#include <filesystem>
#include <fstream>

#include "nfse/tests/TabelaProvedores.h"

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"

namespace nfse_teste {
namespace {

// The key holds "&", "<" and ">" on purpose: it travels in a header, not in XML, so a key escaped
// as XML text would no longer match the value expected below.
constexpr const char* kChave = "GK&<9>";

// What the rows of this provider share. The name and the answer's file both come from `operacao`
// ("Cancelar" gives Giap/Cancelar.xml), so a second row of the same operation sets its own `nome`,
// and its own `resposta` if it needs another answer.
LinhaProvedor Giap(std::string operacao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Giap" + operacao;
  l.provedor = "Giap";
  l.versao = "1.00";
  l.operacao = operacao;
  l.tipoConteudo = "application/xml";
  l.envelope = Envelope::Nenhum;
  l.raiz = std::move(raiz);
  l.resposta = "Giap/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.chaveAutorizacao = kChave;
  // The registration, a hyphen and the key as it stands: 12345-GK&<9>.
  l.autorizacao = std::string("12345-") + kChave;
  return l;
}

// The base of the lot rows, Intertec's included. A row changes it through Com after it is filled,
// so what it leaves alone, such as the expected texts of the message, still holds for the refused
// lots.
LinhaProvedor Lote() {
  auto l = Giap("EnviarLote", "nfe");
  // The ";" marks a line break. The message carries it as two backslashes (four in the C++
  // literal), while "&", "<" and ">" are escaped as XML.
  l.discriminacao = "Troca de oleo;filtro & <5W30>";
  l.trechos = {"<nfe><notaFiscal><dadosPrestador><dataEmissao>05/03/2024</dataEmissao>",
               "<numeroRps>7</numeroRps></dadosPrestador>",
               "<tipoDoc>F</tipoDoc>",
               "<issRetido>0</issRetido><item><aliquota>5.00</aliquota><codigo>1401</codigo>"
               "<descricao>Troca de oleo\\\\filtro &amp; &lt;5W30&gt;</descricao><valor>1000.00</valor></item>"};
  l.ausentes = {"<numeroNota>", "<codigoVerificacao>"};
  // With two notes in the answer, NumeroNota and Link are those of note 502, though the first note
  // is 501. Resumos has an entry for each RPS, 7 and 8. The two backslashes come back as CR LF.
  l.lido = {{"Sucesso", "S"},
            {"NumeroNota", "502"},
            {"Link", "https://giap.teste/nfse?n=502&c=GP502"},
            {"Resumos", "7:200,8:200"},
            {"Notas", "2"},
            {"Nota1", "501"},
            {"Discriminacao1", "Troca de oleo\r\nfiltro & <5W30>"}};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Lote(),
    // The service's refusal: each message an error.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GiapEnviarLoteErro";
          l.resposta = "Giap/EnviarLoteErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E3,E9"}, {"Erro1", "Inscrição municipal inválida"}, {"Resumos", ""}};
        }),
    // A text answer is one error with its text.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GiapRespostaEmTexto";
          l.resposta = "Giap/Texto.txt";
          // The error has no code, so Erros is empty and Erro1 is what shows that the text was
          // kept.
          l.lido = {{"Sucesso", "N"}, {"Erros", ""}, {"Erro1", "Servico indisponivel & em manutencao"}};
        }),
    // Only lots are offered.
    Com(Giap("GerarNfse", "nfe"),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    // The query by the verification code alone.
    Com(Giap("ConsultarNFSePorRps", "consulta"),
        [](LinhaProvedor& l) {
          l.codigoVerificacao = "GP501";
          // The text runs from the root's opening to its closing tag, so anything added to the
          // query breaks the match.
          l.trechos = {"<consulta><inscricaoMunicipal>12345</inscricaoMunicipal><codigoVerificacao>GP501"
                       "</codigoVerificacao></consulta>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "501"}, {"DescSituacao", "Nota Autorizada"}};
        }),
    // A note the service does not know is no success.
    Com(Giap("ConsultarNFSePorRps", "consulta"),
        [](LinhaProvedor& l) {
          l.nome = "GiapConsultarNFSePorRpsNaoEncontrada";
          l.codigoVerificacao = "GP999";
          l.resposta = "Giap/ConsultarNFSePorRpsNaoEncontrada.xml";
          // The situation's text is still read when the query fails, next to the error.
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"DescSituacao", "Nota não Encontrada"}};
        }),
    Com(Giap("ConsultarNFSePorRps", "consulta"),
        [](LinhaProvedor& l) {
          // No verification code is set, and the query has nothing else to go by: it ends in X117.
          l.nome = "GiapConsultarSemCodigo";
          l.recusado = true;
          l.lido = {{"Erros", "X117"}};
        }),
    Com(Giap("Cancelar", "nfe"),
        [](LinhaProvedor& l) {
          // Again the whole message: a reason code and the note's number, nothing more.
          l.trechos = {"<nfe><cancelaNota><codigoMotivo>1</codigoMotivo><numeroNota>101</numeroNota></cancelaNota></nfe>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "77"}};
        }),
    Com(Lote(), [](LinhaProvedor& l) { l.nome = "IntertecEnviarLote"; l.provedor = "Intertec"; }),
};

// The Intertec row also runs under this prefix, so a filter on the suite's name has to look for
// Giap.
INSTANTIATE_TEST_SUITE_P(Giap, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

// A municipality of `provedor` served by its own loopback municipality, which answers the
// lot.
struct Prefeitura : fiscal_teste::Instalacao {
  // Declared before `c`, so the loopback service is up before the component is built and outlives
  // it.
  MunicipioLoopback m{testing_support::CaminhoFonte("nfse/tests/respostas"), false};
  nfse::TRUDaNFSeX c;
  explicit Prefeitura(const std::string& provedor) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // table is complete before the municipality is chosen below. Production and test addresses
    // both lead to the loopback, whichever environment is in use.
    std::ofstream(programa / "RUDaNFSeXServicos.ini")
        << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=" << provedor << "\nProRecepcionar=" << m.Url("/nfse")
        << "\nHomRecepcionar=" << m.Url("/nfse") << "\n";
    m.Responder("Giap/EnviarLote.xml");
    Preparar(c, dir.path());
    // Waits return at once, so the test does not spend time on them.
    c.Aguardar = [](unsigned) {};
    // Must be the code of the section written above, or the provider under test is not the one
    // chosen.
    c.Configuracoes().Geral().setCodigoMunicipio(3501905);
    c.Configuracoes().Geral().Emitente.WSChaveAutoriz = kChave;
  }
  // Issues lot 9 with RPS 7 and 8 and gives back the request the loopback received.
  PedidoHttp Lote() {
    for (const char* n : {"7", "8"}) {
      auto& nota = c.NotasFiscais().New().NFSe;
      PreencherRps(nota, n);
      nota.DataEmissaoRps = nota.DataEmissao;
    }
    c.Emitir("9", nfse::meLoteAssincrono, false);
    const auto p = m.Pedidos();
    // Anything but exactly one request gives an empty one, which the caller has to check for.
    return p.size() == 1 ? p[0] : PedidoHttp{};
  }
};

// The same notes through Giap and through Intertec: the same request, byte for byte.
TEST(GiapIntertec, MesmoPedidoByteAByte) {
  Prefeitura giap("Giap"), intertec("Intertec");
  const PedidoHttp a = giap.Lote(), b = intertec.Lote();
  // Two empty requests would compare equal, so an empty first one stops the test here; an empty
  // second one fails the next comparison.
  ASSERT_FALSE(a.corpo.empty());
  EXPECT_EQ(a.corpo, b.corpo);
  EXPECT_EQ(a.autorizacao, b.autorizacao);
  EXPECT_EQ(a.tipoConteudo, b.tipoConteudo);
  EXPECT_EQ(a.metodo, b.metodo);
  EXPECT_EQ(a.caminho, b.caminho);
  EXPECT_TRUE(giap.c.WebService().Emite.Sucesso);
  EXPECT_TRUE(intertec.c.WebService().Emite.Sucesso);
}

// The issuer's address number is read into the address; the layout has no telephone of
// the issuer.
TEST(GiapLeitura, NumeroDoEnderecoDoPrestador) {
  Prefeitura giap("Giap");
  giap.c.NotasFiscais().LoadFromString(
      "<notaFiscal><dadosPrestador><dataEmissao>05/03/2024</dataEmissao><im>12345</im><numeroRps>7</numeroRps>"
      "<numeroNota>501</numeroNota></dadosPrestador><dadosServico><bairro>Centro</bairro><logradouro>Rua A</logradouro>"
      "<numero>1234</numero></dadosServico><detalheServico><issRetido>1</issRetido><obs>linha 1\\\\linha 2</obs>"
      "<item><aliquota>2.00</aliquota><codigo>1401</codigo><valor>500.00</valor></item></detalheServico></notaFiscal>");
  // Stops the test before Items(0) is read from an empty list.
  ASSERT_EQ(giap.c.NotasFiscais().Count(), 1u);
  const auto& n = giap.c.NotasFiscais().Items(0).NFSe;
  EXPECT_EQ(n.Numero, "501");
  EXPECT_EQ(n.Prestador.Endereco.Numero, "1234");
  // Guards against the address number ending up in the telephone.
  EXPECT_EQ(n.Prestador.Contato.Telefone, "");
  EXPECT_EQ(n.Servico.Valores.IssRetido, nfse::stRetencao);
  EXPECT_EQ(n.OutrasInformacoes, "linha 1\r\nlinha 2");
  // The text has no tax value: the reader works it out from the item, 500.00 at 2.00% = 10.
  EXPECT_EQ(n.Servico.Valores.ValorIss, nfse::D("10"));
}

}  // namespace
}  // namespace nfse_teste
