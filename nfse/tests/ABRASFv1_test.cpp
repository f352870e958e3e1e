// The ABRASF v1 layout, reader and provider against the loopback v1 municipality.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/DecimalTeste.h"
#include "platform/testing/caminhos.h"

namespace nfse {
namespace {

using nfse_teste::Instalacao;
using nfse_teste::MunicipioV1;

// Exercises the ABRASF v1 writer, reader, provider and SOAP transport against a local test
// municipality, which records the requests it gets with their schema errors and signature checks.
// An environment owns its municipality, installation and component, so the cases built on separate
// ones share no state. Some tests call the component's public operations and then inspect the
// recorded requests; others derive a small writer or provider that changes one step under a flag
// and compare both behaviours. Waits are recorded instead of slept, so the asynchronous flow runs
// fast and its delays can be asserted.
struct AmbienteV1 {
  MunicipioV1 municipio;
  // Members are initialised in the order they are declared, so the municipality must stand above
  // this line for its URL to exist. The second URL is the v1 address; the first is for v2, which
  // these tests do not use.
  Instalacao inst{"https://127.0.0.1:1/v2", municipio.Url()};
  TRUDaNFSeX c;
  // Milliseconds of the waits the component asked for, in the order it asked.
  std::vector<unsigned> esperas;
  AmbienteV1() {
    nfse_teste::Preparar(c, inst.dir.path());
    c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/abrasf/v1.00"));
    // The hook captures this, so an environment must stay where it was built: a copy or a move
    // would leave the component writing into the old object's list.
    c.Aguardar = [this](unsigned ms) { esperas.push_back(ms); };
    // The municipality the tests run as, named Amparo in the error texts. The tests ask for
    // Provider() only after this is set.
    c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  }
};

// One RPS makes the full round trip: written by the note, wrapped by hand in a lot for the schema
// check, then read back by the provider and compared with what was filled in.
TEST(ABRASFv1, RpsValidoELidoDeVolta) {
  AmbienteV1 a;
  ASSERT_NE(a.c.Provider(), nullptr);
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "7");
  nota.NFSe.Servico.Valores.Aliquota = D("5");
  const std::string xml = nota.GerarXML();
  EXPECT_TRUE(nota.Alertas().empty()) << nota.Alertas();
  std::string erros;
  // Namespaces are compared character by character, and the schema used here accepts this spelling
  // with a single slash after "http:". Changing it in the test alone would make the lot invalid.
  const std::string lote = "<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"><LoteRps versao=\"1.00\"><NumeroLote>1</NumeroLote><Cnpj>" +
                           nfse_teste::Certs().cnpj + "</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps>" + xml +
                           "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";
  EXPECT_TRUE(a.municipio.schema.Validar(lote, erros)) << erros << "\n" << xml;
  // The rate is held as a percentage and written as a fraction with four decimals: 5 becomes 5 /
  // 100 = 0.0500. Reading turns it back into 5, which is checked below.
  EXPECT_NE(xml.find("<Aliquota>0.0500</Aliquota>"), std::string::npos) << xml;
  TNFSe lido;
  TtpXML tipo;
  std::string tratado;
  // tipo has no value until LerXML sets it, so a failed reading must end the test here, before the
  // comparisons use it.
  ASSERT_TRUE(a.c.Provider()->LerXML(xml, lido, tipo, tratado));
  EXPECT_EQ(tipo, txmlRPS);
  EXPECT_EQ(lido.IdentificacaoRps.Numero, "7");
  EXPECT_EQ(lido.Servico.Valores.Aliquota, D("5"));
  EXPECT_EQ(lido.DataEmissao, nota.NFSe.DataEmissao);
  EXPECT_EQ(lido.Tomador.RazaoSocial, "JOAO DA SILVA");
}

// The optional groups of the layout: written where the schema puts them, valid in a lot,
// and read back; none of them without its data.
TEST(ABRASFv1, GruposOpcionaisEscritosValidosELidosDeVolta) {
  // preencher adds data to an RPS that is already complete, and each text in trechos must then
  // appear in the XML. Several texts include the neighbouring closing or opening tag, which fixes
  // the group's position and not just its presence. An empty trechos asks for the opposite check:
  // none of the three groups may appear.
  struct Caso {
    const char* nome;
    std::function<void(TNFSe&)> preencher;
    std::vector<const char*> trechos;
  } casos[] = {
      {"nenhum", [](TNFSe&) {}, {}},
      {"rps substituido",
       [](TNFSe& n) { n.RpsSubstituido = {"A-12", "B2", trRPS}; },
       {"<Status>1</Status><RpsSubstituido><Numero>12</Numero><Serie>B2</Serie><Tipo>1</Tipo></RpsSubstituido>"
        "<Servico>"}},
      {"intermediario com cnpj",
       [](TNFSe& n) {
         // The punctuation is dropped on writing: the fourteen digits 11222333000181 come out
         // inside Cnpj.
         n.Intermediario.RazaoSocial = "CORRETORA X";
         n.Intermediario.Identificacao.CpfCnpj = "11.222.333/0001-81";
         n.Intermediario.Identificacao.InscricaoMunicipal = "998";
       },
       {"</Tomador><IntermediarioServico><RazaoSocial>CORRETORA X</RazaoSocial><CpfCnpj><Cnpj>11222333000181</Cnpj>"
        "</CpfCnpj><InscricaoMunicipal>998</InscricaoMunicipal></IntermediarioServico></InfRps>"}},
      {"intermediario com cpf",
       [](TNFSe& n) {
         n.Intermediario.RazaoSocial = "MARIA";
         // Eleven digits come out inside Cpf instead of Cnpj. No municipal registration is given,
         // and the expected text shows that its element is then left out rather than written
         // empty.
         n.Intermediario.Identificacao.CpfCnpj = "123.456.789-09";
       },
       {"<IntermediarioServico><RazaoSocial>MARIA</RazaoSocial><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj>"
        "</IntermediarioServico>"}},
      {"construcao civil",
       [](TNFSe& n) {
         // The group is written under the tag ContrucaoCivil, without the first "s", and the
         // schema check below accepts it in that spelling. The field name and the tag therefore
         // differ.
         n.ConstrucaoCivil.CodigoObra = "OB-7";
         n.ConstrucaoCivil.Art = "ART55";
       },
       {"</Tomador><ContrucaoCivil><CodigoObra>OB-7</CodigoObra><Art>ART55</Art></ContrucaoCivil></InfRps>"}},
      {"todos",
       [](TNFSe& n) {
         // With all the groups present, what remains to be shown is their order: the expected text
         // is the border where the intermediary closes and the construction group opens.
         n.RpsSubstituido = {"12", "B2", trRPS};
         n.Intermediario.RazaoSocial = "CORRETORA X";
         n.Intermediario.Identificacao.CpfCnpj = "11222333000181";
         n.ConstrucaoCivil.CodigoObra = "OB-7";
         n.ConstrucaoCivil.Art = "ART55";
       },
       {"</IntermediarioServico><ContrucaoCivil>"}}};
  for (const auto& c : casos) {
    AmbienteV1 a;
    auto& nota = a.c.NotasFiscais().New();
    nfse_teste::PreencherRps(nota.NFSe, "7");
    c.preencher(nota.NFSe);
    const std::string xml = nota.GerarXML();
    EXPECT_TRUE(nota.Alertas().empty()) << c.nome << ": " << nota.Alertas();
    for (const char* t : c.trechos) EXPECT_NE(xml.find(t), std::string::npos) << c.nome << "\n" << xml;
    // Searching for the bare name, without "<", also finds a closing or an empty tag.
    if (c.trechos.empty()) {
      for (const char* g : {"RpsSubstituido", "IntermediarioServico", "ContrucaoCivil"})
        EXPECT_EQ(xml.find(g), std::string::npos) << c.nome << ": " << g;
    }
    std::string erros;
    const std::string lote = "<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"><LoteRps versao=\"1.00\">"
                             "<NumeroLote>1</NumeroLote><Cnpj>" + nfse_teste::Certs().cnpj +
                             "</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps>"
                             "<ListaRps>" + xml + "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";
    EXPECT_TRUE(a.municipio.schema.Validar(lote, erros)) << c.nome << ": " << erros;
    TNFSe lido;
    TtpXML tipo;
    std::string tratado;
    ASSERT_TRUE(a.c.Provider()->LerXML(xml, lido, tipo, tratado)) << c.nome;
    // The replaced RPS's number goes out as digits alone, "A-12" as 12, so it is compared with the
    // digits of the original; the series B2 keeps its letter. For a group the case leaves out,
    // both sides are empty, which shows that the reader adds nothing of its own.
    EXPECT_EQ(lido.RpsSubstituido.Numero, Digitos(nota.NFSe.RpsSubstituido.Numero)) << c.nome;
    EXPECT_EQ(lido.RpsSubstituido.Serie, nota.NFSe.RpsSubstituido.Serie) << c.nome;
    EXPECT_EQ(lido.Intermediario.RazaoSocial, nota.NFSe.Intermediario.RazaoSocial) << c.nome;
    EXPECT_EQ(lido.Intermediario.Identificacao.CpfCnpj, Digitos(nota.NFSe.Intermediario.Identificacao.CpfCnpj)) << c.nome;
    EXPECT_EQ(lido.Intermediario.Identificacao.InscricaoMunicipal,
              nota.NFSe.Intermediario.Identificacao.InscricaoMunicipal) << c.nome;
    EXPECT_EQ(lido.ConstrucaoCivil.CodigoObra, nota.NFSe.ConstrucaoCivil.CodigoObra) << c.nome;
    EXPECT_EQ(lido.ConstrucaoCivil.Art, nota.NFSe.ConstrucaoCivil.Art) << c.nome;
  }
  // A returned note with the group as the layout manual spells it is read the same.
  AmbienteV1 a;
  TNFSe lido;
  TtpXML tipo;
  std::string tratado;
  ASSERT_TRUE(a.c.Provider()->LerXML("<CompNfse><Nfse><InfNfse><Numero>9</Numero><ConstrucaoCivil><CodigoObra>OB-8"
                                     "</CodigoObra><Art>A1</Art></ConstrucaoCivil></InfNfse></Nfse></CompNfse>",
                                     lido, tipo, tratado));
  // The type comes from the content: a CompNfse is reported as a note, where a lone Rps gives
  // txmlRPS.
  EXPECT_EQ(tipo, txmlNFSe);
  EXPECT_EQ(lido.ConstrucaoCivil.CodigoObra, "OB-8");
  EXPECT_EQ(lido.ConstrucaoCivil.Art, "A1");
}

// A municipal writer on this layout changes the settings after the layout's and overrides
// the groups that differ; everything else is written as the layout writes it.
class TNFSeW_V1Ajustado : public TNFSeW_ABRASFv1 {
 public:
  // ajuste may be null; the writer then keeps the layout's settings and gives the plain text to
  // compare with.
  TNFSeW_V1Ajustado(TRUDaNFSeXProvider& p, std::function<void(TNFSeW_V1Ajustado&)> ajuste)
      : TNFSeW_ABRASFv1(p), ajuste_(std::move(ajuste)) {}
  // Set by an adjustment during Configuracao and read later, when the groups are written.
  bool condicao = false;
  void Configuracao() override {
    // The adjustment must come second, or the layout's defaults would overwrite it. The tests call
    // just GerarXml, and this method runs as part of it, so a setting changed on the writer before
    // GerarXml could be lost here.
    TNFSeW_ABRASFv1::Configuracao();
    if (ajuste_) ajuste_(*this);
  }

