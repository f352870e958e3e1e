// The ABRASF v2 layout, reader and provider against the loopback municipality.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <thread>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/tests/MunicipioTeste.h"
#include "platform/testing/caminhos.h"

namespace nfse {
namespace {

using nfse_teste::Instalacao;
using nfse_teste::MunicipioV2;

// The members are declared in the order they depend on each other: inst is initialised with
// municipio.Url(), so municipio has to come first. Destruction runs the other way, so the
// component goes before the folder and the server it was set up with. The wait callback captures
// this, so an Ambiente must stay where it was built; a copied one would still record into the old
// object.
struct Ambiente {
  MunicipioV2 municipio;
  Instalacao inst{municipio.Url()};
  TRUDaNFSeX c;
  std::vector<unsigned> esperas;
  Ambiente() {
    nfse_teste::Preparar(c, inst.dir.path());
    // Waits are recorded instead of slept. A test can then compare the exact sequence of pauses
    // with an expected list, and an interval of 3000 costs no time.
    c.Aguardar = [this](unsigned ms) { esperas.push_back(ms); };
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  }
  // The note goes into the component's own list and the returned reference is to the record inside
  // it. A test therefore changes the record first and calls GerarXML or Emitir afterwards, and the
  // change is part of what is written.
  TNFSe& NovoRps(const std::string& numero) {
    auto& n = c.NotasFiscais().New();
    nfse_teste::PreencherRps(n.NFSe, numero);
    return n.NFSe;
  }
};

// One RPS goes through the writer, the schema and then the reader, and the fields are compared
// with what was filled in. Checking the schema as well as the round trip matters, because a writer
// and a reader that shared the same mistake would still agree with each other.
TEST(ABRASFv2, RpsEscritoEValidoELidoDeVolta) {
  Ambiente a;
  auto& n = a.NovoRps("15");
  const std::string xml = a.c.NotasFiscais().Items(0).GerarXML();
  EXPECT_TRUE(a.c.NotasFiscais().Items(0).Alertas().empty()) << a.c.NotasFiscais().Items(0).Alertas();
  std::string erros;
  // The generated text is an RPS and not a whole message, so it is placed inside GerarNfseEnvio,
  // which also gives it the default namespace the schema is checked under.
  EXPECT_TRUE(a.municipio.schema.Validar(
      "<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" + xml + "</GerarNfseEnvio>", erros))
      << erros << "\n" << xml;
  EXPECT_NE(xml.find("<ItemListaServico>14.01</ItemListaServico>"), std::string::npos);
  // Two identifiers are built from the same number and series. RPS 15 of series A1 gives Dec_15A1
  // on the declaration in the XML, while the record's InfID.ID ends up as Rps_15A1, as the next
  // check shows. A change to one prefix does not carry over to the other.
  EXPECT_NE(xml.find("Id=\"Dec_15A1\""), std::string::npos);
  EXPECT_EQ(n.InfID.ID, "Rps_15A1");
  TNFSe lido;
  TtpXML tipo;
  std::string tratado;
  ASSERT_TRUE(a.c.Provider()->LerXML(xml, lido, tipo, tratado));
  // LerXML works out for itself what kind of document it was given. The type has to come back as
  // an RPS here, since the same call is used further down on texts holding issued notes.
  EXPECT_EQ(tipo, txmlRPS);
  EXPECT_EQ(lido.IdentificacaoRps.Numero, "15");
  EXPECT_EQ(lido.IdentificacaoRps.Serie, "A1");
  EXPECT_EQ(lido.Servico.Valores.ValorServicos, D("1000"));
  EXPECT_EQ(lido.Servico.Valores.ValorPis, D("6.5"));
  EXPECT_EQ(lido.Servico.ItemListaServico, "14.01");
  EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, "12345678909");
  EXPECT_EQ(lido.Tomador.Endereco.xMunicipio, "Oriximina");
  EXPECT_EQ(lido.Servico.Valores.IssRetido, stNormal);
}

// Amounts are written and read back exactly, including those a real number misses:
// 0,1 + 0,2 is 0,30, 2,675 rounds up to 2,68, large amounts keep their cents.
TEST(ABRASFv2, ValoresExatosEscritosELidosDeVolta) {
  // Three forms are kept because writing can lose digits: the amount given, the text expected in
  // the XML and the amount read back from it. The row 0.005 settles the rounding rule: a half cent
  // goes up to 0.01, where rounding to the even digit would give 0.00. The row 2.675 cannot tell
  // the two rules apart, as both give 2.68.
  const struct Caso {
    rtl::Decimal valor;
    const char *escrito, *lido;
  } casos[] = {{D("0.1") + D("0.2"), "0.30", "0.3"},
               {D("1234567.89"), "1234567.89", "1234567.89"},
               {D("2.675"), "2.68", "2.68"},
               {D("9999999999999.99"), "9999999999999.99", "9999999999999.99"},
               {D("0.005"), "0.01", "0.01"}};
  for (const auto& c : casos) {
    Ambiente a;
    auto& n = a.NovoRps("15");
    n.Servico.Valores.ValorServicos = c.valor;
    n.Servico.Valores.ValorPis = c.valor;
    // The rate is the same in each round, so its text 2.50 and its value 2.5 must hold whatever
    // the amounts around it are.
    n.Servico.Valores.Aliquota = D("2.5");
    const std::string xml = a.c.NotasFiscais().Items(0).GerarXML();
    EXPECT_NE(xml.find(std::string("<ValorServicos>") + c.escrito + "</ValorServicos>"), std::string::npos)
        << c.escrito << "\n" << xml;
    EXPECT_NE(xml.find(std::string("<ValorPis>") + c.escrito + "</ValorPis>"), std::string::npos) << c.escrito;
    EXPECT_NE(xml.find("<Aliquota>2.50</Aliquota>"), std::string::npos) << xml;
    TNFSe lido;
    TtpXML tipo;
    std::string tratado;
    ASSERT_TRUE(a.c.Provider()->LerXML(xml, lido, tipo, tratado)) << c.escrito;
    EXPECT_EQ(lido.Servico.Valores.ValorServicos, D(c.lido)) << c.escrito;
    EXPECT_EQ(lido.Servico.Valores.ValorPis, D(c.lido)) << c.escrito;
    EXPECT_EQ(lido.Servico.Valores.Aliquota, D("2.5"));
  }
  // An answer's amount with a decimal comma is read; one that is no number is refused by
  // name, never taken as zero.
  Ambiente a;
  nfse_teste::MunicipioV2 m;
  a.NovoRps("16");
  std::string dec = a.c.NotasFiscais().Items(0).GerarXML();
  dec = dec.substr(dec.find("<InfDeclaracaoPrestacaoServico"));
  // The declaration has an inner Rps element of its own, holding the identification, the date and
  // the status. Searching from the end finds the closing tag of the outer element; the first match
  // would cut the declaration in the middle.
  dec = dec.substr(0, dec.rfind("</Rps>"));
  std::string comVirgula = m.CompNfse(dec);
  // The 6 is the length of the text 943.50, the net amount CompNfse puts in its note; the
  // replacement may be longer. If that amount changed there, find would return npos and replace
  // would throw std::out_of_range, so the helper and these lines have to change together.
  comVirgula.replace(comVirgula.find("943.50"), 6, "1234567,89");
  TNFSe lida;
  TtpXML tipo;
  std::string tratado;
  ASSERT_TRUE(a.c.Provider()->LerXML(comVirgula, lida, tipo, tratado));
  EXPECT_EQ(lida.ValoresNfse.ValorLiquidoNfse, D("1234567.89"));
  std::string invalido = m.CompNfse(dec);
  invalido.replace(invalido.find("943.50"), 6, "9x3");
  try {
    a.c.Provider()->LerXML(invalido, lida, tipo, tratado);
    // Reached only when LerXML accepts 9x3. A refusal jumps to the handler instead, which then
    // requires the element's name in the message so that a user can tell which amount was bad.
    ADD_FAILURE() << "an amount that is no number was read";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("ValorLiquidoNfse"), std::string::npos) << e.what();
  }
}

// Every ABRASF v2 version writes an RPS its own schema accepts (2.00 has no published
// schema and is checked against 2.01, which it matches), with a taker at home and abroad.
TEST(ABRASFv2, RpsDeCadaVersaoValidoNoSeuSchemaELidoDeVolta) {
  // The columns hold what differs between versions for a foreign taker: nif tells whether
  // NifTomador is written, exterior whether EnderecoExterior is, and tomador which name the
  // taker's element has. In this table NifTomador starts at 2.03, while the foreign address group
  // and the name TomadorServico belong to 2.04. A new version needs its row filled in from its own
  // schema.
  struct Caso {
    TVersaoNFSe versao;
    const char* schema;
    bool nif, exterior;
    const char* tomador;
  } casos[] = {{ve200, "v2.01/nfse_v2-01.xsd", false, false, "Tomador"},
               {ve201, "v2.01/nfse_v2-01.xsd", false, false, "Tomador"},
               {ve202, "v2.02/nfse_v2-02.xsd", false, false, "Tomador"},
               {ve203, "v2.03/nfse_v2.0.3.xsd", true, false, "Tomador"},
               {ve204, "v2.04/nfse_v2-04.xsd", true, true, "TomadorServico"}};
  for (const auto& c : casos) {
    for (const bool estrangeiro : {false, true}) {
      const std::string caso = std::string(c.schema) + (estrangeiro ? " estrangeiro" : "");
      Ambiente a;
      // The version is set before the RPS is created and written, because the element names and
      // the optional groups in the XML follow it.
      a.c.Configuracoes().Geral().Versao = c.versao;
      auto& n = a.NovoRps("15");
      n.InformacoesComplementares = "Garantia de 90 dias";
      if (estrangeiro) {
        // The taxpayer number is cleared as well as the foreign one set. PreencherRps fills in a
        // Brazilian taker, and the foreign case must have the Nif as its identification.
        n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
        n.Tomador.IdentificacaoTomador.Nif = "AR-20301234";
        n.Tomador.Endereco.UF = "EX";
        n.Tomador.Endereco.CodigoPais = 639;
        n.Tomador.Endereco.CodigoMunicipio = "9999999";
        n.Tomador.Endereco.Endereco = "Av. Corrientes 1000, Buenos Aires";
      }
      const std::string xml = a.c.NotasFiscais().Items(0).GerarXML();
      // Each version is held against its own schema file, loaded from the source tree for the
      // round, instead of the schema object the municipality carries.
      fiscal::TSchemaXML schema{std::string(testing_support::CaminhoFonte("nfse/schemas/abrasf/")) + c.schema};
      std::string erros;
      EXPECT_TRUE(schema.Validar("<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" + xml + "</GerarNfseEnvio>",
                                 erros))
          << caso << ": " << erros << "\n" << xml;
      EXPECT_NE(xml.find(std::string("<") + c.tomador + ">"), std::string::npos) << caso;
      // Comparing two conditions covers both directions at once. For a foreign taker the element
      // must be there in 2.03 and missing in 2.02; for a taker at home it must be missing in all
      // the versions listed. The next two checks work the same way.
      EXPECT_EQ(xml.find("<NifTomador>") != std::string::npos, estrangeiro && c.nif) << caso;
      EXPECT_EQ(xml.find("<EnderecoExterior>") != std::string::npos, estrangeiro && c.exterior) << caso;
      // The complementary information is filled in for each round, so its absence before 2.04 is
      // the writer leaving out an element, not an empty field.
      EXPECT_EQ(xml.find("InformacoesComplementares") != std::string::npos, c.versao == ve204) << caso;
      TNFSe lido;
      TtpXML tipo;
      std::string tratado;
      ASSERT_TRUE(a.c.Provider()->LerXML(xml, lido, tipo, tratado)) << caso;
      EXPECT_EQ(lido.Tomador.RazaoSocial, "JOAO DA SILVA") << caso;
      // The state EX, the country and the one-line address are compared after reading only where
      // the version has a foreign address group to carry them.
      if (estrangeiro && c.exterior) {
        EXPECT_EQ(lido.Tomador.Endereco.UF, "EX") << caso;
        EXPECT_EQ(lido.Tomador.Endereco.CodigoPais, 639) << caso;
        EXPECT_EQ(lido.Tomador.Endereco.Endereco, "Av. Corrientes 1000, Buenos Aires") << caso;
      }
      // Versions without that group still tell the country, inside the ordinary address and padded
      // to four digits, so 639 is written as 0639.
      if (estrangeiro && !c.exterior) EXPECT_NE(xml.find("<CodigoPais>0639</CodigoPais>"), std::string::npos) << caso;
      if (estrangeiro && c.nif) EXPECT_EQ(lido.Tomador.IdentificacaoTomador.Nif, "AR-20301234") << caso;
    }
  }
}

