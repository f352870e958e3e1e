// Slip component: remittance written in memory and saved at the end, return file
// recognition, print / e-mail / online hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "boleto/RUDaBoleto.h"
#include "fakes.h"

namespace boleto {
namespace {

namespace fs = std::filesystem;
using rtl::Date;

// Opened in binary so that the CRLF bytes arrive untouched. A file that cannot be opened yields an
// empty string rather than an error, so check the size before looking at positions.
std::string lerArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a fresh component with a filled-in assignor and a folder path of its own. The
// folder itself is not created here: a test that needs it creates it or lets the remittance do so,
// which is what allows checks that nothing was written.
class Componente : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side from sharing a
    // folder.
    dir = fs::temp_directory_path() / ("vorlen_boleto_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that stopped before TearDown may have left files under the same path, and they would
    // spoil the checks that a file does not exist.
    fs::remove_all(dir);
    TRUDaCedente& c = boleto.Cedente();
    // The accents matter: two tests compare this name in the header, once as Windows-1252 bytes
    // and once with the accents removed.
    c.Nome = "Pneus São João";
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("6789");
    c.ContaDigito = "0";
    c.CodigoCedente = "4321";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  TRUDaBoleto boleto;
};

TEST_F(Componente, RemessaRecusaListaVaziaEDadosFaltando) {
  // The folder is set so that the refusals below can only come from the list and the assignor's
  // data, not from a missing folder.
  boleto.DirArqRemessa = dir.string();
  try {
    boleto.GerarRemessa(1);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Lista de Boletos está vazia");
  }
  // With a title in the list the first check passes, so the second call gets as far as the
  // assignor's name, the one field cleared.
  boleto.CriarTituloNaLista();
  boleto.Cedente().Nome.clear();
  EXPECT_THROW(boleto.GerarRemessa(1), ERUDaBoletoException);
  EXPECT_FALSE(fs::exists(dir));  // nothing written before the checks pass
}

TEST_F(Componente, RemessaSemPastaRecusada) {
  // DirArqRemessa stays at its default here. The title is needed because an empty list would be
  // refused first, with another message.
  boleto.CriarTituloNaLista();
  try {
    boleto.GerarRemessa(1);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Unable to create directory");
  }
}

// Checks the bytes on disk. The accented name fills 14 bytes, one per letter; in UTF-8 it would
// take 16 and push the later columns to the right.
TEST_F(Componente, Remessa400GravadaNoFimComCRLFEmANSI) {
  boleto.CriarTituloNaLista();
  // Neither of the two nested folders exists yet, so the remittance has to create the whole path
  // before it saves.
  boleto.DirArqRemessa = (dir / "sub" / "pasta").string();
  boleto.NomeArqRemessa = "teste.rem";
  const std::string nome = boleto.GerarRemessa(12);
  EXPECT_EQ(nome, (dir / "sub" / "pasta" / "teste.rem").string());
  const std::string dados = lerArquivo(nome);
  // Each record is 400 characters plus CR and LF, so two records make 804 bytes. The assertion is
  // fatal because the substr calls below rely on that size.
  ASSERT_EQ(dados.size(), 2u * 402u);  // header and trailer of the base layout
  EXPECT_EQ(dados.substr(400, 2), "\r\n");
  EXPECT_EQ(dados.substr(802, 0), "");
  EXPECT_EQ(dados.substr(0, 11), "01REMESSA01");
  // "PNEUS SÃO JOÃO" upper-cased, written in Windows-1252 (one byte per letter).
  EXPECT_EQ(dados.substr(46, 14), "PNEUS S\xC3O JO\xC3O");
  // Offset 110 is column 111: the number 12 passed to GerarRemessa, filled with zeros to seven
  // digits.
  EXPECT_EQ(dados.substr(110, 7), "0000012");
  // The second record starts at offset 402, after the 400 characters and the line break of the
  // first; its own columns 395-400 hold the sequence number 2.
  EXPECT_EQ(dados.substr(402, 1), "9");
  EXPECT_EQ(dados.substr(402 + 394, 6), "000002");
}

// Uses the stream variant, so the text can be examined without reading a file back. The name must
// occupy the same 14 columns as its accented form.
TEST_F(Componente, RemessaSemAcentos) {
  boleto.CriarTituloNaLista();
  boleto.RemoveAcentosArqRemessa = true;
  std::ostringstream out;
  boleto.DirArqRemessa = dir.string();
  boleto.NomeArqRemessa = "x.rem";
  boleto.GerarRemessaStream(1, out);
  EXPECT_EQ(out.str().substr(46, 14), "PNEUS SAO JOAO");
  // Covers the whole output, not just the name. Where char is signed, a byte above 127 is negative
  // and fails the range test as well.
  for (char c : out.str()) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c <= 126));
}