 protected:
  // Called by the layout between the taker and the end of InfRps. Returning before wGrupo keeps an
  // empty group out of the plain text.
  void GerarCondicaoPagamento() override {
    if (!condicao) return;
    Gerador.wGrupo("CondicaoPagamento");
    Gerador.wCampo(fiscal::tcStr, "#53", "Condicao", 1, 15, 1, "A_VISTA");
    Gerador.wGrupo("/CondicaoPagamento");
  }

 private:
  std::function<void(TNFSeW_V1Ajustado&)> ajuste_;
};

// The same RPS is written twice, with the adjustment and without it, and the expected text must
// show in exactly one of the two results. A setting that has no effect therefore fails its case
// too.
TEST(ABRASFv1, OcorrenciasPrefixoEGruposDoEscritor) {
  const auto nada = [](TNFSe&) {};
  // In the NrOcorr settings used here, -1 leaves the element out, 0 lets a filled one through, and
  // 1 writes it even for zero, as with the rate that appears as 0.0000.
  struct Caso {
    const char* nome;
    std::function<void(TNFSeW_V1Ajustado&)> ajuste;
    std::function<void(TNFSe&)> preencher;
    const char* trecho;
    bool comAjuste;  // the text shows with the setting changed, and not without it
  } casos[] = {
      {"natureza nunca", [](auto& w) { w.NrOcorrNaturezaOperacao = -1; }, nada, "<NaturezaOperacao>", false},
      {"aliquota zero sempre", [](auto& w) { w.NrOcorrAliquota = 1; },
       [](TNFSe& n) { n.Servico.Valores.Aliquota = Decimal(); }, "<Aliquota>0.0000</Aliquota>", true},
      {"iss retido depois do liquido",
       [](auto& w) {
         // The withheld tax has two places in the layout, and the second follows the net value.
         // Turning the first off while turning the second on moves the element; turning on the
         // second alone could write it twice. With 1000 of services and 50 withheld, 950.00 is
         // followed by 50.00.
         w.NrOcorrValorISSRetido_1 = -1;
         w.NrOcorrValorISSRetido_2 = 0;
       },
       [](TNFSe& n) {
         n.Servico.Valores.ValorIssRetido = D("50");
         n.Servico.Valores.ValorLiquidoNfse = D("950");
       },
       "<ValorLiquidoNfse>950.00</ValorLiquidoNfse><ValorIssRetido>50.00</ValorIssRetido>", true},
      {"inscricao estadual do tomador", [](auto& w) { w.NrOcorrInscEstTomador = 0; },
       [](TNFSe& n) { n.Tomador.IdentificacaoTomador.InscricaoEstadual = "151234567"; },
       "<InscricaoEstadual>151234567</InscricaoEstadual></IdentificacaoTomador>", true},
      {"outras informacoes", [](auto& w) { w.NrOcorrOutrasInformacoes = 0; },
       [](TNFSe& n) { n.OutrasInformacoes = "Obs"; }, "<OutrasInformacoes>Obs</OutrasInformacoes><Status>", true},
      {"pais do tomador pedido", [](auto& w) { w.NrOcorrCodigoPaisTomador = 1; },
       [](TNFSe& n) { n.Tomador.Endereco.CodigoPais = 55; }, "<Uf>PA</Uf><CodigoPais>0055</CodigoPais>", true},
      {"prefixo padrao", [](auto& w) { w.PrefixoPadrao = "tc"; }, nada,
       "<tc:Rps xmlns:tc=\"http:/www.abrasf.org.br/nfse.xsd\"><tc:InfRps Id=\"Rps_7A1\"><tc:IdentificacaoRps>", true},
      {"condicao de pagamento", [](auto& w) { w.condicao = true; }, nada,
       "</Tomador><CondicaoPagamento><Condicao>A_VISTA</Condicao></CondicaoPagamento></InfRps>", true}};
  for (const auto& c : casos) {
    AmbienteV1 a;
    // Drives the writer directly, without the component's list of notes, so the NFSe pointer must
    // be set before GerarXml. The note is declared before the writer and so outlives it, and the
    // XML is returned as a copy because both end with the lambda.
    auto gerar = [&](std::function<void(TNFSeW_V1Ajustado&)> ajuste) {
      TNFSe n;
      nfse_teste::PreencherRps(n, "7");
      c.preencher(n);
      TNFSeW_V1Ajustado w(*a.c.Provider(), std::move(ajuste));
      w.NFSe = &n;
      EXPECT_TRUE(w.GerarXml());
      return w.Gerador.ArquivoFormatoXML;
    };
    // nullptr becomes an empty std::function, which Configuracao tests before calling.
    const std::string ajustado = gerar(c.ajuste), padrao = gerar(nullptr);
    // Comparing two booleans covers both kinds of case. For "natureza nunca", comAjuste is false:
    // the element must be missing here and present in the plain text checked next.
    EXPECT_EQ(ajustado.find(c.trecho) != std::string::npos, c.comAjuste) << c.nome << "\n" << ajustado;
    EXPECT_EQ(padrao.find(c.trecho) != std::string::npos, !c.comAjuste) << c.nome << "\n" << padrao;
    EXPECT_NO_THROW(fiscal::TDocumentoXml{ajustado}) << c.nome;
  }
  // The foreign taker: no identification, its country after the UF for the code 9999999.
  AmbienteV1 a;
  auto& nota = a.c.NotasFiscais().New();
  nfse_teste::PreencherRps(nota.NFSe, "7");
  auto& t = nota.NFSe.Tomador;
  // State EX and code 9999999 describe an address abroad. The country then appears with no setting
  // changed, padded to four digits: 639 is written as 0639. For the domestic taker in the table
  // above, the country shows only when the setting asks for it.
  t.Endereco.UF = "EX";
  t.Endereco.CodigoMunicipio = "9999999";
  t.Endereco.CodigoPais = 639;
  const std::string xml = nota.GerarXML();
  EXPECT_EQ(xml.find("<IdentificacaoTomador>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<CodigoMunicipio>9999999</CodigoMunicipio><Uf>EX</Uf><CodigoPais>0639</CodigoPais>"),
            std::string::npos)
      << xml;
}

// The asynchronous lot: sent, its situation queried until processed, then the lot read
// back into the notes of its RPS.
TEST(ABRASFv1, LoteAssincronoDoEnvioANota) {
  AmbienteV1 a;
  // Two situation queries are answered as still waiting and the third as processed, which gives
  // the three queries counted below.
  a.municipio.esperasAteProcessar = 2;
  // Five attempts leave room for the three queries needed; a limit below three would end the
  // polling before the lot is processed.
  a.c.Configuracoes().WebServices().setTentativas(5);
  a.c.Configuracoes().WebServices().AguardarConsultaRet = 250;
  for (const char* n : {"31", "32"}) nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, n);
  // The last argument set to false and the automatic mode leave the choice of the sending mode to
  // the component, which is why the mode is read back from the response below.
  a.c.Emitir("9", meAutomatico, false);
  const auto& e = a.c.WebService().Emite;
  // The streamed text is evaluated only when the assertion fails, that is, when there is at least
  // one error, so Erros[0] exists whenever it is read.
  ASSERT_EQ(e.Erros.Count(), 0u) << e.Erros[0].Descricao;
  EXPECT_EQ(e.ModoEnvio, meLoteAssincrono);
  EXPECT_EQ(e.Protocolo, "V1PROT");
  // Situation 4 is a lot processed with success; a lot processed with errors has 3, as other tests
  // here show.
  EXPECT_EQ(a.c.WebService().ConsultaSituacao.Situacao, "4");
  // The configured 250 accounts for the first wait alone. The three waits of 1000 do not follow
  // that setting, and there are as many of them as situation queries.
  EXPECT_EQ(a.esperas, (std::vector<unsigned>{250, 1000, 1000, 1000}));
  const auto pedidos = a.municipio.Pedidos();
  ASSERT_EQ(pedidos.size(), 5u);  // lot, three situation queries, lot query
  EXPECT_EQ(pedidos[0].operacao, "RecepcionarLoteRps");
  EXPECT_TRUE(pedidos[0].assinaturaConfere);
  EXPECT_EQ(pedidos.back().operacao, "ConsultarLoteRps");
  for (const auto& p : pedidos) EXPECT_EQ(p.erroSchema, "") << p.operacao;
  // Still two and not four: the returned notes fill the ones that were sent instead of being added
  // after them.
  ASSERT_EQ(a.c.NotasFiscais().Count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& n = a.c.NotasFiscais().Items(i).NFSe;
    EXPECT_FALSE(n.Numero.empty());
    EXPECT_EQ(n.CodigoVerificacao, "V1COD");
    EXPECT_EQ(n.Servico.Valores.ValorServicos, D("1000"));
  }
}

