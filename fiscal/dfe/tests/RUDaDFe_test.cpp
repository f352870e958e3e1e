/*
 * Tests the general services of the component: saving XML, converting text to UTF-8, choosing a
 * schema by version, composing e-mail and telling the time in the configured zone. Tests that
 * touch the disk work inside an Instalacao and build their own component, so they share no files.
 * The time zone is the exception, as it also reaches a global configuration that its test has to
 * put back.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/tests/Ambiente.h"

namespace {
using namespace fiscal;
using testing_support::readFile;

TEST(Gravar, ArquivoUTF8NaPastaCertaSemMarcador) {
  fiscal_teste::Instalacao inst;
  TRUDaDFe c;
  c.Configuracoes().Arquivos().setPathSalvar((inst.dir / "salvar" / "sub").string());
  // A bare name goes into PathSalvar, whose folders are made.
  ASSERT_TRUE(c.Gravar("a.xml", "<a>ação<-><-></a>", "", true));
  EXPECT_EQ(readFile(inst.dir / "salvar" / "sub" / "a.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ação</a>");
  // Text of the older code page is converted; a declared UTF-8 text is left alone.
  ASSERT_TRUE(c.Gravar("b.xml", "<b>a\xe7\xe3o</b>", (inst.dir / "outra").string(), false));
  EXPECT_EQ(readFile(inst.dir / "outra" / "b.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b>ação</b>");
  const std::string declarado = "<?xml version=\"1.0\" encoding=\"utf-8\"?><c/>";
  ASSERT_TRUE(c.Gravar((inst.dir / "c.xml").string(), declarado, "", false));
  EXPECT_EQ(readFile(inst.dir / "c.xml"), declarado);
}

// UTF-8 runs are kept, a stray byte is read as Windows-1252, and a text without the
// declaration gets one.
TEST(ConverterParaUTF8, MisturaDeAsciiUtf8E1252) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // E9 alone becomes é and 80 becomes €, but C3 A7 and C3 A3 are already valid UTF-8 pairs for ç
  // and ã and are kept. The next line shows that a declared text is returned untouched, even with
  // a stray E9 in it.
  EXPECT_EQ(ConverterParaUTF8("<a>caf\xE9 a\xC3\xA7\xC3\xA3o \x80</a>"), decl + "<a>café ação €</a>");
  EXPECT_EQ(ConverterParaUTF8(decl + "<a>\xE9</a>"), decl + "<a>\xE9</a>");
  EXPECT_EQ(ConverterParaUTF8(""), decl);
}

// A byte-order mark in front goes before the declaration is looked for: a declaration is
// never put in front of a mark, and a UTF-16 text with its mark is read as UTF-16.
TEST(ConverterParaUTF8, MarcaDeOrdemNaFrente) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string bom = "\xEF\xBB\xBF";
  // The UTF-16 rows give their length because the text contains zero bytes, at which a plain
  // literal would be cut short: two bytes of mark plus four characters of two bytes make 10. The
  // first of them is little-endian, the second big-endian.
  const std::pair<std::string, std::string> casos[] = {
      {bom + decl + "<a>ação</a>", decl + "<a>ação</a>"},
      {bom + "<a>ação</a>", decl + "<a>ação</a>"},
      {std::string("\xFF\xFE<\0a\0/\0>\0", 10), decl + "<a/>"},
      {std::string("\xFE\xFF\0<\0a\0/\0>", 10), decl + "<a/>"},
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(ConverterParaUTF8(entrada), esperado) << entrada;
}

TEST(Gravar, SemNomeDeArquivoPassaPeloLog) {
  fiscal_teste::Instalacao inst;
  TRUDaDFe c;
  std::vector<std::string> log;
  bool tratar = false;
  c.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    log.push_back(linha);
    tratado = tratar;
  };
  // The final slash leaves a path with a folder and no file name, which is the error wanted here.
  const std::string semNome = (inst.dir / "pasta").string() + "/";
  try {
    c.Gravar(semNome, "<a/>");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Erro ao salvar.\r\nNome de arquivo não informado");
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "ERRO: Erro ao salvar.\r\nNome de arquivo não informado");
  tratar = true;
  EXPECT_FALSE(c.Gravar(semNome, "<a/>"));
  // Starts as true to show that FazerLog sets the flag to false even when the message is empty and
  // the handler is not called.
  bool tratado = true;
  c.FazerLog("", tratado);
  EXPECT_FALSE(tratado);
  EXPECT_EQ(log.size(), 2u);  // an empty message never reaches the handler
}

TEST(Schemas, VersaoMaisAltaQueNaoPassaDaPedida) {
  fiscal_teste::Instalacao inst;
  struct Caso {
    const char* nome;
    std::vector<std::string> arquivos;
    double pedida;
    std::string esperado;
    double versao;
  };
  // With 3.10 and 4.01 present, a request for 4.00 passes over 4.01 and takes 3.10, and the
  // version argument becomes 3.10. With 4.01 alone nothing fits, so the path is empty and the
  // version 0. A request for 0 takes the file that has no version in its name.
  const Caso casos[] = {
      {"exata", {"nfe_v3.10.xsd", "nfe_v4.00.xsd"}, 4.00, "nfe_v4.00.xsd", 4.00},
      {"a anterior", {"nfe_v3.10.xsd", "nfe_v4.01.xsd"}, 4.00, "nfe_v3.10.xsd", 3.10},
      {"nenhuma abaixo", {"nfe_v4.01.xsd"}, 4.00, "", 0},
      {"sem versão", {"nfe.xsd", "nfe_v4.00.xsd"}, 0, "nfe.xsd", 0},
  };
  int n = 0;
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // A folder for each case keeps the files of one from being found by the next.
    const auto pasta = inst.dir / ("schemas" + std::to_string(n++));
    std::filesystem::create_directories(pasta);
    for (const auto& a : k.arquivos) testing_support::writeFile(pasta / a, "<xs:schema/>");
    TRUDaDFe c;
    c.Configuracoes().Arquivos().setPathSchemas(pasta.string());
    double v = k.pedida;
    const std::string r = c.LocalizarSchema("nfe", v);
    EXPECT_EQ(r, k.esperado.empty() ? "" : pasta.string() + "/" + k.esperado);
    EXPECT_DOUBLE_EQ(v, k.versao);
  }
  TRUDaDFe c;
  std::filesystem::create_directories(inst.dir / "vazia");
  c.Configuracoes().Arquivos().setPathSchemas((inst.dir / "vazia").string());
  double v = 4;
  try {
    // A folder with no schema at all raises an error, unlike the case above where schemas exist
    // but are all too new and the result is an empty path.
    c.LocalizarSchema("nfe", v);
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Nenhum arquivo de Schema encontrado na pasta: \r\n" +
                                         (inst.dir / "vazia").string() + "/");
  }
  EXPECT_EQ(c.VersaoDoArquivoSchema("consStatServ_v4.00.xsd"), "4.00");
  EXPECT_EQ(c.VersaoParaTexto(3.1), "3.10");
  // The dot is read as a thousands separator and the comma as the decimal mark, so " 1.234,5 "
  // gives 1234.5 once the blanks are gone. Text that is not a number gives 0.
  EXPECT_DOUBLE_EQ(c.TextoParaVersao(" 1.234,5 "), 1234.5);
  EXPECT_DOUBLE_EQ(c.TextoParaVersao("x"), 0);
}

// Sends nothing and writes down each call in order, so the test can compare the whole sequence as
// well as the arguments.
struct MailFalso : TRUDaMail {
  std::vector<std::string> feitos;
  void Clear() override { feitos.push_back("Clear"); }
  void AddAddress(const std::string& e, const std::string&) override { feitos.push_back("Para " + e); }
  void AddCC(const std::string& e, const std::string&) override { feitos.push_back("CC " + e); }
  void AddBCC(const std::string& e) override { feitos.push_back("BCC " + e); }
  void AddReplyTo(const std::string& e, const std::string&) override { feitos.push_back("Responder " + e); }
  void ClearAttachments() override { feitos.push_back("SemAnexos"); }
  void AddAttachmentData(const std::string& d, const std::string& n) override {
    feitos.push_back("Anexo " + n + " " + d);
  }
  void AddAttachment(const std::string& a, const std::string&) override { feitos.push_back("Arquivo " + a); }
  void Send(bool) override { feitos.push_back("Enviar"); }
};

TEST(EnviarEmail, ComposicaoPeloComponenteDeMail) {
  TRUDaDFe c;
  try {
    c.EnviarEmail("a@b", "x");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Componente RUDaMail não associado");
  }
  MailFalso m;
  c.setMAIL(&m);
  const std::vector<std::string> msg{"<p>Segue a <b>NF-e</b></p>"}, cc{"c@d"}, anexos{"/tmp/danfe.pdf"};
  const std::string xml = "<nfeProc/>";
  c.EnviarEmail("cliente@loja", "NF-e 1234", &msg, &cc, &anexos, &xml, "nfe.xml");
  EXPECT_EQ(m.Subject, "NF-e 1234");
  EXPECT_EQ(m.AltBody, "Segue a NF-e");
  // The order is part of what is checked: the old state is cleared first, the XML held in memory
  // is attached before the files, and Send comes after everything else. AltBody above is the HTML
  // message without its tags.
  const std::vector<std::string> esperado{"Clear",       "Para cliente@loja", "SemAnexos", "Anexo nfe.xml <nfeProc/>",
                                          "Arquivo /tmp/danfe.pdf", "CC c@d", "Enviar"};
  EXPECT_EQ(m.feitos, esperado);
}

}  // namespace

namespace {
using namespace fiscal;

TEST(HoraAtual, NoFusoConfigurado) {
  TRUDaDFe c;
  auto& tz = c.Configuracoes().WebServices().TimeZoneConf;
  const auto diferencaMin = [](const rtl::DateTime& a, const rtl::DateTime& b) {
    // Serial values count days, so 1440 turns the difference into minutes; the tolerance of 0.1
    // used below is six seconds.
    return (a.toSerial() - b.toSerial()) * 1440.0;
  };
  EXPECT_NEAR(diferencaMin(DataHoraAtualFusoConfigurado(c), rtl::DateTime::now()), 0, 0.1);
  tz.setModoDeteccao(tzManual);
  tz.setTimeZoneStr("-05:00");
  // UTC minus five hours, whatever the machine's own zone.
  std::time_t agora = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&agora, &utc);
  const rtl::DateTime emUtc{{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}, {utc.tm_hour, utc.tm_min, utc.tm_sec, 0}};
  // Five hours behind UTC is -5 x 60 = -300 minutes.
  EXPECT_NEAR(diferencaMin(DataHoraAtualFusoConfigurado(c), emUtc), -300, 0.1);
  // Asking for the time has also carried the component's zone into the global configuration. The
  // next line sets that back to the system's zone, or later tests in the same process would run at
  // -05:00.
  EXPECT_EQ(TimeZoneConfGlobal().TimeZoneStr(), "-05:00");
  TimeZoneConfGlobal().setModoDeteccao(tzSistema);
}

}  // namespace