// Follows one RPS from the list to the issued note. It is written, signed and sent as GerarNfse;
// the answer is matched to the RPS it came from, fills that same record and is saved to disk; and
// the component is idle again at the end.
TEST(ABRASFv2, EmissaoUnitariaAssinadaDevolveANota) {
  Ambiente a;
  a.NovoRps("15");
  // A single issue needs no batch number, so an empty one is accepted here. The same empty text
  // with meLoteSincrono is stopped with X005, as the table of errors before sending shows.
  a.c.Emitir("", meUnitario, false);
  auto& e = a.c.WebService().Emite;
  // The text after the stream operator is built only when the assertion fails, that is, when there
  // is at least one error. Erros[0] is therefore not touched on an empty list. The same form is
  // used in the other tests that print the first error.
  ASSERT_EQ(e.Erros.Count(), 0u) << e.Erros[0].Codigo << " " << e.Erros[0].Descricao;
  const auto pedidos = a.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].operacao, "GerarNfse");
  // The municipality keeps its own verdict on each request it received: an empty erroSchema means
  // that the schema accepted it, and assinaturaConfere that the signature verified. Checking at
  // the receiving end covers what really went over the wire.
  EXPECT_EQ(pedidos[0].erroSchema, "");
  EXPECT_TRUE(pedidos[0].assinado);
  EXPECT_TRUE(pedidos[0].assinaturaConfere);
  EXPECT_TRUE(e.Sucesso);
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);  // the note of its RPS, not a new one
  auto& nota = a.c.NotasFiscais().Items(0);
  EXPECT_EQ(nota.NFSe.Numero, "101");
  EXPECT_EQ(nota.NFSe.CodigoVerificacao, "AB12CD");
  EXPECT_EQ(nota.NFSe.ValoresNfse.ValorLiquidoNfse, D("943.50"));
  EXPECT_EQ(nota.NFSe.Link, "https://nfse.teste.gov/n?c=AB12CD");
  EXPECT_TRUE(nota.Confirmada);
  EXPECT_TRUE(std::filesystem::exists(nota.NomeArq)) << nota.NomeArq;
  // The file is named after the number given by the municipality, 101, and not after RPS 15, so it
  // can only be named once the answer has been read.
  EXPECT_EQ(std::filesystem::path(nota.NomeArq).filename(), "101-nfse.xml");
  // The answer carries a message with code L000 next to its note. That code goes to Alertas and
  // leaves Erros empty, which is why Sucesso can be true with a message present.
  ASSERT_EQ(e.Alertas.Count(), 1u);
  EXPECT_EQ(e.Alertas[0].Codigo, "L000");
  EXPECT_EQ(a.c.Status(), stNFSeIdle);
}

// Two RPS travel in one request under batch number 7, and the notes in the answer have to find
// their way back to the right records.
TEST(ABRASFv2, LoteSincronoComDoisRps) {
  Ambiente a;
  a.NovoRps("21");
  a.NovoRps("22");
  a.c.Emitir("7", meLoteSincrono, false);
  auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 0u) << e.Erros[0].Descricao;
  const auto pedidos = a.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].operacao, "RecepcionarLoteRpsSincrono");
  EXPECT_EQ(pedidos[0].erroSchema, "");
  EXPECT_TRUE(pedidos[0].assinaturaConfere);
  EXPECT_EQ(e.Protocolo, "PROT77");
  EXPECT_EQ(e.NumeroLote, "7");
  // The count stays at two because each returned note fills the record of its RPS instead of being
  // added. The first item is still RPS 21, now with a number, and the two numbers differ, so
  // neither note was given to both records.
  ASSERT_EQ(a.c.NotasFiscais().Count(), 2u);
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.IdentificacaoRps.Numero, "21");
  EXPECT_FALSE(a.c.NotasFiscais().Items(0).NFSe.Numero.empty());
  EXPECT_NE(a.c.NotasFiscais().Items(0).NFSe.Numero, a.c.NotasFiscais().Items(1).NFSe.Numero);
}

// A text that the municipality escaped once, correctly, comes back as the same text in
// every answer that holds notes: the note is issued, read and listed, never an error.
TEST(ABRASFv2, TextoEscapadoNaRespostaVoltaIgual) {
  // The text holds the characters that XML gives a meaning to: angle brackets, the ampersand and
  // quotes. Unescaping it once too often would turn the word Filtro into an element and the bare
  // ampersand into a syntax error; once too seldom would leave entities in the description.
  const std::string texto = "Kit <Filtro> & oleo \"5W30\"";
  enum Operacao { unitario, sincrono, assincrono, faixa, tomados };
  for (const auto op : {unitario, sincrono, assincrono, faixa, tomados}) {
    Ambiente a;
    const std::string caso = std::to_string(op);
    // The two query operations have no RPS of their own to send, so their answer is fixed by hand
    // with the escaped text in it. The three issuing operations further down get the text back
    // through the RPS they send.
    if (op == faixa || op == tomados) {
      // Two notes made from RPS the municipality keeps, the first holding the text.
      std::string declaracao = "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>7</Numero><Serie>A1"
                               "</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps><Servico><Discriminacao>" +
                               nfse_teste::Escapar(texto) + "</Discriminacao></Servico></InfDeclaracaoPrestacaoServico>";
      // The second note has an empty declaration, with no RPS and no description. It must still be
      // listed under its number 302, right after a note that has both.
      const std::string lista = MunicipioV2::CompNfseDe("301", declaracao) +
                                MunicipioV2::CompNfseDe("302", "<InfDeclaracaoPrestacaoServico/>");
      const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
      a.municipio.respostaFixa = op == faixa ? "<ConsultarNfseFaixaResposta" + ns + "><ListaNfse>" + lista +
                                                   "</ListaNfse></ConsultarNfseFaixaResposta>"
                                             : "<ConsultarNfseServicoTomadoResposta" + ns + "><ListaNfse>" + lista +
                                                   "</ListaNfse></ConsultarNfseServicoTomadoResposta>";
      TInfConsultaNFSe i;
      i.tpConsulta = op == faixa ? tcPorFaixa : tcServicoTomado;
      // The range asks for note 301 alone, yet both notes of the fixed answer are expected in the
      // list. The component takes over what the answer holds and does not filter it by the range
      // asked for.
      if (op == faixa) i.NumeroIniNFSe = i.NumeroFinNFSe = "301";
      i.DataInicial = {{2024, 3, 1}, {}};
      i.DataFinal = {{2024, 3, 31}, {}};
      i.CNPJTomador = "12345678909";
      i.CNPJPrestador = "11222333000181";
      i.Pagina = 1;
      a.c.ConsultarNFSeGenerico(i);
      const auto& r = a.c.WebService().ConsultaNFSe;
      ASSERT_EQ(r.Erros.Count(), 0u) << caso << ": " << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
      ASSERT_EQ(a.c.NotasFiscais().Count(), 2u) << caso;
      EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "301") << caso;
      EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Servico.Discriminacao, texto) << caso;
      EXPECT_EQ(a.c.NotasFiscais().Items(1).NFSe.Numero, "302") << caso;
      // The query cases end here; what follows issues an RPS and would change the list just
      // checked.
      continue;
    }
    a.NovoRps("61").Servico.Discriminacao = texto;
    a.c.Emitir("5", op == unitario ? meUnitario : op == sincrono ? meLoteSincrono : meLoteAssincrono, false);
    const auto& e = a.c.WebService().Emite;
    ASSERT_EQ(e.Erros.Count(), 0u) << caso << ": " << e.Erros[0].Codigo << " " << e.Erros[0].Descricao;
    EXPECT_TRUE(e.Sucesso) << caso;
    // The first request is the issue itself in all three modes. In the asynchronous mode a query
    // of the batch follows it, so the index matters.
    EXPECT_EQ(a.municipio.Pedidos()[0].erroSchema, "") << caso;
    ASSERT_EQ(a.c.NotasFiscais().Count(), 1u) << caso;
    const auto& n = a.c.NotasFiscais().Items(0).NFSe;
    EXPECT_FALSE(n.Numero.empty()) << caso;
    EXPECT_EQ(n.Servico.Discriminacao, texto) << caso;
    if (op == assincrono) {
      // In the asynchronous mode the note comes from the batch query that runs inside Emitir after
      // the batch has been handed over. The situation 4 on that query's response shows that this
      // path was taken.
      EXPECT_EQ(a.c.WebService().ConsultaLoteRps.Situacao, "4");
    }
  }
}

// Errors found before sending stop the operation with their code and send nothing.
TEST(ABRASFv2, ErrosAntesDoEnvio) {
  // The fields are the inputs of Emitir and the first code expected: notas is how many RPS are put
  // in the list, and codigo is compared with Erros[0] alone, since further errors may follow it.
  struct Caso {
    const char* nome;
    int notas;
    TmodoEnvio modo;
    const char* lote;
    const char* codigo;
  };
  // X002 is given when the list is empty, X003 when a single issue finds two RPS, and X005 when a
  // batch has no number. In the last row one RPS is present, so that the missing number is what
  // stops it.
  const Caso casos[] = {
      {"sem RPS", 0, meUnitario, "", "X002"},
      {"acima do maximo", 2, meUnitario, "", "X003"},
      {"lote sem numero", 1, meLoteSincrono, "", "X005"},
  };
  for (const auto& caso : casos) {
    Ambiente a;
    for (int i = 0; i < caso.notas; ++i) a.NovoRps(std::to_string(30 + i));
    a.c.Emitir(caso.lote, caso.modo, false);
    const auto& e = a.c.WebService().Emite;
    ASSERT_GE(e.Erros.Count(), 1u) << caso.nome;
    EXPECT_EQ(e.Erros[0].Codigo, caso.codigo) << caso.nome;
    EXPECT_TRUE(a.municipio.Pedidos().empty()) << caso.nome;
    EXPECT_EQ(a.c.Status(), stNFSeIdle);
  }
}

// The writer's alerts stay alerts with the writer's own text: an RPS outside the schema
// is refused by the validation (X800) and never sent; one the schema admits is sent.
TEST(ABRASFv2, AlertasDoEscritorComSeuTexto) {
  // mudar spoils one field of a good RPS. enviado tells whether the schema still lets it through,
  // and alerta is a piece of the text the writer must have left among the alerts in either case.
  struct Caso {
    const char* nome;
    std::function<void(TNFSe&)> mudar;
    bool enviado;
    const char* alerta;
  } casos[] = {
      {"discriminacao vazia", [](TNFSe& n) { n.Servico.Discriminacao.clear(); }, false, "Nenhum valor informado"},
      // the schema takes any number of up to 7 digits; the layout wants 7
      {"municipio curto", [](TNFSe& n) { n.Servico.CodigoMunicipio = "15"; }, true,
       "Tamanho menor que o mínimo permitido [15]"}};
  for (const auto& c : casos) {
    Ambiente a;
    c.mudar(a.NovoRps("40"));
    a.c.Emitir("", meUnitario, false);
    const auto& e = a.c.WebService().Emite;
    // The writer's findings must not also turn up as errors under X201. Without this check a sent
    // RPS and a refused one could both carry the alert twice, once in each list.
    for (const auto& x : e.Erros) EXPECT_NE(x.Codigo, "X201") << c.nome << ": " << x.Descricao;
    bool achado = false;
    // The alert is looked for as a part of the description and among all the alerts, because a
    // sent RPS also brings back the municipality's own. The rule about length quotes the offending
    // value in brackets, as in [15].
    for (const auto& x : e.Alertas) achado = achado || x.Descricao.find(c.alerta) != std::string::npos;
    EXPECT_TRUE(achado) << c.nome;
    EXPECT_EQ(a.municipio.Pedidos().size(), c.enviado ? 1u : 0u) << c.nome;
    if (c.enviado) {
      EXPECT_EQ(e.Erros.Count(), 0u) << c.nome;
      EXPECT_TRUE(e.Sucesso) << c.nome;
    } else {
      // Exactly one error is expected for the refused RPS: the schema's refusal stands alone and
      // no second error is made from the alert that describes the same field.
      ASSERT_EQ(e.Erros.Count(), 1u) << c.nome;
      EXPECT_EQ(e.Erros[0].Codigo, "X800") << c.nome;
    }
  }
}