// The lot's notes hold the text of their RPS as the municipality escaped it: read back
// the same, never as markup.
TEST(ABRASFv1, TextoEscapadoNaRespostaVoltaIgual) {
  AmbienteV1 a;
  // Contains the angle brackets, the ampersand and the quotes, all of which have an XML escape.
  // Taking the text as markup would lose "<Filtro>", and leaving it escaped would return "&lt;" in
  // its place.
  const std::string texto = "Kit <Filtro> & oleo \"5W30\"";
  nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, "33");
  a.c.NotasFiscais().Items(0).NFSe.Servico.Discriminacao = texto;
  a.c.Emitir("9", meAutomatico, false);
  const auto& lote = a.c.WebService().ConsultaLoteRps;
  ASSERT_EQ(lote.Erros.Count(), 0u) << lote.Erros[0].Codigo << " " << lote.Erros[0].Descricao;
  EXPECT_TRUE(lote.Sucesso);
  EXPECT_EQ(lote.Situacao, "4");
  ASSERT_EQ(a.c.NotasFiscais().Count(), 1u);
  // The first note a fresh municipality issues is 501; the test of the prefixes cancels this same
  // number after its own issue.
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "501");
  EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Servico.Discriminacao, texto);
}

// Answers without what the operation expects end as named errors, never as a success.
TEST(ABRASFv1, FormasDeRespostaIncompletas) {
  // The answers declare a namespace with two slashes where the requests have one. That "lote
  // vazio" ends in X203 and not X202 shows the list is found all the same.
  const std::string ns = " xmlns=\"http://www.abrasf.org.br/nfse.xsd\"";
  enum Operacao { lote, rps, cancelar };
  // The codes tell how far the reading got. For a lot, X202 means no list at all and X203 a list
  // without a readable note; a query by RPS has no list and goes straight to X203. For a
  // cancellation, X209 means the return group is missing and X204 that the group is there without
  // its confirmation.
  struct Caso {
    const char* nome;
    Operacao op;
    std::string resposta;
    const char* erro;
  } casos[] = {
      {"lote sem lista", lote, "<ConsultarLoteRpsResposta" + ns + "></ConsultarLoteRpsResposta>", "X202"},
      {"lote vazio", lote, "<ConsultarLoteRpsResposta" + ns + "><ListaNfse></ListaNfse></ConsultarLoteRpsResposta>",
       "X203"},
      {"lote com nota sem InfNfse", lote,
       "<ConsultarLoteRpsResposta" + ns + "><ListaNfse><CompNfse><Nfse></Nfse></CompNfse></ListaNfse>"
       "</ConsultarLoteRpsResposta>",
       "X203"},
      {"rps sem nota", rps, "<ConsultarNfseRpsResposta" + ns + "></ConsultarNfseRpsResposta>", "X203"},
      {"cancelamento sem retorno", cancelar, "<CancelarNfseResposta" + ns + "></CancelarNfseResposta>", "X209"},
      {"cancelamento sem confirmacao", cancelar,
       "<CancelarNfseResposta" + ns + "><Cancelamento></Cancelamento></CancelarNfseResposta>", "X204"}};
  for (const auto& c : casos) {
    AmbienteV1 a;
    a.municipio.respostaFixa = c.resposta;
    // Each branch points r at the response of its own operation, so the final checks are shared.
    // The object belongs to the component of this iteration and must not be used after it.
    const TNFSeWebserviceResponse* r = nullptr;
    if (c.op == lote) {
      a.c.ConsultarLoteRps("V1PROT", "1");
      r = &a.c.WebService().ConsultaLoteRps;
      // The service sent no situation and no message here: the provider itself sets 3 when a lot's
      // answer brings no note.
      EXPECT_EQ(a.c.WebService().ConsultaLoteRps.Situacao, "3") << c.nome;
    } else if (c.op == rps) {
      a.c.ConsultarNFSePorRps("5", "A1", "1");
      r = &a.c.WebService().ConsultaNFSeporRps;
    } else {
      TInfCancelamento inf;
      inf.NumeroNFSe = "501";
      inf.CodCancelamento = "1";
      a.c.Configuracoes().Geral().ConsultaAposCancelar = false;
      a.c.CancelarNFSe(inf);
      r = &a.c.WebService().CancelaNFSe;
    }
    ASSERT_EQ(r->Erros.Count(), 1u) << c.nome;
    EXPECT_EQ(r->Erros[0].Codigo, c.erro) << c.nome;
    EXPECT_FALSE(r->Sucesso) << c.nome;
  }
  // A situation answered with an error is a batch processed with errors.
  AmbienteV1 a;
  // The answer holds only a message and no Situacao element, so both the 3 and its description
  // checked below are set by the provider because of the error E92.
  a.municipio.respostaFixa = "<ConsultarSituacaoLoteRpsResposta" + ns +
                             "><ListaMensagemRetorno><MensagemRetorno><Codigo>E92</Codigo><Mensagem>Lote inexistente"
                             "</Mensagem></MensagemRetorno></ListaMensagemRetorno></ConsultarSituacaoLoteRpsResposta>";
  a.c.ConsultarSituacao("V1PROT", "1");
  const auto& s = a.c.WebService().ConsultaSituacao;
  ASSERT_EQ(s.Erros.Count(), 1u);
  EXPECT_EQ(s.Situacao, "3");
  EXPECT_EQ(s.DescSituacao, "Lote Processado com Erro");
}