TEST_F(Componente, FalhaNoLayoutNaoGravaArquivo) {
  boleto.CriarTituloNaLista();
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;  // the base writes no CNAB 240 detail
  boleto.DirArqRemessa = dir.string();
  boleto.NomeArqRemessa = "falha.rem";
  try {
    boleto.GerarRemessa(1);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    // Records 1 and 2 are the file and batch headers; record 3 is the title's detail, which comes
    // back empty and is caught by the width check.
    EXPECT_STREQ(e.what(), "Registro 3 da remessa com 0 caracteres; o layout exige 240");
  }
  // The failure comes after two good records were produced, so this would catch a remittance that
  // writes to the file as it goes.
  EXPECT_FALSE(fs::exists(dir / "falha.rem"));
}

TEST_F(Componente, Banco077NumeraPeloNumeroDaRemessa) {
  boleto.CriarTituloNaLista();
  // Only the number is changed, not the collection type, so the special naming has to depend on
  // the number 77 alone.
  boleto.Banco().BancoClass().Numero = 77;
  boleto.DirArqRemessa = dir.string();
  fs::create_directories(dir);
  boleto.NomeArqRemessa = "escolhido.rem";
  std::ostringstream out;
  const std::string nome = boleto.GerarRemessaStream(345, out);
  // The number passed in, 345, becomes NumeroArquivo, while the name chosen above is dropped: the
  // property is emptied and the returned name starts with "cb".
  EXPECT_EQ(boleto.NumeroArquivo, 345);
  EXPECT_EQ(boleto.NomeArqRemessa, "");
  EXPECT_EQ(fs::path(nome).filename().string().substr(0, 2), "cb");
}

// --- return recognition -------------------------------------------------------------

// A record of `largura` blanks with texts placed at 1-based columns.
std::string registro(std::size_t largura, std::initializer_list<std::pair<std::size_t, std::string>> campos) {
  std::string r(largura, ' ');
  // Columns become offsets by subtracting one: {77, "001"} fills offsets 76 to 78. Each text
  // replaces as many blanks as it has bytes, so the width holds as long as the text ends inside
  // the record; one running past the end would lengthen it.
  for (const auto& [pos, texto] : campos) r.replace(pos - 1, texto.size(), texto);
  return r;
}

// Three bank characters and 237 blanks make 240. Offset 142 is column 143, where '2' marks a
// return and '1' is refused, as the recognition test shows.
std::string linha240(char col143, const std::string& banco = "001") {
  std::string l = banco + std::string(237, ' ');
  l[142] = col143;
  return l;
}

// Gives the refusal's text, or an empty string when the reading succeeds. Exceptions of other
// types pass through and fail the test. The component is changed by the reading, so successive
// calls on it build on each other.
std::string mensagemLendo(TRUDaBoleto& b, const std::string& texto) {
  std::istringstream in(texto);
  try {
    b.LerRetorno(in);
  } catch (const ERUDaBoletoException& e) {
    return e.what();
  }
  return "";
}