// A failing HTTP status does not reach the caller as an exception: Emitir returns normally and the
// failure is one X999 in the response. The text sent along with the status is kept in the
// description, so the user sees the reason and not just a code.
TEST(ABRASFv2, FalhaHttpViraErroDeConexao) {
  Ambiente a;
  a.municipio.status = 500;
  a.NovoRps("50");
  a.c.Emitir("", meUnitario, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 1u);
  EXPECT_EQ(e.Erros[0].Codigo, "X999");
  EXPECT_NE(e.Erros[0].Descricao.find("Servico indisponivel"), std::string::npos) << e.Erros[0].Descricao;
  EXPECT_FALSE(e.Sucesso);
}

// The certificate's expiry is checked against the component's clock.
TEST(ABRASFv2, CertificadoVencidoNoRelogioDoComponente) {
  Ambiente a;
  // The clock is replaced before the issue, so the certificate counts as expired whatever the
  // machine's date is. The check stops the operation before anything is sent, hence the empty list
  // of requests.
  a.c.Relogio = [] { return rtl::DateTime{{2099, 1, 1}, {}}; };
  a.NovoRps("55");
  a.c.Emitir("", meUnitario, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 1u);
  EXPECT_EQ(e.Erros[0].Codigo, "X999");
  // The compared text stops right after the colon, as the date that follows it depends on the
  // certificate in use.
  EXPECT_NE(e.Erros[0].Descricao.find("Data de Validade do Certificado já expirou: "), std::string::npos);
  EXPECT_TRUE(a.municipio.Pedidos().empty());
}

// A message from the municipality and the missing note list are reported separately and in that
// order, E4 and then X202. The first error is therefore the one that explains the refusal, and the
// correction text comes with it. The record keeps its empty number, so the same RPS can be sent
// again.
TEST(ABRASFv2, MensagensDoMunicipioViramErros) {
  Ambiente a;
  a.municipio.respostaFixa =
      "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno><MensagemRetorno>"
      "<Codigo>E4</Codigo><Mensagem>RPS ja informado</Mensagem><Correcao>Use outro numero</Correcao>"
      "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>";
  a.NovoRps("60");
  a.c.Emitir("", meUnitario, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 2u);  // the municipality's message, then no note list
  EXPECT_EQ(e.Erros[0].Codigo, "E4");
  EXPECT_EQ(e.Erros[0].Correcao, "Use outro numero");
  EXPECT_EQ(e.Erros[1].Codigo, "X202");
  EXPECT_FALSE(e.Sucesso);
  EXPECT_TRUE(a.c.NotasFiscais().Items(0).NFSe.Numero.empty());
}

// Answers that lack what the operation expects, or cannot be read, end as named errors and
// never as a success.
TEST(ABRASFv2, FormasDeRespostaIncompletas) {
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  // erros is the complete list of codes in order, not just the first, so an extra error fails the
  // case too. alertas is the number of alerts the answer should leave.
  struct Caso {
    const char* nome;
    bool cancelar;
    std::string resposta;
    std::vector<std::string> erros;
    std::size_t alertas;
  } casos[] = {
      {"sem ListaNfse", false, "<GerarNfseResposta" + ns + "></GerarNfseResposta>", {"X202"}, 0},
      {"lista vazia", false, "<GerarNfseResposta" + ns + "><ListaNfse></ListaNfse></GerarNfseResposta>", {"X203"}, 0},
      {"so alerta L000", false,
       "<GerarNfseResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>L000</Codigo><Mensagem>Aviso"
       "</Mensagem></MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>",
       {"X202"}, 1},
      {"mensagem sem texto", false,
       "<GerarNfseResposta" + ns + "><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo></MensagemRetorno>"
       "</ListaMensagemRetorno><ListaNfse></ListaNfse></GerarNfseResposta>",
       {"X203"}, 0},
      {"ilegivel", false, "<GerarNfseResposta><ListaNfse></GerarNfseResposta>", {"X999"}, 0},
      {"cancelamento sem retorno", true, "<CancelarNfseResposta" + ns + "></CancelarNfseResposta>", {"X209"}, 0},
      {"cancelamento sem nota", true,
       "<CancelarNfseResposta" + ns + "><RetCancelamento></RetCancelamento></CancelarNfseResposta>", {"X210"}, 0},
      {"substituicao sem retorno", false, "<SubstituirNfseResposta" + ns + "></SubstituirNfseResposta>", {"X205"}, 0},
      {"substituicao sem a substituida", false,
       "<SubstituirNfseResposta" + ns + "><RetSubstituicao></RetSubstituicao></SubstituirNfseResposta>", {"X206"}, 0},
      {"substituida sem nota", false,
       "<SubstituirNfseResposta" + ns + "><RetSubstituicao><NfseSubstituida></NfseSubstituida></RetSubstituicao>"
       "</SubstituirNfseResposta>",
       {"X203"}, 0}};
  for (const auto& c : casos) {
    Ambiente a;
    a.municipio.respostaFixa = c.resposta;
    // The three operations fill different response types, so the result is looked at through their
    // common base, which has the errors, the alerts and the success flag.
    const TNFSeWebserviceResponse* r = nullptr;
    if (c.cancelar) {
      TInfCancelamento inf;
      inf.NumeroNFSe = "101";
      inf.CodCancelamento = "1";
      // The query after a cancellation is turned off, so the fixed answer serves the cancellation
      // alone and the codes come from that one reading.
      a.c.Configuracoes().Geral().ConsultaAposCancelar = false;
      a.c.CancelarNFSe(inf);
      r = &a.c.WebService().CancelaNFSe;
    } else if (std::string(c.nome).rfind("substitu", 0) == 0) {
      a.NovoRps("62");
      a.c.SubstituirNFSe("55", "", "1");
      r = &a.c.WebService().SubstituiNFSe;
    } else {
      a.NovoRps("61");
      a.c.Emitir("", meUnitario, false);
      r = &a.c.WebService().Emite;
    }
    std::vector<std::string> codigos;
    for (std::size_t i = 0; i < r->Erros.Count(); ++i) codigos.push_back(r->Erros[i].Codigo);
    EXPECT_EQ(codigos, c.erros) << c.nome;
    EXPECT_EQ(r->Alertas.Count(), c.alertas) << c.nome;
    EXPECT_FALSE(r->Sucesso) << c.nome;
    EXPECT_EQ(a.c.Status(), stNFSeIdle) << c.nome;
  }
}

// The services rendered and taken are asked as the schema wants and their notes fill the
// list, which then holds only them.
// A provider whose settings ask for it signs each query request (the range, rendered and
// taken families each by their own flag); the municipality verifies the signature. With
// the layout's defaults nothing is signed and the request is schema-valid.
TEST(ABRASFv2, ConsultasAssinadasQuandoOProvedorPede) {
  // flag is a pointer to a member, so a row can name the signing switch of its own query and the
  // loop can set it on whichever provider the component has.
  struct Caso {
    const char* operacao;
    bool TConfigAssinar::*flag;
    std::function<void(TRUDaNFSeX&)> consultar;
  };
  // Builds the query function for one kind. The kind is captured by value because the returned
  // function is kept in the table and runs long after this call has ended. A range is asked by
  // note numbers, here 1 to 9, and the other kinds by a period of dates.
  const auto generica = [](TtpConsulta tipo) {
    return [tipo](TRUDaNFSeX& c) {
      TInfConsultaNFSe i;
      i.tpConsulta = tipo;
      if (tipo == tcPorFaixa) {
        i.NumeroIniNFSe = "1";
        i.NumeroFinNFSe = "9";
      } else {
        i.DataInicial = {{2024, 3, 1}, {}};
        i.DataFinal = {{2024, 3, 31}, {}};
      }
      i.Pagina = 1;
      c.ConsultarNFSeGenerico(i);
    };
  };
  const Caso casos[] = {
      {"ConsultarLoteRps", &TConfigAssinar::ConsultarLote, [](TRUDaNFSeX& c) { c.ConsultarLoteRps("PROT77", "7"); }},
      {"ConsultarNfsePorRps", &TConfigAssinar::ConsultarNFSeRps,
       [](TRUDaNFSeX& c) { c.ConsultarNFSePorRps("21", "A1", "1"); }},
      {"ConsultarNfsePorFaixa", &TConfigAssinar::ConsultarNFSePorFaixa, generica(tcPorFaixa)},
      {"ConsultarNfseServicoPrestado", &TConfigAssinar::ConsultarNFSeServicoPrestado, generica(tcServicoPrestado)},
      {"ConsultarNfseServicoTomado", &TConfigAssinar::ConsultarNFSeServicoTomado, generica(tcServicoTomado)}};
  for (const auto& c : casos) {
    for (const bool assinar : {false, true}) {
      Ambiente a;
      ASSERT_NE(a.c.Provider(), nullptr);
      // Just the row's own switch is changed, on a provider that belongs to this round's
      // component. If a query looked at another family's switch, the round that expects a
      // signature would find none.
      a.c.Provider()->ConfigAssinar().*c.flag = assinar;
      // No published layout schema admits a signature in a query: a provider that signs
      // them sends without validating.
      if (assinar) a.c.Provider()->ConfigSchemas().Validar = false;
      c.consultar(a.c);
      const auto pedidos = a.municipio.Pedidos();
      const auto& ws = a.c.WebService();
      // The loop does not need to know which of the three responses the query filled; it goes
      // through all of them. The casts give the list a single element type. Other errors are let
      // through, as the municipality may answer that it found nothing, but X800 and X801 would
      // mean that the request was stopped on this side.
      for (const TNFSeWebserviceResponse* r : {static_cast<const TNFSeWebserviceResponse*>(&ws.ConsultaLoteRps),
                                               static_cast<const TNFSeWebserviceResponse*>(&ws.ConsultaNFSeporRps),
                                               static_cast<const TNFSeWebserviceResponse*>(&ws.ConsultaNFSe)})
        for (const auto& e : r->Erros)
          EXPECT_TRUE(e.Codigo != "X801" && e.Codigo != "X800") << c.operacao << ": " << e.Codigo << " " << e.Descricao;
      ASSERT_EQ(pedidos.size(), 1u) << c.operacao;
      EXPECT_EQ(pedidos[0].operacao, c.operacao);
      // The same flag is expected for both facts, so an unsigned request must neither count as
      // signed nor as verified.
      EXPECT_EQ(pedidos[0].assinado, assinar) << c.operacao << "\n" << pedidos[0].dados;
      EXPECT_EQ(pedidos[0].assinaturaConfere, assinar) << c.operacao << "\n" << pedidos[0].dados;
      if (!assinar) {
        EXPECT_EQ(pedidos[0].erroSchema, "") << c.operacao;
      }
    }
  }
}