// The message list in each spelling the services use becomes the answer's errors; a
// provider whose service words its messages otherwise overrides that one step.
class TLeitorDeMensagens : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  using TRUDaNFSeProviderABRASF::LerMensagens;
  using TRUDaNFSeXProvider::ConteudoDaMensagem;
  // False keeps the layout's reading. The table switches it case by case on one and the same
  // provider.
  bool proprias = false;

 protected:
  // The tests that use this class only read or cut texts; should a step ask for a client, it
  // throws instead of posting.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo) override {
    throw fiscal::ERUDaDFeException("sem transporte");
  }
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    if (!proprias) return TRUDaNFSeProviderABRASFv1::LerMensagensRetorno(raiz, r, lista, mensagem);
    // Looks only at the root's direct children and passes over the text nodes between them.
    // NomeLocal compares names without their prefix. The layout's reading is not called as well,
    // so a MensagemRetorno beside a Resultado is ignored, as the last case of the table expects.
    for (const _xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Resultado") continue;
      auto& e = r.Erros.New();
      e.Codigo = xml::Texto(c, "ResultadoCodigo");
      e.Descricao = xml::Texto(c, "ResultadoMensagem");
    }
  }
};

TEST(ABRASFv1, MensagensDaRespostaEmCadaGrafia) {
  AmbienteV1 a;
  TLeitorDeMensagens p(&a.c);
  // The correction is derived from the code, E1 giving CE1, so the loop can check it without
  // another column in the table.
  const auto msg = [](const char* m, const char* codigo, const char* texto) {
    return std::string("<") + m + "><Codigo>" + codigo + "</Codigo><Mensagem>" + texto + "</Mensagem><Correcao>C" +
           codigo + "</Correcao></" + m + ">";
  };
  // Both the list and the code decide where a message goes: L000 becomes an alert even in the
  // ordinary list, and A1 becomes one because of the alert list it stands in. A message with an
  // empty text, E5, is dropped from both.
  const struct {
    const char* nome;
    std::string resposta;
    bool proprias;
    std::vector<std::string> erros, alertas;  // "code: text"
  } casos[] = {
      {"lista", "<R><ListaMensagemRetorno>" + msg("MensagemRetorno", "E1", "um") + msg("MensagemRetorno", "E2", "dois") +
                    "</ListaMensagemRetorno></R>", false, {"E1: um", "E2: dois"}, {}},
      {"lista do lote", "<R><ListaMensagemRetornoLote>" + msg("MensagemRetorno", "E3", "tres") +
                            "</ListaMensagemRetornoLote></R>", false, {"E3: tres"}, {}},
      {"minusculas e tipo", "<R><Listamensagemretorno>" + msg("tcMensagemRetorno", "E4", "quatro") +
                                "</Listamensagemretorno></R>", false, {"E4: quatro"}, {}},
      {"alerta", "<R><ListaMensagemRetorno>" + msg("MensagemRetorno", "L000", "aviso") +
                     "</ListaMensagemRetorno><ListaMensagemAlertaRetorno>" + msg("MensagemRetorno", "A1", "atencao") +
                     "</ListaMensagemAlertaRetorno></R>", false, {}, {"L000: aviso", "A1: atencao"}},
      {"mensagem vazia", "<R><ListaMensagemRetorno>" + msg("MensagemRetorno", "E5", "") + "</ListaMensagemRetorno></R>",
       false, {}, {}},
      {"sem lista", "<R><Situacao>4</Situacao></R>", false, {}, {}},
      {"mensagens do provedor", "<R><Resultado><ResultadoCodigo>9</ResultadoCodigo><ResultadoMensagem>Nove"
                                "</ResultadoMensagem></Resultado>" + msg("MensagemRetorno", "E6", "ignorada") + "</R>",
       true, {"9: Nove"}, {}}};
  for (const auto& c : casos) {
    TNFSeWebserviceResponse r;
    p.proprias = c.proprias;
    // True means that the answer could be read, not that it is free of errors: the cases with E1
    // or E3 return true as well.
    EXPECT_TRUE(p.LerMensagens(r, c.resposta)) << c.nome;
    std::vector<std::string> erros, alertas;
    for (const auto& e : r.Erros) erros.push_back(e.Codigo + ": " + e.Descricao);
    for (const auto& e : r.Alertas) alertas.push_back(e.Codigo + ": " + e.Descricao);
    EXPECT_EQ(erros, c.erros) << c.nome;
    EXPECT_EQ(alertas, c.alertas) << c.nome;
    // The provider's own reading fills no correction, so only the layout's cases are compared.
    if (!c.proprias) {
      for (const auto& e : r.Erros) EXPECT_EQ(e.Correcao, "C" + e.Codigo) << c.nome;
    }
  }
  // The two answers that cannot be read at all return false, each with one error: blank text gives
  // X201, and the unclosed "a" element gives X999.
  TNFSeWebserviceResponse vazia, invalida;
  EXPECT_FALSE(p.LerMensagens(vazia, "  "));
  ASSERT_EQ(vazia.Erros.Count(), 1u);
  EXPECT_EQ(vazia.Erros[0].Codigo, "X201");
  EXPECT_FALSE(p.LerMensagens(invalida, "<R><a></R>"));
  ASSERT_EQ(invalida.Erros.Count(), 1u);
  EXPECT_EQ(invalida.Erros[0].Codigo, "X999");
}