// Takes the refusals in turn: a width that fits no layout, a 240 line with the wrong mark in
// column 143, a 400 line without the return heading, a file of line breaks only, and a valid mark
// with a bank that does not match. Messages that would start with the file's path start with a
// bare line break, since a stream has none.
TEST_F(Componente, RetornoReconhecidoPelaPrimeiraLinha) {
  EXPECT_EQ(mensagemLendo(boleto, std::string(241, '1') + "\r\n"),
            "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
  EXPECT_EQ(mensagemLendo(boleto, linha240('1') + "\r\n"),
            "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
  EXPECT_EQ(mensagemLendo(boleto, std::string(400, 'x') + "\r\n"),
            "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400");
  EXPECT_EQ(mensagemLendo(boleto, "\r\n\r\n"),
            "O Arquivo de Retorno:\r\n\r\nestá vazio.\r\n Não há dados para processar");
  EXPECT_EQ(mensagemLendo(boleto, linha240('2') + "\r\n"), "Arquivo de retorno de banco diferente do Cedente");
  // The layout was taken from the file even though the bank was refused afterwards.
  EXPECT_EQ(boleto.LayoutRemessa, TRUDaLayoutRemessa::c240);
}

TEST_F(Componente, RetornoDeOutroBancoTrocaOBancoQuandoPedido) {
  // With this flag the reader adopts the bank in columns 77-79 instead of comparing it, so a
  // component with no bank chosen ends up with Banco do Brasil. The lines end in a bare LF, which
  // is accepted too.
  boleto.LeCedenteRetorno = true;
  std::string h = registro(400, {{1, "02RETORNO01COBRANCA"}, {77, "001"}, {150, "1234567"}});
  std::string d = "1" + std::string(399, ' ');
  std::string fim = "9" + std::string(399, ' ');
  EXPECT_EQ(mensagemLendo(boleto, h + "\n" + d + "\n" + fim + "\n"), "");
  EXPECT_EQ(boleto.Banco().TipoCobranca(), TRUDaTipoCobranca::cobBancoDoBrasil);
  EXPECT_EQ(boleto.LayoutRemessa, TRUDaLayoutRemessa::c400);
}

TEST_F(Componente, TitulosDoRetornoDatadosPeloDiaEmQueALeituraComecou) {
  boleto.LeCedenteRetorno = true;
  int leituras = 0;  // a clock a day ahead each time it is read
  // The first reading gives 12 March, the second 13 March and so on. If the clock were asked for
  // each title, the three titles would carry different days.
  boleto.Relogio = [&] { return rtl::DateTime{rtl::Date{2025, 3, 12}.addDays(leituras++), {23, 59, 59}}; };
  std::string h = registro(400, {{1, "02RETORNO01COBRANCA"}, {77, "001"}, {150, "1234567"}});
  std::string d = "1" + std::string(399, ' ');
  std::string fim = "9" + std::string(399, ' ');
  EXPECT_EQ(mensagemLendo(boleto, h + "\n" + d + "\n" + d + "\n" + d + "\n" + fim + "\n"), "");
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  // The day is taken from the first title rather than written out, so the test does not depend on
  // how often the clock was read before it.
  const rtl::Date dia = boleto.ListadeBoletos()[0].DataProcessamento;
  EXPECT_FALSE(dia.isNull());
  for (const auto& t : boleto.ListadeBoletos()) EXPECT_EQ(t->DataProcessamento, dia);
  EXPECT_GT(boleto.CriarTituloNaLista().DataProcessamento, dia);  // the clock again once the file is read
}

TEST_F(Componente, RetornoDoBancoCorrespondenteAceito) {
  boleto.Banco().BancoClass().Numero = 237;
  boleto.Banco().BancoClass().NumeroCorrespondente = 756;
  // Accepted by the component, then refused by the generic reader (its bank is 237).
  std::string h = "02RETORNO" + std::string(67, ' ') + "756";
  EXPECT_EQ(mensagemLendo(boleto, h + "\r\n"), "não é um arquivo de retorno do Não definido");
}

TEST_F(Componente, LinhasCurtasSaoCompletadasELongasRecusadas) {
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  boleto.LeCedenteRetorno = true;
  // Trimmed, the header ends at column 156. Its columns 27-39 repeat the agency 1234, digit 5 and
  // account 6789 of SetUp.
  std::string h = TrimRight(registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "1234500006789"}, {77, "001"},
                                           {150, "1234567"}}));
  std::string d = "1" + std::string(200, '0');
  // A header of 156 characters, a detail of 201 and a trailer of one are all accepted.
  EXPECT_EQ(mensagemLendo(boleto, h + "\r\n" + d + "\r\n9\r\n"), "");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
  // One character too many is refused instead of being cut, and the message gives the line, its
  // length and the width of the layout.
  EXPECT_EQ(mensagemLendo(boleto, h + "\r\n" + std::string(401, '1') + "\r\n9\r\n"),
            "Linha 2 do arquivo de retorno com 401 caracteres; o layout tem 400");
}