// Both queries send the same period, taker and page, and differ in who is asking: the issuer is
// named in Prestador for services rendered and in Consulente for services taken.
TEST(ABRASFv2, ConsultaDeServicosPrestadosETomados) {
  struct Caso {
    TtpConsulta tipo;
    const char* operacao;
    const char* consulente;
  } casos[] = {{tcServicoPrestado, "ConsultarNfseServicoPrestado", "<Prestador>"},
               {tcServicoTomado, "ConsultarNfseServicoTomado", "<Consulente>"}};
  for (const auto& c : casos) {
    Ambiente a;
    // An RPS is in the list before the query so that the count of two afterwards proves it was
    // removed. Without it the check could not tell replacing from adding.
    a.NovoRps("99");
    TInfConsultaNFSe i;
    i.tpConsulta = c.tipo;
    i.DataInicial = {{2024, 3, 1}, {}};
    i.DataFinal = {{2024, 3, 31}, {}};
    i.CNPJTomador = "12345678909";
    i.CNPJPrestador = "11222333000181";
    i.Pagina = 2;
    a.c.ConsultarNFSeGenerico(i);
    const auto& r = a.c.WebService().ConsultaNFSe;
    ASSERT_EQ(r.Erros.Count(), 0u) << c.operacao << ": " << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
    const auto pedidos = a.municipio.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].operacao, c.operacao);
    EXPECT_EQ(pedidos[0].erroSchema, "") << pedidos[0].dados;
    EXPECT_NE(pedidos[0].dados.find(c.consulente), std::string::npos);
    EXPECT_NE(pedidos[0].dados.find("<PeriodoEmissao><DataInicial>2024-03-01</DataInicial><DataFinal>2024-03-31"
                                    "</DataFinal></PeriodoEmissao>"),
              std::string::npos);
    // The kind of document follows the number: the eleven digits of the taker are written in Cpf,
    // while the fourteen of the provider go in Cnpj in the next check.
    EXPECT_NE(pedidos[0].dados.find("<Tomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj></Tomador>"), std::string::npos);
    // The provider as a criterion, after the period, only when the issuer took the services.
    EXPECT_EQ(pedidos[0].dados.find("</PeriodoEmissao><Prestador><CpfCnpj><Cnpj>11222333000181") != std::string::npos,
              c.tipo == tcServicoTomado);
    EXPECT_NE(pedidos[0].dados.find("<Pagina>2</Pagina>"), std::string::npos);
    EXPECT_TRUE(r.Sucesso);
    ASSERT_EQ(a.c.NotasFiscais().Count(), 2u) << "only the notes of the answer";
    ASSERT_EQ(r.Resumos.Count(), 2u);
    // The summaries stand next to the notes and give the RPS each came from. The second one is
    // looked at, since a reader that repeated the first would still pass a check on the first.
    EXPECT_EQ(r.Resumos[1].NumeroRps, "8");
  }
  Ambiente a;
  TInfConsultaNFSe i;
  // A query by verification code is not one that this layout serves. It ends as X001 in the
  // response and sends nothing, where the unsupported services tested further down raise an
  // exception.
  i.tpConsulta = tcPorCodigoVerificacao;
  a.c.ConsultarNFSeGenerico(i);
  ASSERT_EQ(a.c.WebService().ConsultaNFSe.Erros.Count(), 1u);
  EXPECT_EQ(a.c.WebService().ConsultaNFSe.Erros[0].Codigo, "X001");
  EXPECT_TRUE(a.municipio.Pedidos().empty());
}

// One signed request carries both the cancellation of note 55 and the RPS 80 that takes its place.
// The answer gives back two notes, and the response names which is the old one and which the new.
TEST(ABRASFv2, SubstituicaoCancelaAAntigaEDevolveANova) {
  Ambiente a;
  a.NovoRps("80");
  a.c.SubstituirNFSe("55", "", "1", "Valor errado");
  const auto& r = a.c.WebService().SubstituiNFSe;
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Codigo << " " << r.Erros[0].Descricao;
  const auto pedidos = a.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].operacao, "SubstituirNfse");
  EXPECT_EQ(pedidos[0].erroSchema, "") << pedidos[0].dados;
  EXPECT_TRUE(pedidos[0].assinaturaConfere);
  // The substitution's Id is built from the RPS number alone, giving Sub_80 without the series,
  // and the cancellation request must be the first thing inside the element.
  EXPECT_NE(pedidos[0].dados.find("<SubstituicaoNfse Id=\"Sub_80\"><Pedido>"), std::string::npos) << pedidos[0].dados;
  EXPECT_TRUE(r.Sucesso);
  EXPECT_EQ(r.NumNotaSubstituida, "55");
  EXPECT_EQ(r.CodigoVerificacao, "AB12CD");
  ASSERT_EQ(a.c.NotasFiscais().Count(), 2u);  // the RPS's note with its NFS-e, and the replaced one
  // The notes are looked up by RPS and by number instead of by position, since the order in which
  // the answer's notes enter the list is not what is tested here.
  EXPECT_EQ(r.NumNotaSubstituidora, a.c.NotasFiscais().FindByRps("80")->NFSe.Numero);
  EXPECT_NE(a.c.NotasFiscais().FindByNFSe("55"), nullptr);

  Ambiente semNota;
  semNota.c.NotasFiscais().Clear();
  // With no RPS to put in the old note's place the call raises, unlike Emitir, which reports an
  // empty list as X002 in its response. Callers of the two have to handle the missing RPS in
  // different ways.
  EXPECT_THROW(semNota.c.SubstituirNFSe("55", "", "1"), fiscal::ERUDaDFeException);
  EXPECT_TRUE(semNota.municipio.Pedidos().empty());
}

TEST(ABRASFv2, CancelamentoAssinadoEConsultaDepois) {
  Ambiente a;
  // The follow-up query is off, so exactly one request must arrive and it has to be the
  // cancellation.
  a.c.Configuracoes().Geral().ConsultaAposCancelar = false;
  TInfCancelamento inf;
  inf.NumeroNFSe = "101";
  inf.CodCancelamento = "1";
  // The reason holds accents and a line break on purpose. Before it is sent the accents are
  // dropped and the pair of line break characters becomes one semicolon, giving Erro de
  // digitacao;no valor, and the response keeps the text in that form.
  inf.MotCancelamento = "Erro de digitação\r\nno valor";
  a.c.CancelarNFSe(inf);
  const auto& r = a.c.WebService().CancelaNFSe;
  ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Descricao;
  const auto pedidos = a.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].erroSchema, "");
  EXPECT_TRUE(pedidos[0].assinaturaConfere);
  EXPECT_EQ(r.RetCancelamento.NumeroNota, "101");
  EXPECT_EQ(r.InfCancelamento.MotCancelamento, "Erro de digitacao;no valor");
}

// The list is emptied only when an answer brings notes to put in it. RPS 404 is not found, so the
// user's own RPS 70 has to survive the query, and with it whatever was typed in but not yet
// issued.
TEST(ABRASFv2, ConsultaPorRpsSoEsvaziaQuandoHaNotas) {
  Ambiente a;
  a.NovoRps("70");
  a.c.ConsultarNFSePorRps("404", "A1", "1");
  const auto& r = a.c.WebService().ConsultaNFSeporRps;
  ASSERT_EQ(r.Erros.Count(), 2u);  // "not found", then no note
  EXPECT_EQ(r.Erros[0].Codigo, "E10");
  EXPECT_EQ(r.Erros[1].Codigo, "X203");
  EXPECT_EQ(a.c.NotasFiscais().Count(), 1u);
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.IdentificacaoRps.Numero, "70");
}

// A reading starts from an empty record unless it is the note of the same RPS.
TEST(ABRASFv2, LeituraNaoHerdaDeOutraNota) {
  Ambiente a;
  auto& n = a.NovoRps("80");
  n.Intermediario.RazaoSocial = "RESTO DE OUTRA NOTA";
  const std::string xml = a.c.NotasFiscais().Items(0).GerarXML();
  // The second record is new and has no RPS number, so it does not match RPS 80 and is cleared
  // before the reading. The empty name expected at the end shows two things: its old value is
  // gone, and the name set on the first note, without a taxpayer number, did not come through the
  // XML either.
  auto& outra = a.c.NotasFiscais().New();
  outra.NFSe.Intermediario.RazaoSocial = "NAO DEVE FICAR";
  outra.LerXML(xml);
  EXPECT_EQ(outra.NFSe.Intermediario.RazaoSocial, "");
  EXPECT_EQ(outra.NFSe.IdentificacaoRps.Numero, "80");
}

// Saved requests, answers and RPS files mask the credentials; a batch number pointing
// elsewhere becomes a plain file name in the save folder.
TEST(ABRASFv2, ArquivosSemSenhaENomesSeguros) {
  Ambiente a;
  // The password is set in the settings and then repeated inside the service description, so the
  // files that hold the description are known to have had it to mask.
  a.c.Configuracoes().Geral().Emitente.WSSenha = "segredo-da-loja";
  a.c.Configuracoes().WebServices().Salvar = true;
  auto& n = a.NovoRps("90");
  n.Servico.Discriminacao = "Servico segredo-da-loja";
  a.c.Emitir("../../fora", meUnitario, false);
  ASSERT_EQ(a.c.WebService().Emite.Erros.Count(), 0u);
  const auto docs = a.inst.dir.path() / "docs";
  EXPECT_TRUE(std::filesystem::exists(docs / "fora-ger-nfse.xml"));
  // The batch number climbs two levels from docs, which would be the parent of the installation
  // folder. That is the place looked at here, while the file itself must be in docs under the last
  // part of the name.
  EXPECT_FALSE(std::filesystem::exists(a.inst.dir.path().parent_path() / "fora-ger-nfse.xml"));
  int arquivos = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(a.inst.dir.path())) {
    if (!f.is_regular_file() || f.path().extension() != ".xml") continue;
    if (f.path().filename() == "101-nfse.xml") continue;  // the municipality's document, kept as it came
    std::ifstream in(f.path());
    const std::string texto((std::istreambuf_iterator<char>(in)), {});
    // Files without the description, in either of the two forms it may be stored in, say nothing
    // about the masking, so they are skipped and not counted.
    if (texto.find("Servico ") == std::string::npos && texto.find("Servico&") == std::string::npos) continue;
    ++arquivos;
    EXPECT_EQ(texto.find("segredo-da-loja"), std::string::npos) << f.path();
  }
  // The lower limit keeps the test from passing on an empty search, for example if nothing had
  // been saved at all.
  EXPECT_GE(arquivos, 3);  // request, envelope, RPS
}

// After an asynchronous lot the component waits on its own clock: the situation queries
// (none served here, so every query counts as situation 0) then the lot query.
TEST(ABRASFv2, EmissaoAssincronaEsperaEConsultaOLote) {
  // sitLote turns the situation queries on, intervalo is the pause for each attempt, aguardar the
  // pause before the first query, and esperas the waits that should have been recorded.
  struct Caso {
    bool sitLote;
    unsigned intervalo, aguardar;
    std::vector<unsigned> esperas;
  };
  // With three attempts the first row waits 1000 three times: an interval of 200 comes out as
  // 1000, and a first pause of 0 is not recorded at all. The second row waits 500 and then 3000
  // three times. Without situation queries the third row keeps just its first pause of 700.
  const Caso casos[] = {
      {true, 200, 0, {1000, 1000, 1000}},
      {true, 3000, 500, {500, 3000, 3000, 3000}},
      {false, 3000, 700, {700}},
  };
  for (const auto& caso : casos) {
    Ambiente a;
    auto& ws = a.c.Configuracoes().WebServices();
    ws.setTentativas(3);
    ws.setIntervaloTentativas(caso.intervalo);
    ws.AguardarConsultaRet = caso.aguardar;
    a.c.Provider()->ConfigGeral().ConsultaSitLote = caso.sitLote;
    a.NovoRps("95");
    a.c.Emitir("12", meLoteAssincrono, false);
    EXPECT_EQ(a.c.WebService().Emite.Protocolo, "PROT88");
    EXPECT_TRUE(a.c.WebService().Emite.Sucesso);
    EXPECT_EQ(a.esperas, caso.esperas);
    // The layout has no situation query: each one is refused, which the situation's
    // response tells, and the lot is queried all the same.
    const auto& sit = a.c.WebService().ConsultaSituacao;
    // Three attempts leave one error and not three, so the situation's response does not pile up
    // the refusals of earlier attempts.
    ASSERT_EQ(sit.Erros.Count(), caso.sitLote ? 1u : 0u);
    if (caso.sitLote) EXPECT_EQ(sit.Erros[0].Codigo, "X001");
    const auto& lote = a.c.WebService().ConsultaLoteRps;
    EXPECT_EQ(lote.Protocolo, "PROT88");
    EXPECT_EQ(lote.Situacao, "4");
    ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
    EXPECT_FALSE(a.c.NotasFiscais().Items(0).NFSe.Numero.empty());
    const auto pedidos = a.municipio.Pedidos();
    // Although three situation queries were tried, only the batch and its query reached the
    // municipality. Each refused attempt still cost its wait, but no connection.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].operacao, "RecepcionarLoteRps");
    EXPECT_EQ(pedidos[1].operacao, "ConsultarLoteRps");
    for (const auto& p : pedidos) EXPECT_EQ(p.erroSchema, "");
  }
}