// A service that takes a message without its root gets the content between the exact
// start tag and the end tag; a message whose root differs in namespace, prefix or
// attributes is refused, never sent empty.
TEST(ABRASFv1, ConteudoSemARaizDaMensagem) {
  const std::string inicio = "<R xmlns=\"urn:n\">", fim = "</R>";
  // A root with nothing inside is accepted and yields an empty text, the same value a refusal
  // returns. What tells the two apart is the error in the response, hence the separate flag
  // recusada.
  const struct {
    std::string mensagem, conteudo;
    bool recusada;
  } casos[] = {{"<R xmlns=\"urn:n\"><a>1</a><b/></R>", "<a>1</a><b/>", false},
               {"<R xmlns=\"urn:n\"></R>", "", false},
               {"<R xmlns=\"urn:outro\"><a>1</a></R>", "", true},
               {"<p:R xmlns:p=\"urn:n\"><a>1</a></p:R>", "", true},
               {"<R xmlns=\"urn:n\" versao=\"1\"><a>1</a></R>", "", true},
               {"", "", true}};
  for (const auto& c : casos) {
    TNFSeWebserviceResponse r;
    r.ArquivoEnvio = c.mensagem;
    // The method needs no provider object: it takes the message from ArquivoEnvio and leaves any
    // error in the same response.
    EXPECT_EQ(TLeitorDeMensagens::ConteudoDaMensagem(r, inicio, fim), c.conteudo) << c.mensagem;
    ASSERT_EQ(r.Erros.Count(), c.recusada ? 1u : 0u) << c.mensagem;
    if (c.recusada) {
      EXPECT_EQ(r.Erros[0].Codigo, "X800");
      // The error quotes the start tag that was expected, so whoever reads it can compare it with
      // the message.
      EXPECT_NE(r.Erros[0].Descricao.find(inicio), std::string::npos) << r.Erros[0].Descricao;
    }
  }
}

// A provider whose service words the lot message otherwise overrides that message alone:
// it gets the signed RPS and the lot's pieces, and the preparation stays the layout's.
class TLoteProprio : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  using TRUDaNFSeProviderABRASFv1::PrepararEmitir;
  bool proprio = false;
  // Copy of the pieces the preparation handed over, taken before the flag is tested, so both runs
  // can check the same values.
  TNFSeParamsResponse recebido;

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo) override {
    throw fiscal::ERUDaDFeException("sem transporte");
  }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    recebido = p;
    if (!proprio) return TRUDaNFSeProviderABRASFv1::GerarMsgDadosEmitir(r, p);
    // NameSpace and IdAttr bring their own leading space and are empty when unused, so they are
    // joined to the tag name directly. "<Lote" followed by both gives the start tag that the test
    // compares.
    r.ArquivoEnvio = "<Lote" + p.NameSpace + p.IdAttr + "><Rpss>" + p.Xml + "</Rpss></Lote>";
  }
};

