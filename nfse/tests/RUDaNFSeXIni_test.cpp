// The INI form of a note (both ways) and of the operations' parameter objects.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXIni.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

// Fixed time returned by the component's clock, so dates filled in by default can be compared
// exactly.
const rtl::DateTime kAgora{{2026, 12, 17}, {9, 30, 0, 0}};

// A component ready for use, with a provider chosen through the municipality code and the clock
// stopped at kAgora. The installation is declared first, so it is built before the component and
// destroyed after it.
struct Componente {
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  Componente() {
    nfse_teste::Preparar(c, inst.dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
    c.Relogio = [] { return kAgora; };
  }
  // Loads an INI text or file as one more note and returns that note, the last in the list. The
  // reference points into the list, and earlier notes stay there between calls.
  TNotaFiscal& Lida(const std::string& ini) {
    // A non-fatal check is needed because the fatal form of googletest works only in functions
    // that return void.
    EXPECT_TRUE(c.NotasFiscais().LoadFromIni(ini));
    return c.NotasFiscais().Items(c.NotasFiscais().Count() - 1);
  }
};

// Returns a set, so the tests compare which sections exist and not their order.
std::set<std::string> Secoes(const std::string& texto) {
  std::set<std::string> r;
  for (const auto& s : ini::IniFile::fromText(texto).sections()) r.insert(s);
  return r;
}

// Gives the message of the exception thrown by f. When nothing is thrown it gives a marker text,
// so a call that wrongly succeeds fails the comparison.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nada)";
}