// A municipal provider's writer that changes the layout's settings after the defaults.
class TNFSeW_Ajustado : public TNFSeW_ABRASFv2 {
 public:
  TNFSeW_Ajustado(TRUDaNFSeXProvider& p, std::function<void(TNFSeW_ABRASFv2&)> ajuste)
      : TNFSeW_ABRASFv2(p), ajuste_(std::move(ajuste)) {}
  // The defaults are set first and the adjustment runs over them; in the other order the base
  // would write its values back. A call made from the base constructor could not reach this
  // override, so the adjustment works through the calls made once the object is complete. The test
  // before the call is needed because calling an empty std::function throws.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    if (ajuste_) ajuste_(*this);
  }

 private:
  std::function<void(TNFSeW_ABRASFv2&)> ajuste_;
};

// Each occurrence setting decides whether its element is written: the element shows
// with the setting changed and not with the defaults (or the other way round).
TEST(ABRASFv2, OcorrenciasDecidemOsElementos) {
  // preencher runs for both the adjusted writer and the default one, so the two texts differ
  // through the setting alone. trecho often includes a neighbouring tag, which checks the place of
  // the element and not just its presence.
  struct Caso {
    const char* nome;
    std::function<void(TNFSeW_ABRASFv2&)> ajuste;
    std::function<void(TNFSe&)> preencher;
    std::string trecho;
    bool comAjuste;  // whether the adjusted writer has it (the default writer has the opposite)
  };
  const auto nada = [](TNFSe&) {};
  // The rows show how the occurrence numbers act. With -1 an element the layout normally writes
  // disappears. With 1 it is written even when there is nothing to say, as 0.00 for an amount or
  // as an empty tag for a text. With 0 the rows that expect an element fill its field first.
  const Caso casos[] = {
      {"Id", [](auto& w) { w.NrOcorrID = 1; }, nada, "<Id>Dec_15A1</Id><Rps>", true},
      {"sem Rps", [](auto& w) { w.GerarTagRps = false; }, nada, "<Rps><IdentificacaoRps>", false},
      {"serie", [](auto& w) { w.NrOcorrSerieRPS = -1; }, nada, "<Serie>A1</Serie>", false},
      {"tipo", [](auto& w) { w.NrOcorrTipoRPS = -1; }, nada, "<Tipo>1</Tipo>", false},
      {"competencia", [](auto& w) { w.NrOcorrCompetencia = -1; }, nada, "<Competencia>", false},
      {"so valores", [](auto& w) { w.GerarTagServicos = false; }, nada, "</Valores></Servico>", true},
      {"iss retido", [](auto& w) { w.NrOcorrIssRetido = -1; }, nada, "<IssRetido>", false},
      {"deducoes", [](auto& w) { w.NrOcorrValorDeducoes = 1; }, nada, "<ValorDeducoes>0.00</ValorDeducoes>", true},
      {"valor do iss", [](auto& w) { w.NrOcorrValorIss = 1; }, nada, "<ValorIss>0.00</ValorIss>", true},
      {"cofins", [](auto& w) { w.NrOcorrValorCofins = 1; }, nada, "<ValorCofins>0.00</ValorCofins>", true},
      {"inss", [](auto& w) { w.NrOcorrValorInss = 1; }, nada, "<ValorInss>0.00</ValorInss>", true},
      {"ir", [](auto& w) { w.NrOcorrValorIr = 1; }, nada, "<ValorIr>0.00</ValorIr>", true},
      {"csll", [](auto& w) { w.NrOcorrValorCsll = 1; }, nada, "<ValorCsll>0.00</ValorCsll>", true},
      {"pis", [](auto& w) { w.NrOcorrValorPis = -1; }, nada, "<ValorPis>6.50</ValorPis>", false},
      {"outras retencoes", [](auto& w) { w.NrOcorrOutrasRet = 1; }, nada, "<OutrasRetencoes>0.00</OutrasRetencoes>", true},
      {"aliquota", [](auto& w) { w.NrOcorrAliquota = -1; }, nada, "<Aliquota>", false},
      {"descontos", [](auto& w) { w.NrOcorrDescIncond = w.NrOcorrDescCond = 1; }, nada,
       "<DescontoIncondicionado>0.00</DescontoIncondicionado><DescontoCondicionado>0.00</DescontoCondicionado>", true},
      {"aliquota e retencao do pis", [](auto& w) { w.NrOcorrAliquotaPis = w.NrOcorrRetidoPis = 0; },
       [](TNFSe& n) { n.Servico.Valores.AliquotaPis = D("0.65"); },
       "<AliquotaPis>0.65</AliquotaPis><RetidoPis>1</RetidoPis><ValorPis>", true},
      {"cpp", [](auto& w) { w.NrOcorrAliquotaCpp = w.NrOcorrValorCpp = 0; },
       [](TNFSe& n) {
         n.Servico.Valores.AliquotaCpp = D("2");
         n.Servico.Valores.ValorCpp = D("20");
       },
       "<AliquotaCpp>2.00</AliquotaCpp><ValorCpp>20.00</ValorCpp>", true},
      {"base do CRS e IRRF de indenizacao", [](auto& w) { w.NrOcorrBaseCalcCRS = w.NrOcorrIrrfInd = 0; },
       [](TNFSe& n) {
         // The fragment runs from the opening of Valores to ValorServicos, so it fixes both
         // elements at the very start of the group, ahead of the amount of the services.
         n.Servico.Valores.BaseCalculo = D("900");
         n.Servico.Valores.IrrfIndenizacao = D("3");
       },
       "<Valores><BaseCalculoCRS>900.00</BaseCalculoCRS><IrrfIndenizacao>3.00</IrrfIndenizacao><ValorServicos>", true},
      {"total de tributos, taxa de turismo, diarias",
       [](auto& w) { w.NrOcorrValTotTrib = w.NrOcorrValorTTS = w.NrOcorrQuantDiarias = 0; },
       [](TNFSe& n) {
         n.Servico.Valores.ValorTotalTributos = D("120");
         n.Servico.Valores.ValorTaxaTurismo = D("4");
         n.Servico.Valores.QtdeDiaria = D("2");
       },
       "<ValTotTributos>120.00</ValTotTributos><ValorTTS>4.00</ValorTTS><QuantDiarias>2.00</QuantDiarias>", true},
      {"responsavel pela retencao", [](auto& w) { w.NrOcorrRespRetencao = -1; },
       [](TNFSe& n) { n.Servico.Valores.IssRetido = stRetencao; }, "<ResponsavelRetencao>", false},
      {"cnae", [](auto& w) { w.NrOcorrCodigoCNAE = -1; }, [](TNFSe& n) { n.Servico.CodigoCnae = "4520-0/01"; },
       "<CodigoCnae>4520001</CodigoCnae>", false},
      {"codigo de tributacao no segundo lugar", [](auto& w) { w.NrOcorrCodTribMun_1 = -1; w.NrOcorrCodTribMun_2 = 0; },
       [](TNFSe& n) { n.Servico.CodigoTributacaoMunicipio = "452000101"; },
       "</CodigoMunicipio><CodigoTributacaoMunicipio>452000101</CodigoTributacaoMunicipio>", true},
      {"nbs", [](auto& w) { w.NrOcorrCodigoNBS = 0; }, [](TNFSe& n) { n.Servico.CodigoNBS = "1.2345.67.89"; },
       "<CodigoNbs>123456789</CodigoNbs>", true},
      {"discriminacao no segundo lugar", [](auto& w) { w.NrOcorrDiscriminacao_1 = -1; w.NrOcorrDiscriminacao_2 = 1; },
       nada, "</CodigoMunicipio><Discriminacao>Troca de oleo e filtro</Discriminacao>", true},
      {"municipio no segundo lugar",
       [](auto& w) {
         // The element has two possible places. The first is switched off and the second on, or it
         // would be written in both. The NBS code is turned on and filled in because it stands
         // just before the second place and shows that the municipality really moved.
         w.NrOcorrCodigoMunic_1 = -1;
         w.NrOcorrCodigoMunic_2 = 1;
         w.NrOcorrCodigoNBS = 0;
       },
       [](TNFSe& n) { n.Servico.CodigoNBS = "123456789"; },
       "</CodigoNbs><CodigoMunicipio>1505304</CodigoMunicipio>", true},
      {"pais do servico", [](auto& w) { w.NrOcorrCodigoPaisServico = 1; }, nada, "<CodigoPais>0000</CodigoPais>", true},
      {"exigibilidade", [](auto& w) { w.NrOcorrExigibilidadeISS = -1; }, nada, "<ExigibilidadeISS>", false},
      {"municipio de incidencia", [](auto& w) { w.NrOcorrMunIncid = -1; },
       [](TNFSe& n) { n.Servico.MunicipioIncidencia = 1505304; }, "<MunicipioIncidencia>1505304</MunicipioIncidencia>",
       false},
      {"processo", [](auto& w) { w.NrOcorrNumProcesso = -1; }, [](TNFSe& n) { n.Servico.NumeroProcesso = "77/2024"; },
       "<NumeroProcesso>77/2024</NumeroProcesso>", false},
      {"razao social do prestador", [](auto& w) { w.NrOcorrRazaoSocialPrest = 0; },
       [](TNFSe& n) { n.Prestador.RazaoSocial = "OFICINA DO ZE"; }, "</CpfCnpj><RazaoSocial>OFICINA DO ZE</RazaoSocial>",
       true},
      {"credenciais", [](auto& w) { w.NrOcorrToken = w.NrOcorrSenha = w.NrOcorrFraseSecreta = 1; }, nada,
       "<Token/><Senha/><FraseSecreta/></Prestador>", true},
      {"inscricao municipal do tomador", [](auto& w) { w.NrOcorrInscMunTomador = 1; }, nada,
       "</CpfCnpj><InscricaoMunicipal/></IdentificacaoTomador>", true},
      {"inscricao estadual do tomador, primeiro lugar", [](auto& w) { w.NrOcorrInscEstTomador_1 = 0; },
       [](TNFSe& n) { n.Tomador.IdentificacaoTomador.InscricaoEstadual = "151234567"; },
       "<InscricaoEstadual>151234567</InscricaoEstadual></IdentificacaoTomador>", true},
      {"inscricao estadual do tomador, depois do contato", [](auto& w) { w.NrOcorrInscEstTomador_2 = 1; }, nada,
       "</Endereco><InscricaoEstadual/>", true},
      {"endereco", [](auto& w) { w.NrOcorrEndereco = -1; }, nada, "<Endereco>Rua B</Endereco>", false},
      {"tipo de logradouro e logradouro", [](auto& w) { w.NrOcorrTipoLogradouro = w.NrOcorrLogradouro = 0; },
       [](TNFSe& n) { n.Tomador.Endereco.TipoLogradouro = "Rua"; },
       "<TipoLogradouro>Rua</TipoLogradouro><Logradouro>Rua B</Logradouro>", true},
      {"complemento", [](auto& w) { w.NrOcorrComplTomador = -1; }, [](TNFSe& n) { n.Tomador.Endereco.Complemento = "Sala 2"; },
       "<Complemento>Sala 2</Complemento>", false},
      {"uf", [](auto& w) { w.NrOcorrUFTomador = -1; }, nada, "<Uf>PA</Uf>", false},
      {"pais do tomador", [](auto& w) { w.NrOcorrCodigoPaisTomador = 1; },
       [](TNFSe& n) { n.Tomador.Endereco.CodigoPais = 1058; }, "<Uf>PA</Uf><CodigoPais>1058</CodigoPais>", true},
      {"cep", [](auto& w) { w.NrOcorrCepTomador = -1; }, nada, "<Cep>68270000</Cep>", false},
      {"telefone, ddd e tipo", [](auto& w) { w.NrOcorrDDD = w.NrOcorrTipoTelefone = 0; },
       [](TNFSe& n) {
         // The phone is given with a hyphen and written as digits only, 35441234. The CNAE and NBS
         // rows above lose their punctuation in the same way.
         n.Tomador.Contato.Telefone = "3544-1234";
         n.Tomador.Contato.DDD = "93";
         n.Tomador.Contato.TipoTelefone = "CO";
       },
       "<Telefone>35441234</Telefone><Ddd>93</Ddd><TipoTelefone>CO</TipoTelefone>", true},
      {"telefone", [](auto& w) { w.NrOcorrFoneTomador = -1; }, [](TNFSe& n) { n.Tomador.Contato.Telefone = "3544-1234"; },
       "<Telefone>", false},
      {"email", [](auto& w) { w.NrOcorrEmailTomador = -1; }, [](TNFSe& n) { n.Tomador.Contato.Email = "j@x.com.br"; },
       "<Email>j@x.com.br</Email>", false},
      {"atualiza e exterior", [](auto& w) { w.NrOcorrAtualizaTomador = w.NrOcorrTomadorExterior = 1; }, nada,
       "<AtualizaTomador>1</AtualizaTomador><TomadorExterior>1</TomadorExterior></TomadorServico>", true},
      {"intermediario", [](auto& w) { w.NrOcorrInscEstInter = -1; w.NrOcorrRazaoSocialInterm = -1; },
       [](TNFSe& n) {
         n.Intermediario.Identificacao.CpfCnpj = "11222333000181";
         n.Intermediario.Identificacao.InscricaoMunicipal = "4455";
         n.Intermediario.RazaoSocial = "AGENCIA LTDA";
       },
       "<InscricaoMunicipal>4455</InscricaoMunicipal></IdentificacaoIntermediario><RazaoSocial>AGENCIA LTDA</RazaoSocial>",
       false},
      {"regime especial", [](auto& w) { w.NrOcorrRegimeEspecialTributacao = -1; },
       [](TNFSe& n) { n.RegimeEspecialTributacao = retMicroempresaMunicipal; },
       "<RegimeEspecialTributacao>1</RegimeEspecialTributacao>", false},
      {"natureza", [](auto& w) { w.NrOcorrNaturezaOperacao = 1; }, nada, "<NaturezaOperacao>", true},
      {"optante", [](auto& w) { w.NrOcorrOptanteSimplesNacional = -1; }, nada, "<OptanteSimplesNacional>", false},
      {"incentivo", [](auto& w) { w.NrOcorrIncentCultural = -1; }, nada, "<IncentivoFiscal>", false},
      {"carga tributaria",
       [](auto& w) {
         // The two state-level settings are at 0 as well, but their fields are not filled in. The
         // fragment goes from the municipal amount straight to the closing tag, which shows that 0
         // leaves out an element with no value. These figures are also written as short as they
         // are, 12.5 and 125, without the two fixed decimals of the service amounts.
         w.NrOcorrPercCargaTrib = w.NrOcorrValorCargaTrib = w.NrOcorrPercCargaTribMun = w.NrOcorrValorCargaTribMun =
             w.NrOcorrPercCargaTribEst = w.NrOcorrValorCargaTribEst = 0;
       },
       [](TNFSe& n) {
         n.PercentualCargaTributaria = D("12.5");
         n.ValorCargaTributaria = D("125");
         n.PercentualCargaTributariaMunicipal = D("5");
         n.ValorCargaTributariaMunicipal = D("50");
       },
       "<PercentualCargaTributaria>12.5</PercentualCargaTributaria><ValorCargaTributaria>125</ValorCargaTributaria>"
       "<PercentualCargaTributariaMunicipal>5</PercentualCargaTributariaMunicipal><ValorCargaTributariaMunicipal>50"
       "</ValorCargaTributariaMunicipal></InfDeclaracaoPrestacaoServico>",
       true},
      {"outras informacoes", [](auto& w) { w.NrOcorrOutrasInformacoes = 0; },
       [](TNFSe& n) { n.OutrasInformacoes = "Retirar na loja"; }, "<OutrasInformacoes>Retirar na loja</OutrasInformacoes>",
       true},
      {"informacoes complementares", [](auto& w) { w.NrOcorrInformacoesComplemetares = -1; },
       [](TNFSe& n) { n.InformacoesComplementares = "Garantia"; }, "<InformacoesComplementares>", false},
      {"campos de municipios proprios",
       [](auto& w) {
         // These elements are off in the layout's defaults, and the fragment lists them in one
         // unbroken run, so their order is checked too. IdCidade and Producao are not filled in by
         // the row; the writer finds their values without it.
         w.NrOcorrTipoNota = w.NrOcorrSiglaUF = w.NrOcorrEspDoc = w.NrOcorrSerieTal = w.NrOcorrFormaPag =
             w.NrOcorrNumParcelas = w.NrOcorrProducao = 0;
         w.NrOcorrIdCidade = 1;
       },
       [](TNFSe& n) {
         n.TipoNota = 2;
         n.SiglaUF = "PA";
         n.EspecieDocumento = 3;
         n.SerieTalonario = 1;
         n.FormaPagamento = 4;
         n.NumeroParcelas = 6;
       },
       "<TipoNota>2</TipoNota><SiglaUF>PA</SiglaUF><IdCidade>1505304</IdCidade><EspecieDocumento>3</EspecieDocumento>"
       "<SerieTalonario>1</SerieTalonario><FormaPagamento>4</FormaPagamento><NumeroParcelas>6</NumeroParcelas>"
       "<Producao>1</Producao>",
       true},
      {"data de pagamento", [](auto& w) { w.NrOcorrDataPagamento = 0; },
       [](TNFSe& n) { n.DataPagamento = {{2024, 3, 10}, {}}; }, "<DataPagamento>2024-03-10</DataPagamento>", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Ambiente a;
    // Each call starts from a new, freshly filled record, so that nothing the first writer leaves
    // in the record can reach the second. The adjustment is taken by value because it is moved
    // into the writer.
    auto gerar = [&](std::function<void(TNFSeW_ABRASFv2&)> ajuste) {
      TNFSe n;
      nfse_teste::PreencherRps(n, "15");
      c.preencher(n);
      TNFSeW_Ajustado w(*a.c.Provider(), std::move(ajuste));
      // The writer works on the record through a pointer and writes to it as well, so the record
      // has to live until GerarXml has returned. Both are locals here, and the text is returned as
      // a string of its own.
      w.NFSe = &n;
      w.VersaoNFSe = ve204;
      EXPECT_TRUE(w.GerarXml());
      return w.Gerador.ArquivoFormatoXML;
    };
    const std::string ajustado = gerar(c.ajuste), padrao = gerar(nullptr);
    EXPECT_EQ(ajustado.find(c.trecho) != std::string::npos, c.comAjuste) << ajustado;
    // The default writer must give the opposite result. This catches a fragment that is misspelt
    // or present in either case, which the first check alone could let through.
    EXPECT_EQ(padrao.find(c.trecho) != std::string::npos, !c.comAjuste) << padrao;
  }
}

// A municipal writer that changes one step overrides that step only: the declaration's
// Id, the RPS type and the status, each in its place and the rest as the layout writes it.
class TNFSeW_Passos : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // With all three flags off the class behaves as the layout's writer, so one class gives both the
  // standard text and the changed one.
  bool id = false, tipo = false, status = false;

 protected:
  void DefinirIDDeclaracao() override {
    if (!id) return TNFSeW_ABRASFv2::DefinirIDDeclaracao();
    // The step does not write anything itself. It leaves the Id in the record, and the attribute
    // of the declaration is then written from there: RPS 15 gives D15 where the layout gives
    // Dec_15A1.
    NFSe->InfID.ID = "D" + NFSe->IdentificacaoRps.Numero;
  }
  void GerarTipoRps() override {
    if (!tipo) return TNFSeW_ABRASFv2::GerarTipoRps();
    // The type goes out as the letter R, under the same element name and in the same place as the
    // layout's number. It is written as text, since a letter could not pass as a number. The
    // status step below does the same with N.
    Gerador.wCampo(fiscal::tcStr, "#3", "Tipo", 1, 1, 1, "R");
  }
  void GerarStatus() override {
    if (!status) return TNFSeW_ABRASFv2::GerarStatus();
    Gerador.wCampo(fiscal::tcStr, "#5", "Status", 1, 1, 1, "N");
  }
};

