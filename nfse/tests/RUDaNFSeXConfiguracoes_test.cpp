/*
 * Exercises the path from a municipality code to a working provider, and the settings kept around
 * it. Setting the code looks up the municipality's row, fills in name, state, provider and
 * version, and has the component create the matching registered class or end up with none. Further
 * tests save the settings to an INI file and load them into another component, resolve the output
 * folders, and compute the integrity digest. Tests of the lookup use either an installation with
 * its own municipality file or one without it, where the built-in table answers.
 */
#include "nfse/RUDaNFSeXConfiguracoes.h"

#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse/tests/ProvidersTeste.h"

namespace nfse {
namespace {

using nfse_teste::Instalacao;

TEST(EscolhaDoMunicipio, MunicipioComProvedorCriaOProvider) {
  Instalacao inst;
  TRUDaNFSeX c;
  auto& g = c.Configuracoes().Geral();
  g.setCodigoMunicipio(1505304);
  EXPECT_EQ(g.xMunicipio(), "Oriximina");
  EXPECT_EQ(g.xUF(), "PA");
  EXPECT_EQ(g.xProvedor(), "ISSNet");
  EXPECT_EQ(g.Provedor, proISSNet);
  EXPECT_EQ(g.Versao, ve204);
  ASSERT_NE(c.Provider(), nullptr);
  EXPECT_TRUE(c.Provider()->ConfigGeral().Params.TemParametro("NaoDividir100"));
  // The city's own address wins; the link the city lacks comes from the provider section.
  EXPECT_EQ(c.Provider()->ConfigWebServices().Producao.GerarNFSe, "https://127.0.0.1:1/v2");
  EXPECT_EQ(c.Provider()->ConfigWebServices().Homologacao.LinkURL, "https://nfse.teste.gov/h?n=%NumeroNFSe%");
  EXPECT_TRUE(g.ServicosDisponibilizados.EnviarUnitario);
  EXPECT_TRUE(g.Autenticacao.RequerCertificado);
  c.Provider()->ConfigGeral().NumMaxRpsEnviar = 7;  // a mark on the provider made first
  g.setCodigoMunicipio(1505304);                   // the same code again rebuilds it
  ASSERT_NE(c.Provider(), nullptr);
  // Reading 50 and not the 7 set above shows that choosing the same code again made a new
  // provider, so changes made directly on a provider are lost at that point.
  EXPECT_EQ(c.Provider()->ConfigGeral().NumMaxRpsEnviar, 50);
}

struct CasoFalha {
  int codigo;
  const char* mensagem;
};

// A failed choice raises its message and leaves the component without a provider, so
// nothing goes to the previous municipality.
TEST(EscolhaDoMunicipio, FalhasNaoDeixamOProviderAnterior) {
  Instalacao inst;
  // A code with no row and a municipality with no provider give different messages; the second can
  // name the city because its row was found.
  const CasoFalha casos[] = {
      {9999999, "Código do Município [9999999] não Encontrado."},
      {1500107, "CodIBGE/Município: [1500107/Abaetetuba] não está associado a nenhum Provedor."},
      {1500206, "Código do Município [1500206] não Encontrado."},
  };
  for (const auto& caso : casos) {
    TRUDaNFSeX c;
    // A valid municipality is chosen first so that there is a provider to lose; without it the
    // null check after the failure would prove nothing.
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
    ASSERT_NE(c.Provider(), nullptr);
    try {
      c.Configuracoes().Geral().setCodigoMunicipio(caso.codigo);
      ADD_FAILURE() << caso.codigo << " was accepted";
    } catch (const fiscal::ERUDaDFeException& e) {
      EXPECT_EQ(std::string(e.what()), caso.mensagem);
    }
    EXPECT_EQ(c.Provider(), nullptr) << caso.codigo;
    EXPECT_THROW(c.Emitir("1"), ERUDaNFSeException) << caso.codigo;
  }
}

TEST(EscolhaDoMunicipio, PadraoNacionalForcado) {
  Instalacao inst;
  TRUDaNFSeX c;
  auto& g = c.Configuracoes().Geral();
  // The layout has to be set before the code, since the lookup consults it. The same 1500107 that
  // is refused above for lack of a provider is accepted here and goes to the national standard.
  g.LayoutNFSe = lnfsPadraoNacionalv1;
  EXPECT_NO_THROW(g.setCodigoMunicipio(1500107));
  EXPECT_EQ(g.Provedor, proPadraoNacional);
  EXPECT_EQ(g.Versao, ve100);
  EXPECT_EQ(g.xProvedor(), "PadraoNacional");
}

// A pair (provider, version) without a registered class gives no provider.
TEST(EscolhaDoMunicipio, VersaoSemClasseNaoDaProvider) {
  Instalacao inst;
  TRUDaNFSeX c;
  c.Configuracoes().Geral().setCodigoMunicipio(3550308);  // Tecnos without Versao: 1.00
  EXPECT_EQ(c.Configuracoes().Geral().Versao, ve100);
  EXPECT_EQ(c.Provider(), nullptr);
  c.SetProvedor(kProvedorTesteV2, ve204);
  EXPECT_NE(c.Provider(), nullptr);
  c.SetProvedor(proActcon, ve203);  // Actcon has classes for 2.01 and 2.02 only
  EXPECT_EQ(c.Provider(), nullptr);
  // A served provider is selected again so that proNenhum has something to remove. SetProvedor
  // clears the provider and also records the choice in the general settings.
  c.SetProvedor(kProvedorTesteV2, ve204);
  c.SetProvedor(proNenhum, ve100);
  EXPECT_EQ(c.Provider(), nullptr);
  EXPECT_EQ(c.Configuracoes().Geral().Provedor, proNenhum);
}

TEST(EscolhaDoMunicipio, TabelaEmbutida) {
  fiscal_teste::Instalacao inst;  // no municipality file: the built-in table
  TRUDaNFSeX c;
  auto& g = c.Configuracoes().Geral();
  EXPECT_THROW(g.setCodigoMunicipio(9999999), fiscal::ERUDaDFeException);
  EXPECT_THROW(g.setCodigoMunicipio(1505304), fiscal::ERUDaDFeException);  // no provider in the table
  // The name is filled in even though the call threw, so the row's data is stored before the
  // missing provider is reported. The assignment test below relies on the same order.
  EXPECT_EQ(g.xMunicipio(), "Oriximina");
  // Curitiba comes from its provider's own table, with its version (no class serves it here).
  EXPECT_NO_THROW(g.setCodigoMunicipio(4106902));
  EXPECT_EQ(g.xProvedor(), "ISSCuritiba");
  EXPECT_EQ(g.Versao, ve201);
  const std::string tabela = TabelaMunicipiosEmbutida();
  std::size_t secoes = 0;
  // Each section header other than one at the very start of the text follows a line break, so
  // counting "\n[" counts sections. Searching on from p + 1 steps past the match just found.
  for (auto p = tabela.find("\n["); p != std::string::npos; p = tabela.find("\n[", p + 1)) ++secoes;
  EXPECT_GE(secoes, 5571u);
}

// Municipalities the component assigns itself have their provider in the built-in table,
// and a row with no public address says so under its section.
TEST(EscolhaDoMunicipio, AtribuicoesDaTabelaEmbutida) {
  fiscal_teste::Instalacao inst;
  TRUDaNFSeX c;
  auto& g = c.Configuracoes().Geral();
  const std::string tabela = TabelaMunicipiosEmbutida();
  const struct {
    int codigo;
    const char* nome;
    const char* provedor;
  } casos[] = {{3509502, "Campinas", "ISSDSF"},          {5002704, "Campo Grande", "ISSDSF"},
               {2211001, "Teresina", "ISSDSF"},          {3170206, "Uberlandia", "ISSDSF"},
               {3303500, "Nova Iguacu", "ISSDSF"},       {2111300, "Sao Luis", "ISSDSF"},
               {1501402, "Belem", "Siat"},               {3526803, "Lencois Paulista", "ISSLencois"},
               {3551504, "Serrana", "PriMax"},           {3512803, "Cosmopolis", "eISS"},
               {3508108, "Buritama", "Facundo"},         {3556354, "Vargem", "Prescon"},
               {3556701, "Vinhedo", "Prescon"}};
  for (const auto& caso : casos) {
    try {
      g.setCodigoMunicipio(caso.codigo);
    } catch (const fiscal::ERUDaDFeException&) {
      // no class serves the provider here: the table's row was read all the same
    }
    EXPECT_EQ(g.xMunicipio(), caso.nome) << caso.codigo;
    EXPECT_EQ(g.xProvedor(), caso.provedor) << caso.codigo;
    const auto secao = tabela.find("\n[" + std::to_string(caso.codigo) + "]\n");
    ASSERT_NE(secao, std::string::npos) << caso.codigo;
    // For the last section there is no next header and fim is npos; the length is then larger than
    // the text left, and substr stops at the end of the table.
    const auto fim = tabela.find("\n[", secao + 1);
    EXPECT_NE(tabela.substr(secao, fim - secao).find("; no public source gives this municipality's address"),
              std::string::npos)
        << caso.codigo;
  }
}

TEST(ConfiguracaoNFSe, IniGuardaTudoECredenciaisSelados) {
  Instalacao inst;
  const auto arquivo = inst.dir / "vorlen.ini";
  {
    // The first component lives only inside this block. What the second one shows later can
    // therefore come only from the file.
    TRUDaNFSeX c;
    auto& g = c.Configuracoes().Geral();
    g.setCodigoMunicipio(1505304);
    g.CNPJPrefeitura = "04838793000173";
    g.ConsultaLoteAposEnvio = false;
    g.Emitente.CNPJ = "11222333000181";
    g.Emitente.WSUser = "oficina";
    g.Emitente.WSSenha = "senha-secreta-1";
    g.Emitente.WSFraseSecr = "frase-secreta-2";
    g.Emitente.WSChaveAcesso = "chave-acesso-3";
    g.Emitente.WSChaveAutoriz = "chave-autoriz-4";
    g.Emitente.DadosEmitente.Email = "loja@teste.com";
    c.Configuracoes().Arquivos().PathRPS = "/tmp/rps";
    c.Configuracoes().Arquivos().NomeLongoNFSe = true;
    ini::IniFile ini(arquivo);
    c.Configuracoes().GravarIni(ini);
    ini.save();
  }
  std::ifstream f(arquivo);
  // The file is read as raw text, not through IniFile, so the check sees what is really on disk.
  // The four secrets must not appear there in clear, yet must come back intact after LerIni.
  const std::string texto((std::istreambuf_iterator<char>(f)), {});
  for (const char* segredo : {"senha-secreta-1", "frase-secreta-2", "chave-acesso-3", "chave-autoriz-4"})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  TRUDaNFSeX d;
  ini::IniFile ini(arquivo);
  d.Configuracoes().LerIni(ini);
  auto& g = d.Configuracoes().Geral();
  EXPECT_EQ(g.CodigoMunicipio(), 1505304);
  // Loading does more than copy values: the saved municipality code is applied again, which
  // creates the provider.
  EXPECT_NE(d.Provider(), nullptr);
  EXPECT_EQ(g.CNPJPrefeitura, "04838793000173");
  EXPECT_FALSE(g.ConsultaLoteAposEnvio);
  EXPECT_EQ(g.Emitente.WSUser, "oficina");
  EXPECT_EQ(g.Emitente.WSSenha, "senha-secreta-1");
  EXPECT_EQ(g.Emitente.WSFraseSecr, "frase-secreta-2");
  EXPECT_EQ(g.Emitente.WSChaveAcesso, "chave-acesso-3");
  EXPECT_EQ(g.Emitente.WSChaveAutoriz, "chave-autoriz-4");
  EXPECT_EQ(g.Emitente.DadosEmitente.Email, "loja@teste.com");
  EXPECT_EQ(d.Configuracoes().Arquivos().PathRPS, "/tmp/rps");
  EXPECT_TRUE(d.Configuracoes().Arquivos().NomeLongoNFSe);
}

TEST(ConfiguracaoNFSe, CredencialAntigaEmClaroELida) {
  Instalacao inst;
  const auto arquivo = inst.dir / "antigo.ini";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // IniFile opens it.
  std::ofstream(arquivo) << "[NFSe]\nEmitente.WSSenha=senhaantiga\n";
  TRUDaNFSeX c;
  ini::IniFile ini(arquivo);
  c.Configuracoes().LerIni(ini);
  EXPECT_EQ(c.Configuracoes().Geral().Emitente.WSSenha, "senhaantiga");
  std::ifstream f(arquivo);
  const std::string texto((std::istreambuf_iterator<char>(f)), {});
  // The test never saves the file itself, so loading must have rewritten it: a password found in
  // clear is read once and no longer stands there in clear afterwards.
  EXPECT_EQ(texto.find("senhaantiga"), std::string::npos);
}

TEST(ConfiguracaoNFSe, PastasDosArquivos) {
  Instalacao inst;
  TRUDaNFSeX c;
  auto& a = c.Configuracoes().Arquivos();
  const auto base = inst.dir.path() / "Dados";
  a.PathGer = base.string();
  // With no folder set for the RPS, the path is built under PathGer, and asking for it also
  // creates the directory.
  EXPECT_EQ(std::filesystem::path(a.GetPathRPS()), base / "Recibos");
  EXPECT_TRUE(std::filesystem::is_directory(base / "Recibos"));
  a.AdicionarLiteral = true;
  // With the ordering list emptied, the literal adds just the "NFSe" level between the base folder
  // and "Recibos".
  a.OrdenacaoPath.clear();
  EXPECT_EQ(std::filesystem::path(a.GetPathRPS()), base / "NFSe" / "Recibos");
  // Events follow the notes' folder once it is set, not PathGer, and the "NFSe" level is not added
  // there although the literal is still on.
  a.PathNFSe = (inst.dir.path() / "Notas").string();
  EXPECT_EQ(std::filesystem::path(a.GetPathEvento()).filename(), "Eventos");
  EXPECT_EQ(std::filesystem::path(a.GetPathEvento()).parent_path(), inst.dir.path() / "Notas");
  const std::string tab = a.IniTabServicos();
  EXPECT_EQ(std::filesystem::path(tab), inst.programa / "TabServicos.ini");
}

}  // namespace
}  // namespace nfse