// Goes through the file variant in the order of its checks: no name, a name with no file behind
// it, then a file that exists but is refused.
TEST_F(Componente, RetornoPorArquivo) {
  try {
    boleto.LerRetorno();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "NomeArqRetorno deve ser informado.");
  }
  boleto.DirArqRetorno = dir.string();
  boleto.NomeArqRetorno = "ret.txt";
  try {
    boleto.LerRetorno();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo não encontrado:\r\n" + (dir / "ret.txt").string());
  }
  fs::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LerRetorno opens it.
  std::ofstream(dir / "ret.txt", std::ios::binary) << linha240('1');
  try {
    boleto.LerRetorno();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir / "ret.txt").string() + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
  }
}

// --- print, e-mail and online hooks ---------------------------------------------------

TEST_F(Componente, ImpressaoPedeFrontEndEBanco) {
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  try {
    boleto.Imprimir();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Nenhum componente \"RUDaBoletoFC\" associado");
  }
  testing::FrontEndFalso fc;
  boleto.SetRUDaBoletoFC(&fc);
  EXPECT_EQ(fc.RUDaBoleto, &boleto);
  try {
    // The title prints through the component that owns it, so the front end set above is found and
    // the missing bank is the next refusal.
    t.Imprimir();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco não definido, impossivel listar boleto");
  }
  EXPECT_EQ(boleto.GerarPDF(), "/tmp/boletos/boleto.pdf");  // PDF does not need the bank
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  // 7 is an arbitrary mark. Imprimir(0) puts 0 in its place while the front end runs, as the
  // recorded indices show, and must put 7 back even when the front end throws.
  fc.IndiceImprimirIndividual = 7;
  fc.falhar = true;
  EXPECT_THROW(boleto.Imprimir(0), std::runtime_error);
  EXPECT_EQ(fc.IndiceImprimirIndividual, 7);  // restored after the failure
  EXPECT_EQ(fc.indices.back(), 0);
  // fc is destroyed before the fixture's component, so the link is cut here while both still
  // exist.
  boleto.SetRUDaBoletoFC(nullptr);
  EXPECT_EQ(fc.RUDaBoleto, nullptr);
}

TEST_F(Componente, EmailSeparaDestinatariosEAnexaOPdf) {
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  testing::FrontEndFalso fc;
  testing::MailFalso mail;
  boleto.SetRUDaBoletoFC(&fc);
  EXPECT_THROW(boleto.EnviarEmail("a@x.com", "Boleto"), ERUDaBoletoException);
  boleto.SetMAIL(&mail);
  std::vector<std::string> msg = {"<p>Segue o <b>boleto</b></p>"};
  std::vector<std::string> cc = {"c@x.com"};
  // Without a semicolon the comma separates the recipients. The flag marks the message as HTML,
  // and AltBody then carries the same text without its tags.
  boleto.EnviarEmail("a@x.com, b@x.com", "Boleto", &msg, true, &cc);
  EXPECT_EQ(mail.para, (std::vector<std::string>{"a@x.com", "b@x.com"}));
  EXPECT_EQ(mail.AltBody, "Segue o boleto");
  ASSERT_EQ(mail.anexos.size(), 1u);
  EXPECT_EQ(mail.anexos[0].descricao, "boleto.pdf");
  EXPECT_EQ(mail.cc, cc);
  boleto.EnviarEmail("\"Silva, Ana\" <a@x.com>; b@x.com,c", "Boleto");
  EXPECT_EQ(mail.para, (std::vector<std::string>{"\"Silva, Ana\" <a@x.com>", "b@x.com,c"}));

  // Sent from the title, the PDF holds that title alone and carries its index 0 in the name;
  // afterwards the front end's index is back at -1.
  t.EnviarEmail("a@x.com", "Boleto");
  EXPECT_EQ(mail.anexos[0].arquivo, "/tmp/boletos/boleto_0.pdf");
  EXPECT_EQ(fc.IndiceImprimirIndividual, -1);
  // Two messages from the component and one from the title; the refused first attempt does not
  // count.
  EXPECT_EQ(mail.enviados, 3);
  boleto.SetRUDaBoletoFC(nullptr);
}