// A municipal reader whose service writes its dates as DD/MM/YYYY overrides the date steps
// alone; the rest of the note is read as the layout reads it.
class TNFSeR_DatasBrasileiras : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  // Cuts the date by position: 05/03/2024 gives the year from characters 6 to 9, the month from 3
  // and 4 and the day from 0 and 1, that is 5 March 2024. A text of another length, an empty one
  // included, gives a null date instead of an error.
  static rtl::DateTime Data(const _xmlNode* no, const char* nome) {
    const std::string t = xml::Texto(no, nome);
    if (t.size() != 10) return {};
    return {{std::stoi(t.substr(6, 4)), std::stoi(t.substr(3, 2)), std::stoi(t.substr(0, 2))}, {}};
  }
  rtl::DateTime LerDataHoraCancelamento(const _xmlNode* no) override { return Data(no, "DataHora"); }
  // The note and its RPS use the same element name for their dates. What keeps them apart is the
  // node the base reader passes to each step, which is why there are two steps with the same body.
  rtl::DateTime LerDataEmissao(const _xmlNode* no) override { return Data(no, "DataEmissao"); }
  rtl::DateTime LerDataEmissaoRps(const _xmlNode* no) override { return Data(no, "DataEmissao"); }
  rtl::DateTime LerCompetencia(const _xmlNode* no) override { return Data(no, "Competencia"); }
};

TEST(ABRASFv2, PassosDeDatasDoLeitorSobrescritos) {
  Ambiente a;
  // The four dates are all different, the 5th, 4th, 1st and 6th of March, so a step that read from
  // the wrong node would show up in the comparison.
  const std::string nota =
      "<CompNfse><Nfse><InfNfse><Numero>9</Numero><DataEmissao>05/03/2024</DataEmissao><DeclaracaoPrestacaoServico>"
      "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>3</Numero><Serie>A1</Serie><Tipo>1</Tipo>"
      "</IdentificacaoRps><DataEmissao>04/03/2024</DataEmissao><Status>1</Status></Rps><Competencia>01/03/2024"
      "</Competencia></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse>"
      "<NfseCancelamento><Confirmacao><DataHora>06/03/2024</DataHora></Confirmacao></NfseCancelamento></CompNfse>";
  TNFSe n;
  TNFSeR_DatasBrasileiras r(*a.c.Provider());
  r.NFSe = &n;
  r.Arquivo = nota;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(n.Numero, "9");
  EXPECT_EQ(n.IdentificacaoRps.Numero, "3");
  EXPECT_EQ(n.DataEmissao.date, (rtl::Date{2024, 3, 5}));
  EXPECT_EQ(n.DataEmissaoRps.date, (rtl::Date{2024, 3, 4}));
  EXPECT_EQ(n.Competencia.date, (rtl::Date{2024, 3, 1}));
  EXPECT_EQ(n.NfseCancelamento.DataHora.date, (rtl::Date{2024, 3, 6}));
  // The status is not given by a date step: the cancellation group in the answer makes the note a
  // cancelled one.
  EXPECT_EQ(n.SituacaoNfse, snCancelado);
  // The layout's own reader takes none of these forms as a date.
  TNFSe padrao;
  // The same text goes through the layout's own reader to show that the overrides made the
  // difference. A date it cannot read leaves the field null and the reading still succeeds, unlike
  // an amount that is no number, which is refused.
  TNFSeR_ABRASFv2 base(*a.c.Provider());
  base.NFSe = &padrao;
  base.Arquivo = nota;
  ASSERT_TRUE(base.LerXml());
  EXPECT_TRUE(padrao.Competencia.isNull());
  EXPECT_TRUE(padrao.NfseCancelamento.DataHora.isNull());
}