TEST(ABRASFv1, MensagemDoLoteSobrescrita) {
  for (const bool proprio : {false, true}) {
    AmbienteV1 a;
    TLoteProprio p(&a.c);
    // p is a second provider on the same component, not the one the component chose, so the test
    // configures it by hand. The lines that follow replace what Configuracao set and must stay
    // after it.
    p.Configuracao();
    p.SetXmlNameSpace("http:/www.abrasf.org.br/nfse.xsd");
    p.ConfigMsgDados().Prefixo = "ns3";
    p.ConfigWebServices().AtribVerLote = "versao";
    p.ConfigWebServices().VersaoDados = "1.00";
    p.proprio = proprio;
    for (const char* n : {"31", "32"}) nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, n);
    TNFSeEmiteResponse r;
    // The response also carries the input: mode, lot number and limits are set before
    // PrepararEmitir because Emitir, which normally starts the flow, is not called. The two RPS
    // lie within the limits of 1 and 50.
    r.ModoEnvio = meLoteAssincrono;
    r.NumeroLote = "12";
    r.MaxRps = 50;
    r.MinRps = 1;
    p.PrepararEmitir(r);
    ASSERT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Descricao;
    EXPECT_EQ(p.recebido.TagEnvio, "EnviarLoteRpsEnvio");
    // The prefix arrives with its colon, "ns3" becoming "ns3:", ready to be put before an element
    // name.
    EXPECT_EQ(p.recebido.Prefixo, "ns3:");
    EXPECT_EQ(p.recebido.NameSpace, " xmlns:ns3=\"http:/www.abrasf.org.br/nfse.xsd\"");
    EXPECT_EQ(p.recebido.IdAttr, " Id=\"Lote_12\"");
    EXPECT_EQ(p.recebido.Versao, " versao=\"1.00\"");
    // Position 0 means that nothing comes before the first Rps, and that this Rps declares the
    // prefix itself. The next check finds number 32, so both RPS are in this one text.
    EXPECT_EQ(p.recebido.Xml.find("<Rps xmlns:ns3="), 0u) << p.recebido.Xml;
    EXPECT_NE(p.recebido.Xml.find("<Numero>32</Numero>"), std::string::npos);
    if (proprio) {
      // rfind with position 0 can match only at the beginning, so a result of 0 means "starts
      // with" and leaves the remainder of the message open.
      EXPECT_EQ(r.ArquivoEnvio.rfind("<Lote xmlns:ns3=\"http:/www.abrasf.org.br/nfse.xsd\" Id=\"Lote_12\"><Rpss><Rps", 0), 0u)
          << r.ArquivoEnvio;
    } else {
      // LoteRps has the message prefix while NumeroLote has none: only Prefixo was set, and the
      // elements of the RPS types follow PrefixoTS.
      EXPECT_EQ(r.ArquivoEnvio.rfind("<ns3:EnviarLoteRpsEnvio xmlns:ns3=\"http:/www.abrasf.org.br/nfse.xsd\"><ns3:LoteRps"
                                     " Id=\"Lote_12\" versao=\"1.00\"><NumeroLote>12</NumeroLote>", 0),
                0u)
          << r.ArquivoEnvio;
      EXPECT_NE(r.ArquivoEnvio.find("<QuantidadeRps>2</QuantidadeRps>"), std::string::npos);
    }
    EXPECT_NO_THROW(fiscal::TDocumentoXml{r.ArquivoEnvio}) << r.ArquivoEnvio;
  }
}

// Each returned note is read by its own step: a reading that fails ends the lot's notes
// with X203 and leaves the lot unprocessed; a provider whose service returns some notes in
// another shape overrides that step alone.
class TNotasProprias : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  using TRUDaNFSeProviderABRASFv1::TratarRetornoConsultaLoteRps;
  bool proprio = false;

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo) override {
    throw fiscal::ERUDaDFeException("sem transporte");
  }
  // Takes over just the items that hold NfseEmProcessamento, and only under the flag; ordinary
  // notes still go to the layout. The item gets a summary and no note, and returning true lets the
  // reading of the lot go on.
  bool ProcessarNFSeRetornada(const _xmlNode* item, TNFSeWebserviceResponse& r) override {
    const auto* pendente = xml::Filho(item, "NfseEmProcessamento");
    if (!proprio || !pendente) return TRUDaNFSeProviderABRASFv1::ProcessarNFSeRetornada(item, r);
    auto& resumo = r.Resumos.New();
    resumo.NumeroRps = xml::Texto(pendente, "NumeroRps");
    resumo.Situacao = "EmProcessamento";
    return true;
  }
};

TEST(ABRASFv1, NotaRetornadaLidaPorSeuPasso) {
  AmbienteV1 emitido;
  nfse_teste::PreencherRps(emitido.c.NotasFiscais().New().NFSe, "34");
  emitido.c.Emitir("9", meAutomatico, false);
  // The answer of a real issue is kept as text and extended, so both runs read the same valid note
  // followed by one item of another shape.
  std::string resposta = emitido.c.WebService().ConsultaLoteRps.ArquivoRetorno;
  // The inner search finds the list's name in its closing tag, and the outer one steps back to the
  // "</" that opens this tag. The new item thus goes in as the last of the list, even if the tag
  // has a prefix.
  const auto fim = resposta.rfind("</", resposta.rfind("ListaNfse>"));
  ASSERT_NE(fim, std::string::npos) << resposta;
  resposta.insert(fim, "<CompNfse><NfseEmProcessamento><NumeroRps>35</NumeroRps></NfseEmProcessamento></CompNfse>");
  for (const bool proprio : {false, true}) {
    AmbienteV1 a;
    // RPS 34 is entered again because the returned note is matched with a note of this component.
    // RPS 35 has none, and the count of one shows that its item adds no note.
    nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, "34");
    TNotasProprias p(&a.c);
    p.Configuracao();
    p.proprio = proprio;
    // Only the returned text is filled in: the reading step is called directly, with nothing sent
    // before it.
    TNFSeConsultaLoteRpsResponse r;
    r.ArquivoRetorno = resposta;
    p.TratarRetornoConsultaLoteRps(r);
    ASSERT_EQ(a.c.NotasFiscais().Count(), 1u) << proprio;
    EXPECT_EQ(a.c.NotasFiscais().Items(0).NFSe.Numero, "501") << proprio;
    // The items are read in order, so note 501 and its summary are already stored when the second
    // item fails. The X203 that follows does not undo them.
    ASSERT_GE(r.Resumos.Count(), 1u) << proprio;
    EXPECT_EQ(r.Resumos[0].NumeroRps, "34") << proprio;
    EXPECT_EQ(r.Resumos[0].NumeroNota, "501") << proprio;
    if (proprio) {
      EXPECT_EQ(r.Erros.Count(), 0u) << r.Erros[0].Codigo;
      ASSERT_EQ(r.Resumos.Count(), 2u);
      EXPECT_EQ(r.Resumos[1].NumeroRps, "35");
      EXPECT_EQ(r.Resumos[1].Situacao, "EmProcessamento");
      EXPECT_EQ(r.Situacao, "4");
    } else {
      ASSERT_EQ(r.Erros.Count(), 1u);
      EXPECT_EQ(r.Erros[0].Codigo, "X203");
      EXPECT_EQ(r.Resumos.Count(), 1u);
      EXPECT_EQ(r.Situacao, "3");
      EXPECT_FALSE(r.Sucesso);
    }
  }
}