namespace nfse {
namespace {

// The integrity digest some services ask for: SHA-512, in lower-case hexadecimal, of the
// message's printable characters followed by the company's access key; checked against the
// FIPS 180-4 example vectors.
TEST(Integridade, Sha512DosCaracteresVisiveisEDaChave) {
  const std::string abc =
      "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
  // In the second case " a b\r\n\tc " shrinks to "abc" and so has the first case's digest; in the
  // third, "ab" and the key "c" join to the same three characters. The last text has 112
  // characters, one more than fits with the padding in a single 128-byte block, so it also covers
  // a digest over two blocks.
  const struct {
    const char *texto, *chave;
    std::string digest;
  } casos[] = {
      {"abc", "", abc},
      // Blanks and line breaks of the message are not part of it.
      {" a b\r\n\tc ", "", abc},
      // The key follows the message.
      {"ab", "c", abc},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu", "",
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
  };
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  for (const auto& caso : casos) {
    // The key is read at each call, so one component serves all the cases.
    c.Configuracoes().Geral().Emitente.WSChaveAcesso = caso.chave;
    EXPECT_EQ(c.GerarIntegridade(caso.texto), caso.digest) << "[" << caso.texto << "] + [" << caso.chave << "]";
  }
}

}  // namespace
}  // namespace nfse