// The substitution message is a step of its own: a provider whose service words it
// otherwise overrides that message alone and gets the signed RPS and the message's pieces.
class TSubstituicaoPropria : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  using TRUDaNFSeProviderABRASFv2::PrepararSubstituiNFSe;
  bool proprio = false;
  TNFSeParamsResponse recebido;

 protected:
  // The test ends at the finished message. If the preparation ever tried to open a connection,
  // this exception would make it plain.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo) override {
    throw fiscal::ERUDaDFeException("sem transporte");
  }
  void GerarMsgDadosSubstituiNFSe(TNFSeSubstituiNFSeResponse& r, const TNFSeParamsResponse& p) override {
    // The pieces are kept before the choice between the two messages, so they can be checked in
    // both rounds and must be the same in each.
    recebido = p;
    if (!proprio) return TRUDaNFSeProviderABRASFv2::GerarMsgDadosSubstituiNFSe(r, p);
    // The namespace piece brings its own leading blank, so it is joined directly to the tag name.
    // An extra blank here would break the exact text the test compares.
    r.ArquivoEnvio = "<Substituir" + p.NameSpace + "><Antiga>" + r.PedCanc + "</Antiga><Nova>" + p.Xml + "</Nova></Substituir>";
  }
};

TEST(ABRASFv2, MensagemDaSubstituicaoSobrescrita) {
  const std::string pedido = "<Pedido><InfPedidoCancelamento><CodigoCancelamento>1</CodigoCancelamento>"
                             "</InfPedidoCancelamento></Pedido>";
  for (const bool proprio : {false, true}) {
    Ambiente a;
    a.NovoRps("80");
    // This provider is built by hand and not chosen by the component through the municipality's
    // code, so its configuration, namespace and prefix have to be set here. Configuracao goes
    // first because it puts the defaults in place, and the two values that follow are the ones the
    // test relies on.
    TSubstituicaoPropria p(&a.c);
    p.Configuracao();
    p.SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    // The prefix is given without a colon, and the message step receives it as ns3: with one,
    // ready to be put in front of a tag name. The namespace piece declares the same prefix.
    p.ConfigMsgDados().Prefixo = "ns3";
    p.proprio = proprio;
    TNFSeSubstituiNFSeResponse r;
    r.PedCanc = pedido;
    p.PrepararSubstituiNFSe(r);
    ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Descricao;
    EXPECT_EQ(p.recebido.TagEnvio, "SubstituirNfseEnvio");
    EXPECT_EQ(p.recebido.Prefixo, "ns3:");
    EXPECT_EQ(p.recebido.NameSpace, " xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\"");
    EXPECT_EQ(p.recebido.IdAttr, " Id=\"Sub_80\"");
    EXPECT_NE(p.recebido.Xml.find("<Numero>80</Numero>"), std::string::npos) << p.recebido.Xml;
    const std::string esperado =
        proprio ? "<Substituir xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\"><Antiga>" + pedido + "</Antiga><Nova>"
                : "<ns3:SubstituirNfseEnvio xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\"><ns3:SubstituicaoNfse"
                  " Id=\"Sub_80\">" + pedido;
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins. The signed RPS that follows is left to the parse in the next check, which
    // also fails on a tag that is not closed.
    EXPECT_EQ(r.ArquivoEnvio.rfind(esperado, 0), 0u) << r.ArquivoEnvio;
    EXPECT_NO_THROW(fiscal::TDocumentoXml{r.ArquivoEnvio}) << r.ArquivoEnvio;
  }
}

TEST(ABRASFv2, PassosDoEscritorSobrescritos) {
  struct Caso {
    const char* nome;
    // A pointer to the flag of the step under test, so that the loop turns on one override at a
    // time and the other two stay with the layout.
    bool TNFSeW_Passos::*passo;
    const char *padrao, *sobrescrito;
  } casos[] = {
      {"id da declaracao", &TNFSeW_Passos::id, "<InfDeclaracaoPrestacaoServico Id=\"Dec_15A1\">",
       "<InfDeclaracaoPrestacaoServico Id=\"D15\">"},
      {"tipo", &TNFSeW_Passos::tipo, "<Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>",
       "<Serie>A1</Serie><Tipo>R</Tipo></IdentificacaoRps>"},
      {"status", &TNFSeW_Passos::status, "</DataEmissao><Status>1</Status></Rps>", "</DataEmissao><Status>N</Status></Rps>"}};
  Ambiente a;
  for (const auto& c : casos) {
    // Indexed by the loop's bool: 0 holds the layout's text and 1 the one with the step
    // overridden.
    std::string xml[2];
    for (const bool sobrescrever : {false, true}) {
      TNFSe n;
      nfse_teste::PreencherRps(n, "15");
      TNFSeW_Passos w(*a.c.Provider());
      w.*c.passo = sobrescrever;
      w.NFSe = &n;
      w.VersaoNFSe = ve204;
      ASSERT_TRUE(w.GerarXml());
      xml[sobrescrever] = w.Gerador.ArquivoFormatoXML;
    }
    EXPECT_NE(xml[0].find(c.padrao), std::string::npos) << c.nome << "\n" << xml[0];
    EXPECT_NE(xml[1].find(c.sobrescrito), std::string::npos) << c.nome << "\n" << xml[1];
    // The replaced text must be gone as well as the new one present. If the override had added its
    // element next to the layout's, the check before this would still pass.
    EXPECT_EQ(xml[1].find(c.padrao), std::string::npos) << c.nome;
  }
}

// The groups of the parties besides the taker: the intermediary and the construction
// work, valid in the schema.
TEST(ABRASFv2, IntermediarioEObraNoSchema) {
  Ambiente a;
  auto& n = a.NovoRps("15");
  n.Intermediario.Identificacao.CpfCnpj = "11222333000181";
  n.Intermediario.RazaoSocial = "AGENCIA LTDA";
  n.Intermediario.CodigoMunicipio = "1501402";
  n.ConstrucaoCivil.CodigoObra = "OB-77";
  n.ConstrucaoCivil.Art = "ART-991";
  const std::string xml = a.c.NotasFiscais().Items(0).GerarXML();
  std::string erros;
  EXPECT_TRUE(a.municipio.schema.Validar(
      "<GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" + xml + "</GerarNfseEnvio>", erros))
      << erros << "\n" << xml;
  EXPECT_NE(xml.find("<Intermediario><IdentificacaoIntermediario><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                     "</IdentificacaoIntermediario><RazaoSocial>AGENCIA LTDA</RazaoSocial><CodigoMunicipio>1501402</CodigoMunicipio>"
                     "</Intermediario>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<ConstrucaoCivil><CodigoObra>OB-77</CodigoObra><Art>ART-991</Art></ConstrucaoCivil>"),
            std::string::npos);
  // The RPS date is taken from the emission date when the note has none.
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.DataEmissaoRps.date, (rtl::Date{2024, 3, 5}));
}

// The services this layout lacks are refused by raising, with the component idle and
// nothing sent; the NFS-e queries of other kinds stay an X001 of their response.
TEST(ABRASFv2, ServicosQueOLeiauteNaoTemSaoRecusados) {
  struct Caso {
    const char* nome;
    std::function<void(TRUDaNFSeX&)> chamar;
  };
  // ConsultarSituacao raises when it is called directly, as here. After an asynchronous batch the
  // component makes the same query by itself, and there the refusal is an X001 in the response and
  // the issue goes on.
  const Caso casos[] = {
      {"situacao", [](TRUDaNFSeX& c) { c.ConsultarSituacao("PROT88", "12"); }},
      {"link", [](TRUDaNFSeX& c) {
         TInfConsultaLinkNFSe i;
         i.NumeroNFSe = "101";
         c.ConsultarLinkNFSe(i);
       }},
      {"token", [](TRUDaNFSeX& c) { c.GerarToken(); }},
      {"evento", [](TRUDaNFSeX& c) { c.EnviarEvento(TInfEvento{}); }},
      {"consulta de evento", [](TRUDaNFSeX& c) { c.ConsultarEvento("1"); }},
      {"DF-e", [](TRUDaNFSeX& c) { c.ConsultarDFe(1); }},
      {"parametros", [](TRUDaNFSeX& c) { c.ConsultarParametros(pmAliquota, "01.07", {{2024, 3, 1}, {}}, ""); }},
      {"sequencia", [](TRUDaNFSeX& c) { c.ConsultarSeqRps(); }},
  };
  for (const auto& caso : casos) {
    Ambiente a;
    std::vector<TStatusRUDaNFSe> estados;
    // The states are collected because the final one is not enough: a list that is not empty
    // proves that the status did change, and its last entry that the component announced its
    // return to idle although the call ended in an exception.
    a.c.OnStatusChange = [&](TRUDaNFSeX& c) { estados.push_back(c.Status()); };
    try {
      caso.chamar(a.c);
      ADD_FAILURE() << caso.nome << " accepted";
    } catch (const fiscal::ERUDaDFeException& e) {
      EXPECT_EQ(std::string(e.what()), "Serviço não implementado para este provedor.") << caso.nome;
    }
    EXPECT_EQ(a.c.Status(), stNFSeIdle) << caso.nome;
    ASSERT_FALSE(estados.empty()) << caso.nome;
    EXPECT_EQ(estados.back(), stNFSeIdle) << caso.nome;
    EXPECT_TRUE(a.municipio.Pedidos().empty()) << caso.nome;
  }
}

// The notes of a synchronous batch come in the answer itself, so there must be no wait and no
// second request. This is the counterpart of the asynchronous test, where both are expected.
TEST(ABRASFv2, EmissaoSincronaNaoConsultaDepois) {
  Ambiente a;
  a.NovoRps("96");
  a.c.Emitir("13", meLoteSincrono, false);
  EXPECT_TRUE(a.esperas.empty());
  EXPECT_EQ(a.municipio.Pedidos().size(), 1u);
}

// Four components on four threads at once: every note lands in its own component.
TEST(ABRASFv2, QuatroComponentesEmParalelo) {
  MunicipioV2 municipio;
  Instalacao inst{municipio.Url()};
  constexpr int kComponentes = 4, kNotas = 3;
  // The components are held by pointer, so that each keeps its address while the vector grows.
  std::vector<std::unique_ptr<TRUDaNFSeX>> comps;
  for (int i = 0; i < kComponentes; ++i) {
    comps.push_back(std::make_unique<TRUDaNFSeX>());
    nfse_teste::Preparar(*comps.back(), inst.dir.path() / std::to_string(i));
    comps.back()->Configuracoes().Geral().setCodigoMunicipio(1505304);
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kComponentes; ++i)
    threads.emplace_back([&, i] {
      auto& c = *comps[i];
      for (int k = 0; k < kNotas; ++k) {
        c.NotasFiscais().Clear();
        // The numbers cannot meet: the first component uses 1000 to 1002 and the last 4000 to
        // 4002. A note that landed in another component would be recognised by its thousands.
        nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(1000 * (i + 1) + k));
        c.Emitir("", meUnitario, false);
      }
    });
  // All threads are joined before anything is checked, so the results are read with no one writing
  // to them and the assertions run on the test's own thread.
  for (auto& t : threads) t.join();
  for (int i = 0; i < kComponentes; ++i) {
    auto& c = *comps[i];
    const auto& erros = c.WebService().Emite.Erros;
    ASSERT_EQ(erros.Count(), 0u) << i << ": " << erros[0].Codigo << " " << erros[0].Descricao;
    ASSERT_EQ(c.NotasFiscais().Count(), 1u);
    // The list is cleared before each issue, so one note is left, the third: 1002 for the first
    // component, 2002 for the second and so on.
    EXPECT_EQ(c.NotasFiscais().Items(0).NFSe.IdentificacaoRps.Numero, std::to_string(1000 * (i + 1) + kNotas - 1));
    EXPECT_FALSE(c.NotasFiscais().Items(0).NFSe.Numero.empty());
  }
  EXPECT_EQ(municipio.Pedidos().size(), static_cast<std::size_t>(kComponentes * kNotas));
}

