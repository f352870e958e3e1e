/*
 * Exercises a component's configuration from its setters to the disk: the rules setters apply and
 * forward to the SSL facade, the default and per-document folders, and the secrets in the INI
 * file. Each test opens an Instalacao before it creates a component, because default paths come
 * from the program folder set there and the sealing key file lies in its temporary directory. The
 * INI tests check the file's text and then read it into a fresh component, so the values found can
 * only have come from the file.
 */
#include <gtest/gtest.h>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/util/Criptografia.h"

namespace {
using namespace fiscal;
using testing_support::readFile;

TEST(Configuracoes, SettersComRegras) {
  fiscal_teste::Instalacao inst;
  TRUDaDFe c;
  auto& ws = c.Configuracoes().WebServices();
  ws.setUF("sp");
  ws.setUF("MG");
  EXPECT_EQ(ws.UF(), "MG");
  EXPECT_EQ(ws.UFCodigo(), 31);
  // An unknown state neither raises nor clears the setting: the last accepted one, MG, stays.
  ws.setUF("XX");
  EXPECT_EQ(ws.UF(), "MG");
  // Values that are too low are replaced, not refused: 0 attempts ends as 5, and an interval of
  // 200 is raised to 1000.
  ws.setTentativas(0);
  EXPECT_EQ(ws.Tentativas(), 5);
  ws.setIntervaloTentativas(200);
  EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
  EXPECT_EQ(ws.AmbienteCodigo(), 2);
  EXPECT_EQ(c.Configuracoes().Geral().FormaEmissaoCodigo(), 1);

  auto& g = c.Configuracoes().Geral();
  g.setSSLLib(libOpenSSL);
  EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
  EXPECT_EQ(g.SSLHttpLib(), httpOpenSSL);
  EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(c.SSL().SSLCryptLib(), cryOpenSSL);  // forwarded to the facade
  // libOpenSSL set the cryptography, HTTP and signature libraries together. Changing just one of
  // them breaks that preset, so SSLLib must now report libCustom.
  g.setSSLHttpLib(httpWinHttp);
  EXPECT_EQ(g.SSLLib(), libCustom);
  g.setFormatoAlerta("sem marcadores");
  EXPECT_EQ(g.FormatoAlerta(), kFormatoAlertaPadrao);

  auto& a = c.Configuracoes().Arquivos();
  // A day folder exists only inside a month folder, so switching the day on brings the month with
  // it, and switching the month off takes the day away.
  a.setSepararPorDia(true);
  EXPECT_TRUE(a.SepararPorMes());
  a.setSepararPorMes(false);
  EXPECT_FALSE(a.SepararPorDia());

  ws.setProxyHost("proxy.loja");
  ws.setTimeOut(1500);
  // The serial number is stored without spaces and in capitals, and the facade must receive that
  // normalized form, not the text as typed.
  c.Configuracoes().Certificados().setNumeroSerie("ab 12 cd");
  EXPECT_EQ(c.Configuracoes().Certificados().NumeroSerie(), "AB12CD");
  EXPECT_EQ(c.SSL().NumeroSerie(), "AB12CD");
  EXPECT_EQ(c.SSL().ProxyHost, "proxy.loja");
  EXPECT_EQ(c.SSL().TimeOut, 1500);
  c.Configuracoes().Certificados().setSenha("segredo");
  EXPECT_EQ(c.Configuracoes().Certificados().Senha(), "segredo");
  EXPECT_EQ(c.SSL().Senha(), "segredo");
}

TEST(Configuracoes, PastasPadraoSoComDono) {
  fiscal_teste::Instalacao inst;
  TRUDaDFe c;
  EXPECT_EQ(c.Configuracoes().Arquivos().PathSalvar(), (inst.programa / "Docs").string() + "/");
  EXPECT_EQ(c.Configuracoes().Arquivos().PathSchemas(), (inst.programa / "Schemas").string() + "/");
  EXPECT_EQ(c.Configuracoes().Arquivos().IniServicos(), (inst.programa / "RUDaServicos.ini").string());
  // With no owning component the default folder stays empty instead of pointing into the program
  // folder.
  TConfiguracoes semDono(nullptr, "NFe");
  semDono.CriarPartes();
  EXPECT_EQ(semDono.Arquivos().PathSalvar(), "");
}

// The work folder's schema folder takes the schemas the program carries, once; a schema
// already there (an installation's own) is kept.
TEST(Configuracoes, SchemasDoProgramaVaoParaAPastaDaInstalacao) {
  fiscal_teste::Instalacao inst;
  const auto carregados = inst.programa / "Schemas" / "NFe";
  std::filesystem::create_directories(carregados);
  testing_support::writeFile(carregados / "nfe_v4.00.xsd", "<xs:schema/>");
  testing_support::writeFile(carregados / "tiposBasico_v4.00.xsd", "<xs:schema/>");
  const auto pasta = inst.dir / "trabalho" / "NF-e" / "Schemas";
  EXPECT_EQ(InstalaSchemas(pasta, "NFe"), pasta.string() + "/");
  EXPECT_EQ(testing_support::readFile(pasta / "nfe_v4.00.xsd"), "<xs:schema/>");
  EXPECT_EQ(testing_support::readFile(pasta / "tiposBasico_v4.00.xsd"), "<xs:schema/>");
  // One schema is altered and the other removed, so the second call shows both rules at once: the
  // local text survives and the missing file is copied again.
  testing_support::writeFile(pasta / "nfe_v4.00.xsd", "<xs:schema id=\"local\"/>");
  std::filesystem::remove(pasta / "tiposBasico_v4.00.xsd");
  InstalaSchemas(pasta, "NFe");
  EXPECT_EQ(testing_support::readFile(pasta / "nfe_v4.00.xsd"), "<xs:schema id=\"local\"/>");
  EXPECT_TRUE(std::filesystem::exists(pasta / "tiposBasico_v4.00.xsd"));
  // A program without its copy leaves the folder as it is.
  const auto outra = inst.dir / "outra";
  // The path comes back with its final slash even when there was nothing to copy and the folder
  // was not created.
  EXPECT_EQ(InstalaSchemas(outra, "MDFe"), outra.string() + "/");
  EXPECT_FALSE(std::filesystem::exists(outra));
}

TEST(Configuracoes, PastasDosDocumentos) {
  fiscal_teste::Instalacao inst;
  const rtl::DateTime data{{2024, 3, 5}, {10, 0, 0, 0}};
  struct Caso {
    const char* nome;
    bool ano, mes, dia;
    std::string esperado;
  };
  // For 5 March 2024 the month folder is "202403" when no year folder stands above it, but only
  // "03" inside "2024"; the day adds one more level, "05".
  const Caso casos[] = {
      {"mês sem ano", false, true, false, "202403"},
      {"mês e dia", false, true, true, "202403/05"},
      {"ano e mês", true, true, false, "2024/03"},
      {"só ano", true, false, false, "2024"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    TRUDaDFe c;
    auto& a = c.Configuracoes().Arquivos();
    a.setPathSalvar((inst.dir / "docs").string());
    a.SepararPorAno = k.ano;
    a.setSepararPorMes(k.mes);
    // This must follow the month setter, which would clear the day if it were given false
    // afterwards.
    if (k.dia) a.setSepararPorDia(true);
    const std::string p = a.GetPath("", "", "", "", data);
    EXPECT_EQ(p, (inst.dir / "docs").string() + "/" + k.esperado);
    // GetPath also creates the folder it returns, so callers can write there at once.
    EXPECT_TRUE(std::filesystem::is_directory(p));
  }
  TRUDaDFe c;
  auto& a = c.Configuracoes().Arquivos();
  a.setPathSalvar((inst.dir / "docs").string());
  a.SepararPorCNPJ = true;
  a.SepararPorModelo = true;
  // The CNPJ is reduced to its digits, since its slash would otherwise split the folder in two;
  // the model then becomes the level below it.
  EXPECT_EQ(a.GetPath("", "", "11.222.333/0001-81", "", data, "NFe"),
            (inst.dir / "docs").string() + "/11222333000181/NFe");
  a.SepararPorCNPJ = false;  // the order was fixed by the first call
  EXPECT_EQ(a.GetPath("", "", "11.222.333/0001-81", "", data, "NFe"),
            (inst.dir / "docs").string() + "/11222333000181/NFe");

  TRUDaDFe d;
  auto& b = d.Configuracoes().Arquivos();
  b.setPathSalvar((inst.dir / "docs").string());
  b.AdicionarLiteral = true;
  // The literal is not repeated when the given path already ends with it: "Down" stays "Down", not
  // "Down/Down".
  EXPECT_EQ(b.GetPath((inst.dir / "Down").string(), "Down"), (inst.dir / "Down").string());
  b.DownloadDFe.SepararPorNome = true;
  // The name loses its spaces and final dot to become a folder, and it comes before the literal.
  EXPECT_EQ(b.GetPathDownload("Empresa X Ltda."), (inst.dir / "docs").string() + "/EmpresaXLtda/Down");
  // An empty name adds no level even with SepararPorNome on, and the event's own name goes below
  // "Evento".
  EXPECT_EQ(b.GetPathDownloadEvento(teCancelamento, ""), (inst.dir / "docs").string() + "/Evento/Cancelamento");
}

TEST(ConfiguracoesIni, GravaELeSegredosSelados) {
  fiscal_teste::Instalacao inst;
  const auto arquivo = inst.dir / "fiscal.ini";
  {
    TRUDaDFe c;
    auto& conf = c.Configuracoes();
    conf.ChaveCryptINI = "chave";
    conf.WebServices().setUF("PR");
    conf.WebServices().setProxyHost("proxy.loja");
    conf.WebServices().setProxyPass("senha-do-proxy");
    conf.Certificados().setSenha("senha-do-certificado");
    // The explicit length keeps the zero bytes: 8 takes the four escaped bytes, "pfx" and the
    // literal's terminator. Built as a plain C string, the value would stop after three bytes, so
    // this shows that binary data survives the INI text.
    conf.Certificados().setDadosPFX(std::string("\x30\x82\x01\x00pfx", 8));
    conf.Certificados().VerificarValidade = false;
    conf.Certificados().setModuloPKCS11("/usr/lib/token/libtoken-pkcs11.so");
    conf.RespTec().IdCSRT = 7;
    conf.RespTec().CSRT = "CSRT-SECRETO";
    ini::IniFile ini(arquivo);
    conf.GravarIni(ini);
    ini.save();
  }
  // The raw text is searched, so a secret left readable under any section or key would be found.
  const std::string texto = readFile(arquivo);
  for (const char* segredo : {"senha-do-proxy", "senha-do-certificado", "CSRT-SECRETO"})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  ini::IniFile lido(arquivo);
  EXPECT_TRUE(secrets::isSealed(lido.readString("DFe", "Senha")));
  EXPECT_TRUE(secrets::isSealed(lido.readString("Proxy", "Senha")));

  TRUDaDFe c;
  c.Configuracoes().ChaveCryptINI = "chave";
  c.Configuracoes().LerIni(lido);
  // SegredoLegado stays false because the secrets read here were already sealed.
  EXPECT_FALSE(c.Configuracoes().SegredoLegado);
  EXPECT_EQ(c.Configuracoes().WebServices().UF(), "PR");
  EXPECT_EQ(c.Configuracoes().WebServices().ProxyPass(), "senha-do-proxy");
  EXPECT_EQ(c.Configuracoes().Certificados().Senha(), "senha-do-certificado");
  EXPECT_EQ(c.Configuracoes().Certificados().DadosPFX(), std::string("\x30\x82\x01\x00pfx", 8));
  EXPECT_FALSE(c.Configuracoes().Certificados().VerificarValidade);
  EXPECT_EQ(c.SSL().ModuloPKCS11, "/usr/lib/token/libtoken-pkcs11.so");
  EXPECT_EQ(c.Configuracoes().RespTec().IdCSRT, 0);  // without a family section nothing of it is kept
}

// Gives the configuration a family section, "NFe". The CSRT and its number are kept there, so a
// plain TRUDaDFe would not carry them through the file.
struct ComponenteNFe : TRUDaDFe {
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override {
    return std::make_unique<TConfiguracoes>(this, "NFe");
  }
};

TEST(ConfiguracoesIni, FormaAntigaLidaUmaVezERegravadaSelada) {
  fiscal_teste::Instalacao inst;
  struct Caso {
    const char* nome;
    std::string chaveIni;   // the INI key of the configuration
    std::string chaveProxy; // what scrambled the proxy password: that key, or the host
  };
  const Caso casos[] = {{"com chave do INI", "k3y", "k3y"}, {"sem chave do INI", "", "px.loja"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    const auto arquivo = inst.dir / "antigo.ini";
    const std::string senhaAntiga = Base64Encode(EmbaralharXOR("cert123", k.chaveIni));
    // The old file is written by hand and anew for each case: both passwords are XOR-scrambled and
    // in Base64, while the CSRT stands in plain text.
    testing_support::writeFile(arquivo, "[DFe]\r\nUF=RS\r\nSenha=" + senhaAntiga +
                                            "\r\n[Proxy]\r\nServidor=px.loja\r\nSenha=" +
                                            Base64Encode(EmbaralharXOR("prox456", k.chaveProxy)) +
                                            "\r\n[NFe]\r\nIdCSRT=3\r\nCSRT=csrt789\r\n");
    {
      ComponenteNFe c;
      TConfiguracoes& conf = c.Configuracoes();
      // The key must be in place before LerIni, which needs it to recover the old passwords.
      conf.ChaveCryptINI = k.chaveIni;
      ini::IniFile ini(arquivo);
      // Reading is what converts the file: the test calls neither GravarIni nor save, yet the
      // checks after this block expect sealed values on disk.
      conf.LerIni(ini);
      EXPECT_TRUE(conf.SegredoLegado);
      EXPECT_EQ(conf.Certificados().Senha(), "cert123");
      EXPECT_EQ(conf.WebServices().ProxyPass(), "prox456");
      EXPECT_EQ(conf.RespTec().IdCSRT, 3);
      EXPECT_EQ(conf.RespTec().CSRT, "csrt789");
    }
    // The file now holds the sealed forms only, and reads the same again.
    const std::string depois = readFile(arquivo);
    EXPECT_EQ(depois.find(senhaAntiga), std::string::npos);
    EXPECT_EQ(depois.find("csrt789"), std::string::npos);
    ini::IniFile relido(arquivo);
    for (auto [secao, chave] : {std::pair{"DFe", "Senha"}, {"Proxy", "Senha"}, {"NFe", "CSRT"}})
      EXPECT_TRUE(secrets::isSealed(relido.readString(secao, chave))) << secao << "/" << chave;
    ComponenteNFe c;
    c.Configuracoes().ChaveCryptINI = k.chaveIni;
    c.Configuracoes().LerIni(relido);
    // False on the second reading shows that the conversion happens once and that the sealed file
    // no longer counts as the old form.
    EXPECT_FALSE(c.Configuracoes().SegredoLegado);
    EXPECT_EQ(c.Configuracoes().Certificados().Senha(), "cert123");
    EXPECT_EQ(c.Configuracoes().WebServices().ProxyPass(), "prox456");
    EXPECT_EQ(c.Configuracoes().RespTec().CSRT, "csrt789");
  }
}

}  // namespace