// A provider whose settings ask for it signs the query and cancellation requests; the
// municipality verifies each signature. The layout's defaults sign none of them.
TEST(ABRASFv1, ConsultasECancelamentoAssinadosQuandoOProvedorPede) {
  struct Caso {
    const char* operacao;
    // Pointer to a member, so each row names its own signing switch and the loop sets it on
    // whichever provider it has.
    bool TConfigAssinar::*flag;
    bool schemaAceitaAssinatura;
    std::function<void(TRUDaNFSeX&)> executar;
  } casos[] = {
      {"ConsultarSituacaoLoteRps", &TConfigAssinar::ConsultarSituacao, false,
       [](TRUDaNFSeX& c) { c.ConsultarSituacao("V1PROT", "1"); }},
      {"ConsultarLoteRps", &TConfigAssinar::ConsultarLote, false, [](TRUDaNFSeX& c) { c.ConsultarLoteRps("V1PROT", "1"); }},
      {"ConsultarNfsePorRps", &TConfigAssinar::ConsultarNFSeRps, false,
       [](TRUDaNFSeX& c) { c.ConsultarNFSePorRps("5", "A1", "1"); }},
      {"CancelarNfse", &TConfigAssinar::CancelarNFSe, true, [](TRUDaNFSeX& c) {
         TInfCancelamento inf;
         inf.NumeroNFSe = "501";
         inf.CodCancelamento = "1";
         // A query after the cancellation would be a second request and break the count of one
         // below.
         c.Configuracoes().Geral().ConsultaAposCancelar = false;
         c.CancelarNFSe(inf);
       }}};
  for (const auto& c : casos) {
    for (const bool assinar : {false, true}) {
      AmbienteV1 a;
      ASSERT_NE(a.c.Provider(), nullptr);
      // Set for false as well as for true, so the unsigned run does not depend on the layout's
      // default.
      a.c.Provider()->ConfigAssinar().*c.flag = assinar;
      // The published schema admits no signature in a query: a provider that signs them
      // sends without validating.
      if (assinar && !c.schemaAceitaAssinatura) a.c.Provider()->ConfigSchemas().Validar = false;
      c.executar(a.c);
      const auto pedidos = a.municipio.Pedidos();
      ASSERT_EQ(pedidos.size(), 1u) << c.operacao << (assinar ? " assinado" : "");
      EXPECT_EQ(pedidos[0].operacao, c.operacao);
      EXPECT_EQ(pedidos[0].assinado, assinar) << c.operacao << "\n" << pedidos[0].dados;
      // An unsigned request is recorded as not verified, so the expected value is the flag itself
      // in both runs.
      EXPECT_EQ(pedidos[0].assinaturaConfere, assinar) << c.operacao << "\n" << pedidos[0].dados;
      if (!assinar || c.schemaAceitaAssinatura) {
        EXPECT_EQ(pedidos[0].erroSchema, "") << c.operacao;
      }
    }
  }
}

// The message prefix and the RPS-type prefix follow the settings, each declared: every
// request stays well-formed, valid against the schema and, where signed, verifiable (the
// RPS signed inside a lot whose root declares the prefixes too). A message prefix alone
// leaves the RPS-type elements unqualified, for the services whose schemas want them so.
TEST(ABRASFv1, PrefixosDasMensagensDeclarados) {
  // The rows cover two different prefixes, a type prefix alone with the message in the default
  // namespace, and one prefix for both. In the last row the root declares ns2 once, since a
  // repeated declaration would make the XML malformed.
  struct Caso {
    const char *prefixo, *prefixoTS;
    std::vector<std::string> trechos;  // in the lot request
  } casos[] = {
      {"ns3", "ns4",
       {"<ns3:EnviarLoteRpsEnvio xmlns:ns3=\"http:/www.abrasf.org.br/nfse.xsd\" "
        "xmlns:ns4=\"http:/www.abrasf.org.br/nfse.xsd\"><ns3:LoteRps",
        "<ns4:NumeroLote>9</ns4:NumeroLote><ns4:Cnpj>", "<ns4:InscricaoMunicipal>12345</ns4:InscricaoMunicipal>",
        "<ns4:QuantidadeRps>1</ns4:QuantidadeRps><ns4:ListaRps>"}},
      {"", "tc", {"<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\" "
                  "xmlns:tc=\"http:/www.abrasf.org.br/nfse.xsd\"><LoteRps", "<tc:NumeroLote>9</tc:NumeroLote>"}},
      {"ns2", "ns2", {"<ns2:EnviarLoteRpsEnvio xmlns:ns2=\"http:/www.abrasf.org.br/nfse.xsd\"><ns2:LoteRps",
                      "<ns2:NumeroLote>9</ns2:NumeroLote>"}}};
  for (const auto& c : casos) {
    const std::string caso = std::string(c.prefixo) + "/" + c.prefixoTS;
    AmbienteV1 a;
    a.c.Provider()->ConfigMsgDados().Prefixo = c.prefixo;
    a.c.Provider()->ConfigMsgDados().PrefixoTS = c.prefixoTS;
    a.c.Provider()->ConfigAssinar().CancelarNFSe = true;
    nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, "31");
    a.c.Emitir("9", meAutomatico, false);
    EXPECT_EQ(a.c.WebService().ConsultaLoteRps.Situacao, "4") << caso;
    // Reports each error with its code and goes on, so a failing row shows them all.
    for (const auto& x : a.c.WebService().Emite.Erros) ADD_FAILURE() << caso << " " << x.Codigo << " " << x.Descricao;
    a.c.ConsultarNFSePorRps("31", "A1", "1");
    TInfCancelamento inf;
    inf.NumeroNFSe = "501";
    inf.CodCancelamento = "1";
    a.c.Configuracoes().Geral().ConsultaAposCancelar = false;
    a.c.CancelarNFSe(inf);
    // The situation query may be repeated while the lot is processed, so the requests are reduced
    // to one per operation. Five remain: lot, situation, lot query, query by RPS and cancellation.
    std::map<std::string, nfse_teste::Pedido> pedido;  // the last request of each operation
    for (const auto& p : a.municipio.Pedidos()) pedido[p.operacao] = p;
    ASSERT_EQ(pedido.size(), 5u) << caso;
    for (const auto& [operacao, p] : pedido) {
      EXPECT_EQ(p.erroSchema, "") << caso << " " << p.operacao << "\n" << p.dados;
      if (p.assinado) {
        EXPECT_TRUE(p.assinaturaConfere) << caso << " " << p.operacao;
      }
      // A type prefix equal to the message prefix is already covered by that one's declaration, so
      // the check is limited to rows where the two differ.
      if (*c.prefixoTS && std::string(c.prefixoTS) != c.prefixo) {
        EXPECT_NE(p.dados.find(std::string("xmlns:") + c.prefixoTS + "="), std::string::npos) << caso << " " << p.operacao;
      }
    }
    const auto& lote = pedido["RecepcionarLoteRps"];
    const auto& situacao = pedido["ConsultarSituacaoLoteRps"];
    const auto& porRps = pedido["ConsultarNfsePorRps"];
    const auto& cancelamento = pedido["CancelarNfse"];
    EXPECT_TRUE(lote.assinado) << caso;
    EXPECT_TRUE(cancelamento.assinado) << caso;
    for (const auto& t : c.trechos) EXPECT_NE(lote.dados.find(t), std::string::npos) << caso << "\n" << lote.dados;
    // T and P build the expected names: the prefix with its colon, or nothing. The first row
    // expects "<ns3:Prestador><ns4:Cnpj>", the second "<Prestador><tc:Cnpj>".
    const std::string T = *c.prefixoTS ? std::string(c.prefixoTS) + ":" : "";
    const std::string P = *c.prefixo ? std::string(c.prefixo) + ":" : "";
    EXPECT_NE(situacao.dados.find("<" + P + "Prestador><" + T + "Cnpj>"), std::string::npos) << caso << "\n" << situacao.dados;
    EXPECT_NE(situacao.dados.find("<" + P + "Protocolo>V1PROT</" + P + "Protocolo>"), std::string::npos) << caso;
    EXPECT_NE(porRps.dados.find("<" + P + "IdentificacaoRps><" + T + "Numero>31</" + T + "Numero>"), std::string::npos)
        << caso << "\n" << porRps.dados;
    EXPECT_NE(cancelamento.dados.find("<" + P + "Pedido><" + T + "InfPedidoCancelamento"), std::string::npos)
        << caso << "\n" << cancelamento.dados;
  }
}