// An HTTP error status is a failure unless the provider's transport says its service
// answers that way; then the answer under that status is read.
class TTransporteStatus : public TRUDaNFSeXWebserviceSoap12 {
 public:
  using TRUDaNFSeXWebserviceSoap12::TRUDaNFSeXWebserviceSoap12;
  bool aceitar500 = false;

 protected:
  // Returning normally means that the answer is read as if the status had been a good one. The
  // exemption is for 500 alone; other statuses still go to the base, which raises.
  void LevantarExcecaoHttp(int httpCode) override {
    if (aceitar500 && httpCode == 500) return;
    TRUDaNFSeXWebserviceSoap12::LevantarExcecaoHttp(httpCode);
  }
};

TEST(Transporte, StatusHttpDeErroSoPassaQuandoOProvedorDiz) {
  const std::string corpo = "<nfse:GerarNfseRequest xmlns:nfse=\"http://nfse.abrasf.org.br\"><nfseDadosMsg>"
                            "&lt;GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/&gt;</nfseDadosMsg>"
                            "</nfse:GerarNfseRequest>";
  // The rows separate two questions: whether the body holds a real answer and whether the
  // transport accepts the status. A 500 with an answer is still refused until the provider says
  // otherwise, and a 503 is refused even then. The message carries the server's own words when
  // there is no answer in the body, and the status number when there is.
  const struct {
    int status;
    bool comResposta, aceitar500;
    const char* falha;  // empty: the answer is read
  } casos[] = {{500, false, false, "Servico indisponivel"}, {500, true, false, "HTTP 500"},
               {500, true, true, ""},                        {503, true, true, "HTTP 503"},
               {200, false, false, ""}};
  for (const auto& c : casos) {
    Ambiente a;
    a.municipio.status = c.status;
    a.municipio.respostaComStatus = c.comResposta;
    TTransporteStatus t(a.c, tmGerar, a.municipio.Url());
    t.aceitar500 = c.aceitar500;
    const std::string caso = std::to_string(c.status) + (c.aceitar500 ? " aceito" : "");
    try {
      // The two names are followed one inside the other, from the response element to the one that
      // holds the answer.
      const std::string r = t.Executar("http://nfse.abrasf.org.br/GerarNfse", corpo, {"GerarNfseResponse", "outputXML"}, {});
      EXPECT_STREQ(c.falha, "") << caso;
      EXPECT_NE(r.find("E160"), std::string::npos) << caso << ": " << r;  // the municipality's own message
    } catch (const fiscal::ERUDaDFeException& e) {
      // This check is needed next to the one below it: searching for an empty text succeeds in any
      // string, so a case that should have been read would otherwise accept any exception.
      EXPECT_NE(std::string(c.falha), "") << caso << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.falha), std::string::npos) << caso << ": " << e.what();
    }
  }
}

// A service that returns its answer escaped inside the result element: the provider's
// transport cleans the reply with the shared steps after the base one, and the answer's
// elements are followed below it; the base step alone leaves the escaped text.
class TTransporteLimpeza : public TRUDaNFSeXWebserviceSoap12 {
 public:
  using TRUDaNFSeXWebserviceSoap12::TRUDaNFSeXWebserviceSoap12;
  bool limpar = false;

  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = TRUDaNFSeXWebserviceSoap12::TratarXmlRetornado(xml);
    // The order matters. The answer's XML declaration is itself escaped, so it can be recognised
    // and removed only after the entities have been decoded, and it has to go because a
    // declaration is not allowed in the middle of a document.
    if (limpar) r = TirarDeclaracaoXml(DecodificarEntidades(r));
    return r;
  }
};

TEST(Transporte, RespostaLimpaPeloTransporteDoProvedor) {
  const std::string corpo = "<nfse:GerarNfseRequest xmlns:nfse=\"http://nfse.abrasf.org.br\"><nfseDadosMsg>"
                            "&lt;GerarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/&gt;</nfseDadosMsg>"
                            "</nfse:GerarNfseRequest>";
  for (const bool limpar : {false, true}) {
    Ambiente a;
    TTransporteLimpeza t(a.c, tmGerar, a.municipio.Url());
    t.limpar = limpar;
    // The second name exists as an element only once the text has been decoded. Without cleaning,
    // outputXML holds nothing but text, the path stops there, and that element is returned with
    // the escaped answer in it.
    const std::string r = t.Executar("http://nfse.abrasf.org.br/GerarNfse", corpo,
                                     {"outputXML", "GerarNfseResposta"}, {});
    if (limpar) {
      EXPECT_EQ(r.rfind("<GerarNfseResposta", 0), 0u) << r;
      fiscal::TDocumentoXml doc(r);
      EXPECT_EQ(xml::Texto(xml::Achar(doc.Raiz(), "MensagemRetorno"), "Codigo"), "E160") << r;
    } else {
      EXPECT_EQ(r.rfind("<outputXML", 0), 0u) << r;
      EXPECT_NE(r.find("&lt;GerarNfseResposta"), std::string::npos) << r;
    }
  }
}

TEST(Transporte, EnvelopesEExtracao) {
  Instalacao inst;
  TRUDaNFSeX c;
  // The address serves to build the objects and to test BaseURL. The calls in this test assemble
  // and take apart text and do not connect to it.
  TRUDaNFSeXWebserviceSoap11 s11(c, tmGerar, "https://h/ws");
  // The whole envelope is compared, so the order of the namespaces and the short form of an empty
  // header are part of the rule.
  EXPECT_EQ(s11.MontarEnvelope("<m/>", "acao", "", {"xmlns:a=\"x\"", "xmlns:b=\"y\""}),
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:a=\"x\" "
            "xmlns:b=\"y\"><soapenv:Header/><soapenv:Body><m/></soapenv:Body></soapenv:Envelope>");
  EXPECT_NE(s11.MontarEnvelope("<m/>", "a", "<h/>", {}).find("<soapenv:Header><h/></soapenv:Header>"),
            std::string::npos);
  EXPECT_EQ(s11.BaseURL(), "https://h/");
  EXPECT_EQ(s11.ExtrairConteudoBody("<S:Envelope><S:Body><r>1</r></S:Body></S:Envelope>"), "<r>1</r>");
  // The body is found whatever its prefix or letter case, and attributes do not get in the way.
  // The opening and closing tags differ in case here, which an XML parser would reject, so this
  // step has to work on plain text.
  EXPECT_EQ(s11.ExtrairConteudoBody("<Envelope><BODY x=\"1\"><r/></body></Envelope>"), "<r/>");
  // When the first name is missing, the answer comes back whole instead of empty.
  EXPECT_EQ(s11.ExtrairRetorno("<a><b>1</b></a>", {"x"}), "<a><b>1</b></a>");
  // The path stops at the first name it cannot find. r is found, falta is not, so the result is r
  // with all it contains, and s is not followed although it is there.
  EXPECT_EQ(s11.ExtrairRetorno("<e><r><s>1</s></r></e>", {"r", "falta", "s"}), "<r><s>1</s></r>");
  EXPECT_THROW(s11.ExtrairRetorno("<e><Fault><faultcode>F1</faultcode><faultstring>erro</faultstring></Fault></e>", {"r"}),
               fiscal::ERUDaDFeException);
  // Answers with a document type (entities) are refused.
  EXPECT_THROW(s11.ExtrairRetorno("<!DOCTYPE e [<!ENTITY x \"y\">]><e>&x;</e>", {"e"}), std::exception);
  // The punctuation and the blanks are dropped and the digits keep their order, so the result can
  // be used as part of a file name. The second prefix has nothing but dots and a slash, and the
  // slash must not survive.
  s11.Prefixo = "12/3 (4).5-6,7";
  EXPECT_EQ(s11.GerarPrefixoArquivo(), "1234567");
  s11.Prefixo = "../..";
  EXPECT_EQ(s11.GerarPrefixoArquivo().find('/'), std::string::npos);

  c.Configuracoes().Geral().Emitente.WSUser = "loja\"x";
  // The password is s, a quote, e, a backslash and then nha. The backslash stands before an n, so
  // a writer that did not escape it would have it read back as a line break.
  c.Configuracoes().Geral().Emitente.WSSenha = "s\"e\\nha";
  TRUDaNFSeXWebserviceRest2 r2(c, tmGerar, "https://h/ws");
  // Read back by a JSON parser: each value exactly as given, the message without line breaks.
  const auto json = nlohmann::json::parse(r2.MontarEnvelope("<a x=\"1\">\r\n</a>", "", "", {}));
  EXPECT_EQ(json.at("xml"), "<a x=\"1\"></a>");
  EXPECT_EQ(json.at("usuario"), "loja\"x");
  EXPECT_EQ(json.at("senha"), "s\"e\\nha");
  TRUDaNFSeXWebserviceMulti1 m1(c, tmGerar, "https://h/ws");
  const std::string corpo = m1.MontarEnvelope("<x/>", "", "", {});
  // The boundary in the content type has to be the very one that separates the parts of the body,
  // or the receiver could not split it. The checks after it look for the blank line between a
  // field's header and its value, and for the two hyphens that close the last part.
  EXPECT_EQ(m1.MimeType(), "multipart/form-data; boundary=\"" + m1.Boundary() + "\"");
  EXPECT_NE(corpo.find("name=\"login\"\r\n\r\nloja\"x\r\n"), std::string::npos);
  EXPECT_NE(corpo.find("--" + m1.Boundary() + "--\r\n"), std::string::npos);
  c.Configuracoes().Geral().Emitente.WSSenha = "";
  TRUDaNFSeXWebserviceRest2 semSenha(c, tmGerar, "https://h/ws");
  // This transport sends the user and the password inside the envelope, so an empty password is
  // refused when the envelope is built, before there is anything to send.
  EXPECT_THROW(semSenha.MontarEnvelope("<x/>", "", "", {}), fiscal::ERUDaDFeException);
}

TEST(Transporte, RespostaDecodificadaPeloCharset) {
  // The bytes E3 and E9 are ã and é in Latin-1 and do not form valid UTF-8 where they stand, so
  // the text is readable only if it is converted.
  const std::string latin1 = "<r>S\xE3o Jos\xE9</r>";
  EXPECT_EQ(DecodificarResposta(latin1, {{"Content-Type", "text/xml; charset=ISO-8859-1"}}), "<r>São José</r>");
  // With no header the declaration's encoding decides. The text is converted, but the declaration
  // is kept as it was and still names windows-1252.
  EXPECT_EQ(DecodificarResposta("<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + latin1, {}),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>São José</r>");
  // A text that is UTF-8 already must pass unchanged; converting it again would turn each accented
  // letter into two characters.
  EXPECT_EQ(DecodificarResposta("<r>São</r>", {{"Content-Type", "text/xml; charset=utf-8"}}), "<r>São</r>");
  // A declaration padded with blanks: its encoding is read wherever it stands, right at the
  // hundredth byte or past it.
  for (const std::size_t brancos : {72u, 120u}) {
    const std::string declaracao = "<?xml version=\"1.0\"" + std::string(brancos, ' ') + "encoding=\"windows-1252\"?>";
    EXPECT_EQ(DecodificarResposta(declaracao + latin1, {}), declaracao + "<r>São José</r>") << brancos;
  }
}

}  // namespace
}  // namespace nfse