TEST(NFSeIni, NotaNovaTemAsSecoesFixasSemLinhasVaziasEComADataDoDia) {
  Componente k;
  k.c.NotasFiscais().New();
  const std::string texto = k.c.NotasFiscais().GerarIni();
  // The whole set is compared, so an optional section written for an empty group, such as
  // Intermediario, would fail here as well.
  EXPECT_EQ(Secoes(texto), (std::set<std::string>{"IdentificacaoNFSe", "IdentificacaoRps", "Prestador", "Tomador",
                                                   "Servico", "Valores", "totTrib"}));
  EXPECT_EQ(texto.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(texto.find("\n\n"), std::string::npos);
  // The date must come from the component's clock and not from the system, and the line must end
  // in CR LF.
  EXPECT_NE(texto.find("DataEmissao=2026-12-17\r\n"), std::string::npos);
  EXPECT_NE(texto.find("Competencia=2026-12-17\r\n"), std::string::npos);
}

// A note with every repeated and optional group written under the Brazilian locale and read
// back into a new note of the list.
TEST(NFSeIni, IdaEVoltaDaNotaCompleta) {
  Componente k;
  // This reference, and a and d below, are still used after the written text has been loaded as a
  // second note, so adding a note must not move the ones already in the list.
  auto& n = k.c.NotasFiscais().New();
  nfse_teste::PreencherRps(n.NFSe, "42");
  TNFSe& a = n.NFSe;
  a.Numero = "901";
  // The last part is a backslash followed by x41 as plain characters. It looks like a byte escape,
  // so it comes back unchanged only if the writer doubles the backslash; otherwise the reader
  // would turn it into the letter A.
  a.Servico.Discriminacao = "Troca de oleo\r\nFiltro C:\\motor\\x41";
  a.PercentualCargaTributaria = D("13.45");
  a.NaturezaOperacao = no52;
  a.RpsSubstituido.Numero = "41";
  a.RpsSubstituido.Serie = "A1";
  a.Intermediario.Identificacao.CpfCnpj = "11222333000181";
  a.Intermediario.RazaoSocial = "CORRETORA";
  a.Intermediario.Endereco.CEP = "01001-000";
  a.Intermediario.Endereco.CodigoPais = 1058;
  a.ConstrucaoCivil.CodigoObra = "OB-7";
  a.ConstrucaoCivil.Art = "ART9";
  a.Servico.Valores.IssRetido = stRetencao;
  a.Servico.Valores.DescontoCondicionado = D("0.01");
  // The two items differ in quantity and in Tributavel, so mixing up their sections would show.
  // The quantities are 1.5 and 3, and the first is replaced by 0.125 further down.
  for (int i = 1; i <= 2; ++i) {
    auto& it = a.Servico.ItemServico.New();
    it.Descricao = "Item " + std::to_string(i);
    it.Quantidade = D("1.5").times(rtl::Decimal::fromInt(i), 4);
    it.ValorUnitario = D("1234.56");
    it.Tributavel = i == 1 ? snSim : snNao;
  }
  auto& d = a.Servico.Valores.DocDeducao.New();
  d.chNFe = "35240311222333000181550010000000011000000010";
  d.tpDedRed = drServicos;
  // A leap day, which a wrong calendar check on reading would refuse.
  d.dtEmiDoc = {{2024, 2, 29}, {}};
  d.vDeducaoReducao = D("99.9");
  d.fornec.Identificacao.CpfCnpj = "12345678909";
  d.fornec.Endereco.UF = "SP";
  a.Servico.Valores.tribMun.pAliq = D("2.5");
  a.Servico.Valores.tribMun.tpRetISSQN = trRetidoPeloTomador;
  a.Servico.Valores.tribFed.pAliqPis = D("0.65");
  a.Servico.Valores.tribFed.CST = cst01;
  a.Servico.comExt.tpMoeda = 220;
  a.Servico.comExt.vServMoeda = D("10.5");
  a.CondicaoPagamento.QtdParcela = 1;
  a.CondicaoPagamento.Condicao = cpAPrazo;
  auto& p = a.CondicaoPagamento.Parcelas.New();
  p.Parcela = "1";
  p.DataVencimento = {{2024, 4, 5}, {}};
  p.Valor = D("1000.5");
  // Amounts a real number would not carry exactly.
  a.Servico.Valores.ValorDeducoes = D("0.1") + D("0.2");
  a.Servico.Valores.ValorServicos = D("1234567.89");
  a.Servico.ItemServico[0].Quantidade = D("0.125");
  // Fields the form does not carry.
  a.Situacao = 3;
  // Given values on purpose: the checks at the end expect them empty in the note read back, which
  // proves they were not written.
  a.Servico.CFPS = "9201";
  a.Servico.ItemServico[0].Unidade = "KG";

  const std::string texto = n.GerarNFSeIni();
  // Items and deductions are numbered with three digits, instalments with two. A deduction's
  // supplier has its own section, which carries the number of its deduction.
  for (const char* s : {"Itens001", "Itens002", "CondicaoPagamento", "Parcelas01", "RpsSubstituido", "Intermediario",
                        "ConstrucaoCivil", "DocumentosDeducoes001", "DocumentosDeducoesFornecedor001", "tribMun",
                        "tribFederal", "ComercioExterior"})
    EXPECT_TRUE(Secoes(texto).count(s)) << s;
  // Numbers are written with a point whatever the locale. Searching for the comma form catches a
  // writer that formats through the locale.
  EXPECT_EQ(texto.find("13,45"), std::string::npos) << "decimal comma written";
  EXPECT_NE(texto.find("PercentualCargaTributaria=13.45\r\n"), std::string::npos);
  // The sum of 0.1 and 0.2 in binary floating point is not exactly 0.3 and could print a long tail
  // of digits; decimal arithmetic gives 0.3.
  EXPECT_NE(texto.find("ValorDeducoes=0.3\r\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("ValorServicos=1234567.89\r\n"), std::string::npos);
  EXPECT_NE(texto.find("Quantidade=0.125\r\n"), std::string::npos);
  // Line breaks are stored as the two-character escapes and each backslash is doubled, which keeps
  // the whole description on one INI line.
  EXPECT_NE(texto.find("Discriminacao=Troca de oleo\\r\\nFiltro C:\\\\motor\\\\x41\r\n"), std::string::npos);

  // Reading goes into a new note, so nothing checked below can be left over from the one that was
  // written.
  const TNFSe& b = k.Lida(texto).NFSe;
  EXPECT_EQ(b.Numero, "901");
  EXPECT_EQ(b.IdentificacaoRps.Numero, "42");
  EXPECT_EQ(b.IdentificacaoRps.Serie, "A1");
  EXPECT_EQ(b.Servico.Discriminacao, a.Servico.Discriminacao);
  EXPECT_EQ(b.PercentualCargaTributaria, D("13.45"));
  EXPECT_EQ(b.NaturezaOperacao, no52);
  EXPECT_EQ(b.RpsSubstituido.Numero, "41");
  EXPECT_EQ(b.Prestador.IdentificacaoPrestador.CpfCnpj, a.Prestador.IdentificacaoPrestador.CpfCnpj);
  EXPECT_EQ(b.Tomador.RazaoSocial, "JOAO DA SILVA");
  EXPECT_EQ(b.Tomador.Endereco.CEP, "68270-000");
  EXPECT_EQ(b.Intermediario.RazaoSocial, "CORRETORA");
  EXPECT_EQ(b.Intermediario.Endereco.CodigoPais, 1058);
  EXPECT_EQ(b.ConstrucaoCivil.Art, "ART9");
  EXPECT_EQ(b.Servico.Valores.ValorServicos, D("1234567.89"));
  EXPECT_EQ(b.Servico.Valores.ValorDeducoes, D("0.3"));
  EXPECT_EQ(b.Servico.ItemServico[0].Quantidade, D("0.125"));
  EXPECT_EQ(b.Servico.Valores.ValorPis, D("6.5"));
  EXPECT_EQ(b.Servico.Valores.DescontoCondicionado, D("0.01"));
  EXPECT_EQ(b.Servico.Valores.IssRetido, stRetencao);
  ASSERT_EQ(b.Servico.ItemServico.Count(), 2u);
  EXPECT_EQ(b.Servico.ItemServico[1].Descricao, "Item 2");
  EXPECT_EQ(b.Servico.ItemServico[1].Quantidade, D("3"));
  EXPECT_EQ(b.Servico.ItemServico[1].ValorUnitario, D("1234.56"));
  EXPECT_EQ(b.Servico.ItemServico[0].Tributavel, snSim);
  EXPECT_EQ(b.Servico.ItemServico[1].Tributavel, snNao);
  ASSERT_EQ(b.Servico.Valores.DocDeducao.Count(), 1u);
  const auto& db = b.Servico.Valores.DocDeducao[0];
  EXPECT_EQ(db.chNFe, d.chNFe);
  EXPECT_EQ(db.tpDedRed, drServicos);
  EXPECT_EQ(db.dtEmiDoc.date, (rtl::Date{2024, 2, 29}));
  EXPECT_EQ(db.vDeducaoReducao, D("99.9"));
  EXPECT_EQ(db.fornec.Identificacao.CpfCnpj, "12345678909");
  EXPECT_EQ(db.fornec.Endereco.UF, "SP");
  EXPECT_EQ(b.Servico.Valores.tribMun.pAliq, D("2.5"));
  EXPECT_EQ(b.Servico.Valores.tribMun.tpRetISSQN, trRetidoPeloTomador);
  EXPECT_EQ(b.Servico.Valores.tribFed.CST, cst01);
  EXPECT_EQ(b.Servico.Valores.tribFed.pAliqPis, D("0.65"));
  EXPECT_EQ(b.Servico.comExt.tpMoeda, 220);
  EXPECT_EQ(b.Servico.comExt.vServMoeda, D("10.5"));
  EXPECT_EQ(b.CondicaoPagamento.QtdParcela, 1);
  EXPECT_EQ(b.CondicaoPagamento.Condicao, cpAPrazo);
  ASSERT_EQ(b.CondicaoPagamento.Parcelas.Count(), 1u);
  EXPECT_EQ(b.CondicaoPagamento.Parcelas[0].DataVencimento.date, (rtl::Date{2024, 4, 5}));
  EXPECT_EQ(b.CondicaoPagamento.Parcelas[0].Valor, D("1000.5"));
  // What the writer leaves out is lost, and both issue dates are the day of the writing.
  EXPECT_EQ(b.Situacao, 0);
  EXPECT_EQ(b.Servico.CFPS, "");
  EXPECT_EQ(b.Servico.ItemServico[0].Unidade, "");
  // The note's own issue dates do not survive the round trip; the clock's day takes their place.
  EXPECT_EQ(b.DataEmissao.date, kAgora.date);
  EXPECT_EQ(b.DataEmissaoRps.date, kAgora.date);
  EXPECT_EQ(b.Competencia.date, kAgora.date);
  // The exact value is not fixed by the test, only that it is not zero and stays below 100000000.
  EXPECT_NE(b.cNFSe, 0);
  EXPECT_LT(b.cNFSe, 100000000);
}

// The last separator, point or comma, is the decimal one and the earlier ones are dropped. So
// "1.234,5" and "1,234.5" both give 1234.5, while "1.234.567" gives 1234.567 and not a whole
// number. Blanks around the number are ignored, and text that is not a number gives 0.
TEST(NFSeIni, NumerosLidosComPontoOuVirgula) {
  struct Caso {
    const char* texto;
    const char* valor;
  } casos[] = {{"1.234,5", "1234.5"}, {"1,234.5", "1234.5"}, {"2,5", "2.5"},     {"2.5", "2.5"},
               {"abc", "0"},          {"", "0"},             {" 7 ", "7"},       {"-0,75", "-0.75"},
               {"1.234.567", "1234.567"}, {"1234567,89", "1234567.89"}, {"0,125", "0.125"}};
  for (const auto& c : casos) EXPECT_EQ(LerNumeroIni(c.texto), D(c.valor)) << c.texto;

  Componente k;
  // The same rule has to hold for note, totals and item values when they arrive through a full
  // load, not just in the helper.
  const TNFSe& n = k.Lida("[IdentificacaoRps]\nPercentualCargaTributaria=1.234,5\nValorCargaTributaria=abc\n"
                          "[Valores]\nAliquota=2,5\n[Itens001]\nDescricao=A\nAliquota=2.5\n").NFSe;
  EXPECT_EQ(n.PercentualCargaTributaria, D("1234.5"));
  EXPECT_EQ(n.ValorCargaTributaria, D("0"));
  EXPECT_EQ(n.Servico.Valores.Aliquota, D("2.5"));
  EXPECT_EQ(n.Servico.ItemServico[0].Aliquota, D("2.5"));
}

// Dates come year first with hyphens, or day first with slashes or points, and a time may follow,
// with or without seconds. Mixed separators, days that do not exist, "0" and the empty text are
// refused.
TEST(NFSeIni, DatasLidas) {
  struct Caso {
    const char* texto;
    bool ok;
    rtl::DateTime data;
  } casos[] = {{"2024-03-05", true, {{2024, 3, 5}, {}}},
               {"2024-03-05T10:20:30", true, {{2024, 3, 5}, {10, 20, 30, 0}}},
               {"05/03/2024", true, {{2024, 3, 5}, {}}},
               {"05.03.2024 08:15", true, {{2024, 3, 5}, {8, 15, 0, 0}}},
               {"31/02/2024", false, {}},
               {"05/03-2024", false, {}},
               {"0", false, {}},
               {"", false, {}}};
  for (const auto& c : casos) {
    // Starting from the opposite value shows that the reader sets the flag on success and on
    // failure.
    bool ok = !c.ok;
    const rtl::DateTime d = LerDataIni(c.texto, ok);
    EXPECT_EQ(ok, c.ok) << c.texto;
    // For a refused text the expected date is the default one, so a half-read day or month must
    // not be left in the result.
    EXPECT_EQ(d.date, c.data.date) << c.texto;
    EXPECT_EQ(d.time.hour, c.data.time.hour) << c.texto;
    EXPECT_EQ(d.time.minute, c.data.time.minute) << c.texto;
  }
}

TEST(NFSeIni, LeituraPorSecao) {
  Componente k;
  // Itens stop at the first number missing; Parcelas too, with or without CondicaoPagamento.
  const TNFSe& a = k.Lida("[Itens001]\nDescricao=A\n[Itens003]\nDescricao=C\n"
                          "[Parcelas01]\nParcela=1\nValor=10\n[Parcelas02]\nParcela=2\nValor=20,5\n").NFSe;
  EXPECT_EQ(a.Servico.ItemServico.Count(), 1u);
  ASSERT_EQ(a.CondicaoPagamento.Parcelas.Count(), 2u);
  EXPECT_EQ(a.CondicaoPagamento.Parcelas[1].Valor, D("20.5"));
  // An instalment without a due date gets the clock's day.
  EXPECT_EQ(a.CondicaoPagamento.Parcelas[1].DataVencimento.date, kAgora.date);

  const TNFSe& rj = k.Lida("[Prestador]\nUF=RJ\n[Tomador]\nRazaoSocial=X\n").NFSe;
  // The state code is derived from the UF text: RJ gives 33. The country code stays 0 because no
  // key sets it.
  EXPECT_EQ(rj.Prestador.cUF, 33);
  EXPECT_EQ(rj.Prestador.Endereco.UF, "RJ");
  EXPECT_EQ(rj.Prestador.Endereco.CodigoPais, 0);
  bool ok = false;
  // Without a type key the customer gets the type that the provider reads from "1", so the default
  // goes through the provider's own table.
  EXPECT_EQ(rj.Tomador.IdentificacaoTomador.Tipo, k.c.Provider()->StrToTipoPessoa(ok, "1"));
  // With no UF key the state code is 35, even though the configured municipality code begins with
  // 15.
  EXPECT_EQ(k.Lida("[Prestador]\nCNPJ=1\n").NFSe.Prestador.cUF, 35);

  // Without DataEmissao the issue dates are now; without IdentificacaoRps they stay.
  const TNFSe& semData = k.Lida("[IdentificacaoRps]\nNumero=5\n").NFSe;
  EXPECT_EQ(semData.DataEmissao.date, kAgora.date);
  EXPECT_EQ(semData.DataEmissaoRps.date, kAgora.date);
  // LerArqIni reads into a note that already holds data. Groups whose section is absent from the
  // text keep their values, so a partial INI can be used to update a note.
  auto& existente = k.c.NotasFiscais().New();
  existente.NFSe.DataEmissao = {{2020, 1, 2}, {}};
  existente.NFSe.Servico.Discriminacao = "mantida";
  ASSERT_TRUE(existente.LerArqIni("[Tomador]\nRazaoSocial=Y\n"));
  EXPECT_EQ(existente.NFSe.DataEmissao.date, (rtl::Date{2020, 1, 2}));
  EXPECT_EQ(existente.NFSe.Servico.Discriminacao, "mantida");
  EXPECT_EQ(existente.NFSe.Tomador.RazaoSocial, "Y");

  // "\xHH" in INI text stands for the byte; section and key names ignore case.
  const TNFSe& hex = k.Lida("[servico]\ndiscriminacao=Troca\\x20de\\x20oleo\n").NFSe;
  EXPECT_EQ(hex.Servico.Discriminacao, "Troca de oleo");
}

// A text is either INI content or the name of a file. Long plain text, XML and the empty text are
// reported as invalid INI, while a short path with no file behind it is reported as a missing file
// with its name.
TEST(NFSeIni, ArgumentosRecusados) {
  Componente k;
  const std::string invalida = "String INI informada não é válida.";
  EXPECT_EQ(Mensagem([&] { k.c.NotasFiscais().LoadFromIni(std::string(300, 'a')); }), invalida);
  EXPECT_EQ(Mensagem([&] { k.c.NotasFiscais().LoadFromIni("<Rps>1</Rps>"); }), invalida);
  EXPECT_EQ(Mensagem([&] { k.c.NotasFiscais().LoadFromIni(""); }), invalida);
  const std::string falta = (k.inst.dir.path() / "nao-existe.ini").string();
  EXPECT_EQ(Mensagem([&] { k.c.NotasFiscais().LoadFromIni(falta); }), "Arquivo: " + falta + " não encontrado.");
  // Must come before the successful load below, which adds a note.
  EXPECT_EQ(k.c.NotasFiscais().Count(), 0u) << "a refused text leaves no note";

  const auto arquivo = k.inst.dir.path() / "nota.ini";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded. Binary mode keeps the CR LF pairs as written on every platform.
  std::ofstream(arquivo, std::ios::binary) << "[IdentificacaoRps]\r\nNumero=77\r\n";
  EXPECT_EQ(k.Lida(arquivo.string()).NFSe.IdentificacaoRps.Numero, "77");

  nfse_teste::Instalacao inst;
  // No municipality is set on this component, so it has no provider. Writing a note, reading into
  // one and loading the list must all stop with the same message.
  TRUDaNFSeX semProvider;
  auto& n = semProvider.NotasFiscais().New();
  EXPECT_EQ(Mensagem([&] { n.GerarNFSeIni(); }), kNenhumProvedor);
  EXPECT_EQ(Mensagem([&] { n.LerArqIni("[Servico]\nCodigoCnae=1\n"); }), kNenhumProvedor);
  EXPECT_EQ(Mensagem([&] { semProvider.NotasFiscais().LoadFromIni("[Servico]\nCodigoCnae=1\n"); }), kNenhumProvedor);
}

// The parameter objects read their own section with the same number, date and escape rules as the
// notes.
TEST(NFSeIni, ObjetosDeParametro) {
  struct Caso {
    const char* valor;
    const char* lido;
  } valores[] = {{"1.234,56", "1234.56"}, {"1234.56", "1234.56"}, {"", "0"}, {"x", "0"}};
  for (const auto& v : valores) {
    // A new object for each text, so a value from the previous pass cannot hide one that was not
    // read.
    TInfCancelamento c;
    ASSERT_TRUE(c.LerFromIni(std::string("[CancelarNFSe]\nValorNFSe=") + v.valor + "\n"));
    EXPECT_EQ(c.ValorNFSe, D(v.lido)) << v.valor;
  }
  TInfCancelamento c;
  // Text that is not a number gives 0 in the integer field, and a time after the date does not
  // stop the date from being read.
  c.LerFromIni("[CancelarNFSe]\nNumeroNFSe=15\nCodCancelamento=2\nMotCancelamento=Erro\\r\\nna nota\n"
               "DataEmissaoNFSe=05/03/2024 10:00\nNumeroRps=abc\nNumeroNFSeSubst=16\n");
  EXPECT_EQ(c.NumeroNFSe, "15");
  EXPECT_EQ(c.CodCancelamento, "2");
  EXPECT_EQ(c.MotCancelamento, "Erro\r\nna nota");
  EXPECT_EQ(c.DataEmissaoNFSe.date, (rtl::Date{2024, 3, 5}));
  EXPECT_EQ(c.NumeroRps, 0);
  EXPECT_EQ(c.NumeroNFSeSubst, "16");

  TInfConsultaNFSe q;
  // Set to values other than the defaults so that the next read can show they are put back.
  q.Pagina = 9;
  q.tpConsulta = tcPorChave;
  // A text without the object's section still succeeds and resets the fields: query by number,
  // first page, XML return and null dates.
  ASSERT_TRUE(q.LerFromIni("[Outra]\nx=1\n"));
  EXPECT_EQ(q.tpConsulta, tcPorNumero);
  EXPECT_EQ(q.tpPeriodo, tpEmissao);
  EXPECT_EQ(q.tpRetorno, trXml);
  EXPECT_TRUE(q.DataInicial.isNull());
  EXPECT_EQ(q.Pagina, 1);
  // The return type is matched without regard to letter case, and "0" as a date means no date.
  q.LerFromIni("[ConsultarNFSe]\ntpConsulta=3\ntpPeriodo=2\ntpRetorno=PDF\nDataInicial=01/03/2024\n"
               "DataFinal=0\nPagina=2\nChaveNFSe=123\n");
  EXPECT_EQ(q.tpConsulta, tcPorPeriodo);
  EXPECT_EQ(q.tpPeriodo, tpCompetencia);
  EXPECT_EQ(q.tpRetorno, trPDF);
  EXPECT_EQ(q.DataInicial.date, (rtl::Date{2024, 3, 1}));
  EXPECT_TRUE(q.DataFinal.isNull());
  EXPECT_EQ(q.Pagina, 2);
  EXPECT_EQ(q.ChaveNFSe, "123");

  TInfConsultaLinkNFSe link;
  link.LerFromIni("[Outra]\nx=1\n");
  // Here the page defaults to 0, unlike the query above, where it defaults to 1.
  EXPECT_EQ(link.Pagina, 0);

  TInfEvento e;
  e.LerFromIni("[Evento]\ntpAmb=2\nchNFSe=3550308\ntpEvento=e105102\ncMotivo=1\nchSubstituta=99\n");
  EXPECT_EQ(e.pedRegEvento.tpAmb, 2);
  EXPECT_EQ(e.pedRegEvento.tpEvento, teCancelamentoSubstituicao);
  EXPECT_EQ(e.pedRegEvento.chSubstituta, "99");
  // The same object is read again without tpEvento. The type goes back to teCancelamento and does
  // not keep the substitution read just before.
  e.LerFromIni("[Evento]\nxMotivo=a\n");
  EXPECT_EQ(e.pedRegEvento.tpEvento, teCancelamento);

  // The parameter objects refuse bad arguments with the same messages as the list of notes.
  EXPECT_EQ(Mensagem([] { TInfEvento().LerFromIni("/nao/existe.ini"); }), "Arquivo: /nao/existe.ini não encontrado.");
  EXPECT_EQ(Mensagem([] { TInfCancelamento().LerFromIni(std::string(255, 'b')); }),
            "String INI informada não é válida.");
}

}  // namespace
}  // namespace nfse