// A service's operations stated as data: each goes to its own URL when it has one, with its
// action, its element and the message escaped in its entry; its answer comes back as the
// text of the result element. An operation the table does not state is refused.
TEST(ABRASFv1, OperacoesDoServicoComoDados) {
  AmbienteV1 a;
  // The client is built for tmConsultarLote but also serves ConsultarSituacao below: the method
  // called picks the row of the table, not the value given here.
  TRUDaNFSeXWebserviceSoap11 t(a.c, tmConsultarLote, a.municipio.Url());
  auto operacao = [](const std::string& nome, const std::string& url) {
    TOperacaoServico o;
    o.acao = "http://ws.teste.gov/" + nome;
    o.elemento = "ws:" + nome;
    o.entrada = "inputXML";
    o.respostas = {nome + "Response", "outputXML"};
    o.namespaces = {"xmlns:ws=\"http://ws.teste.gov\""};
    o.respostaEscapada = true;
    // An empty address sends the operation to the URL the client was built with, which is why the
    // second case arrives at "/v1" and the first at "/v1/lotes".
    o.url = url;
    return o;
  };
  // The key is the library's own name for the operation; the name the service knows,
  // ConsultarLoteRps, appears only in the values.
  t.Operacoes["ConsultarLote"] = operacao("ConsultarLoteRps", a.municipio.s.Url("/v1/lotes"));
  t.Operacoes["ConsultarSituacao"] = operacao("ConsultarSituacaoLoteRps", "");
  const std::string ns = " xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"";
  const std::string prestador = "<Prestador><Cnpj>" + nfse_teste::Certs().cnpj +
                                "</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>";
  // The first message already contains "&amp;". It is escaped once more for transport and must
  // arrive as it left, so the comparison with dados fails if a level of escaping is lost or added.
  const struct {
    std::function<std::string(const std::string&)> chamar;
    std::string mensagem, caminho, operacao, resposta;
  } casos[] = {
      {[&](const std::string& m) { return t.ConsultarLote("", m); },
       "<ConsultarLoteRpsEnvio" + ns + ">" + prestador + "<Protocolo>P&amp;1</Protocolo></ConsultarLoteRpsEnvio>",
       "/v1/lotes", "ConsultarLoteRps", "<ConsultarLoteRpsResposta"},
      {[&](const std::string& m) { return t.ConsultarSituacao("", m); },
       "<ConsultarSituacaoLoteRpsEnvio" + ns + ">" + prestador +
           "<Protocolo>P1</Protocolo></ConsultarSituacaoLoteRpsEnvio>",
       "/v1", "ConsultarSituacaoLoteRps", "<ConsultarSituacaoLoteRpsResposta"},
  };
  for (const auto& c : casos) {
    const std::string r = c.chamar(c.mensagem);
    EXPECT_EQ(r.rfind(c.resposta, 0), 0u) << c.operacao << ": " << r;
    const auto pedidos = a.municipio.Pedidos();
    ASSERT_FALSE(pedidos.empty());
    EXPECT_EQ(pedidos.back().caminho, c.caminho) << c.operacao;
    EXPECT_EQ(pedidos.back().operacao, c.operacao);
    EXPECT_EQ(pedidos.back().dados, c.mensagem);
  }
  EXPECT_THROW(t.Cancelar("", "<CancelarNfseEnvio/>"), fiscal::ERUDaDFeException);
  // Two requests, those of the table above: the refused cancellation was not posted.
  EXPECT_EQ(a.municipio.Pedidos().size(), 2u);
}

// A municipality whose table row has no address for an operation: no request is built or
// posted, and the error names the municipality and the setting that lacks.
TEST(ABRASFv1, SemEnderecoNadaEPostado) {
  // Built by hand because AmbienteV1 always supplies a v1 address; here it is empty.
  Instalacao inst{"https://127.0.0.1:1/v2", ""};
  TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("nfse/schemas/abrasf/v1.00"));
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  // The setting's name is the environment followed by the operation, so code 2 with Recepcionar
  // gives HomRecepcionar.
  const std::string ambiente = c.Configuracoes().WebServices().AmbienteCodigo() == 2 ? "Hom" : "Pro";
  const struct {
    const char* chave;
    // The result is a reference to the response held by the component. The lambdas must state this
    // return type: without it they would return a copy, and the reference passed on would outlive
    // it.
    std::function<const TNFSeWebserviceResponse&()> chamar;
  } casos[] = {{"Recepcionar",
                [&]() -> const TNFSeWebserviceResponse& {
                  nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, "36");
                  c.Emitir("9", meLoteAssincrono, false);
                  return c.WebService().Emite;
                }},
               {"ConsultarSituacao", [&]() -> const TNFSeWebserviceResponse& {
                  c.ConsultarSituacao("V1PROT", "1");
                  return c.WebService().ConsultaSituacao;
                }}};
  for (const auto& caso : casos) {
    const auto& r = caso.chamar();
    ASSERT_EQ(r.Erros.Count(), 1u) << caso.chave;
    const std::string d = r.Erros[0].Descricao;
    EXPECT_NE(d.find("Amparo (3501905)"), std::string::npos) << d;
    // The spaces on both sides make the whole setting name match, not part of a longer one.
    EXPECT_NE(d.find(" " + ambiente + caso.chave + " "), std::string::npos) << d;
    EXPECT_EQ(r.EnvelopeEnvio, "") << caso.chave;
    EXPECT_FALSE(r.Sucesso);
  }
}

// Asked for by name, the synchronous mode is refused with X001 before any request leaves, instead
// of being replaced by the asynchronous lot that the automatic mode ends in.
TEST(ABRASFv1, SincronoNaoEServido) {
  AmbienteV1 a;
  nfse_teste::PreencherRps(a.c.NotasFiscais().New().NFSe, "40");
  a.c.Emitir("9", meLoteSincrono, false);
  const auto& e = a.c.WebService().Emite;
  ASSERT_EQ(e.Erros.Count(), 1u);
  EXPECT_EQ(e.Erros[0].Codigo, "X001");
  EXPECT_TRUE(a.municipio.Pedidos().empty());
}

}  // namespace
}  // namespace nfse