TEST_F(Componente, LigacaoAoEmailDesfeitaQuandoOEmailSai) {
  {
    // Destroyed at the end of this block while the component lives on, so the mail object itself
    // must clear the component's pointer.
    testing::MailFalso mail;
    boleto.SetMAIL(&mail);
    EXPECT_EQ(boleto.MAIL(), &mail);
  }
  EXPECT_EQ(boleto.MAIL(), nullptr);
  // Sending now refuses as without a mail component, instead of reaching a destroyed one.
  try {
    boleto.EnviarEmail("jose@exemplo.com.br", "Boleto");
    FAIL() << "no refusal";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Componente RUDaMail não associado");
  }
  // Two slip components on one mail component; the one that goes first is forgotten by
  // it, the other loses its link with it.
  auto mail = std::make_unique<testing::MailFalso>();
  {
    // This component goes first, at the end of the block. Had the mail object kept its pointer,
    // the reset below would reach a destroyed component.
    TRUDaBoleto outro;
    outro.SetMAIL(mail.get());
    boleto.SetMAIL(mail.get());
  }
  EXPECT_EQ(boleto.MAIL(), mail.get());
  mail.reset();
  EXPECT_EQ(boleto.MAIL(), nullptr);
}

struct DriverFalso : TBoletoWSDriver {
  int codigo = 0;
  std::string msg;
  bool falhar = false;
  bool Enviar() override {
    if (falhar) throw std::runtime_error("sem conexão");
    return true;
  }
  int CodRetorno() const override { return codigo; }
  std::string Msg() const override { return msg; }
};

TEST_F(Componente, RegistroOnlinePeloServicoAssociado) {
  DriverFalso* ultimo = nullptr;
  // Each driver is a copy of this one made when the component asks for it, so changes here take
  // effect from the next sending on.
  DriverFalso modelo;
  boleto.CriarBoletoWS = [&](TRUDaBoleto&) {
    auto d = std::make_unique<DriverFalso>(modelo);
    ultimo = d.get();
    return d;
  };
  EXPECT_THROW(boleto.Enviar(), ERUDaBoletoException);  // tpInclui with no titles
  boleto.Configuracoes().WebService.Operacao = TOperacao::tpConsulta;
  // Puts one old answer in the list. The count of 0 after sending shows that the list is emptied
  // for each consultation, which needs no titles.
  boleto.CriarRetornoWebNaLista();
  EXPECT_TRUE(boleto.EnviarBoleto());
  EXPECT_EQ(boleto.ListaConsultaRetornoWeb().Count(), 0);
  modelo.falhar = true;
  try {
    boleto.Enviar();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    // The driver's runtime_error reaches the caller as the component's own exception, with "Erro:
    // " in front.
    EXPECT_STREQ(e.what(), "Erro: sem conexão");
  }
  // falhar is still true, so Enviar throws again. With a return code other than 0 the driver's
  // code and message are reported in place of the exception's text.
  modelo.codigo = 401;
  modelo.msg = "Token inválido";
  try {
    boleto.Enviar();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Erro: 401\r\nToken inválido\r\n");
  }
  (void)ultimo;
}

TEST_F(Componente, OcorrenciasDeRemessa) {
  auto lista = boleto.GetOcorrenciasRemessa();
  // Fatal on a wrong size, because the checks below index the list directly. Entry 48 shows that
  // an entry may have no description.
  ASSERT_EQ(lista.size(), 77u);
  EXPECT_EQ(lista[1].Tipo, TRUDaTipoOcorrencia::toRemessaBaixar);
  EXPECT_EQ(lista[47].Descricao, "Remessa Negativacao Serasa");
  EXPECT_EQ(lista[48].Descricao, "");
}

}  // namespace
}  // namespace boleto
