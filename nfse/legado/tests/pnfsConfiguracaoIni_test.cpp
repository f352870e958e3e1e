/*
 * Loads municipality settings from a city list and provider files and checks how keys, defaults
 * and municipality variants end up in the records. Arquivos writes small files to a temporary
 * folder and calls CarregarMunicipio directly. Configuracao goes through the component instead,
 * where setting the municipality code triggers the load, so the folders have to be set first. A
 * load either replaces the settings or, when it throws, leaves the previous ones in place. The
 * last test compares the shipped files with the embedded municipality table.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/testing/caminhos.h"
#include "fiscal/util/Criptografia.h"
#include "nfse/legado/configuracao/pnfsConfiguracao.h"
#include "platform/os/paths.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

namespace fs = std::filesystem;

// Sections are municipality codes. Two entries exist to fail: 5300108 has no provider and 1100015
// names an unknown one. 3550308 names SP, whose file Arquivos does not write, so a test has to add
// it or expect the load to fail.
const char* const kCidades =
    "[2304400]\n"
    "Provedor=ISSFortaleza\nNome=Fortaleza\nUF=CE\nNomeURL_H=fortalezahml\nNomeURL_P=fortaleza\n"
    "LinkURL_P=https://nfse.fortaleza.ce.gov.br\nBanco_P=FORTALEZA\nVersaoDados=3.00\n"
    "[3550308]\n"
    "Provedor=SP\nNome=Sao Paulo\nUF=SP\n"
    "[4106902]\n"
    "Provedor=Betha\nNome=Curitiba\nUF=PR\nNomeURL_P=curitiba\n"
    "[5300108]\n"
    "Nome=Brasilia\nUF=DF\n"
    "[1100015]\n"
    "Provedor=Desconhecido\nNome=Alta Floresta\n";

// Fortaleza's own service: every rule of the files in one provider file.
const char* const kISSFortaleza =
    "[Geral]\nVersaoSoap=1.2\nPrefixo3=  ns3  \nIdentificador=Id\nQuebradeLinha=  ENTER  \nUseCertificado=2\n"
    "[Remover]\nEComercial=1\nTabulacao=sim\n"
    "[NameSpace]\nProducao=http://%NomeURL_P%.example/%NomeURL_P%\nHomologacao=http://%NomeURL_H%.example\n"
    "[Assinar]\nRPS=1\nLote=0\nCancelar=-1\n"
    "[XML]\nVersaoXML=1.00\nVersaoDados=9.99\nVersaoAtrib=1\nNameSpace=  http://www.ginfes.com.br/  \n"
    "Dados=1\n"
    "[Schemas]\nDefTipos=tipos_v03.xsd\nServicoEnviar=servico_enviar_lote_rps_envio_v03.xsd\n"
    "[URL_H]\nRecepcaoLoteRPS=https://%NomeURL_H%.example/ws\n"
    "[URL_P]\nRecepcaoLoteRPS=https://%NomeURL_P%.example/ws\nGerarNFSe=https://gerar.example\n"
    "[CabecalhoMsg]\nTexto1=<cabecalho versao=\"3\">\nTexto2=</cabecalho>\nTexto4=perdido\n"
    "[Recepcionar]\nTexto1=<s:Envelope>%DadosMsg%</s:Envelope>\nIncluiEncodingDados=1\n"
    "[Cancelar]\nTexto1=FIM\nTexto2=nunca\nDadosStr=0\nDocElemento=PedidoCancelamento\n"
    "[RetornoNFSe]\nTexto1=<Nfse>%DadosNFSe%</Nfse>\n"
    "[LinkNFSe]\nProducao=*******\nHomologacao=http://%NomeURL_H%.example/nfse\n"
    "[DadosSenha]\nTexto1=<Usuario>%Usuario%</Usuario>\nTexto2=<Senha>%Senha%</Senha>\n"
    "[GrupoMsgRet]\nGrupoMsg=ListaMensagemRetorno\nConsNFSeRPS=ConsultarNfseRpsResposta\n";

// Curitiba's provider: nothing but the municipality's variants.
const char* const kBetha =
    "[NameSpace]\nProducao=http://plain\nProducao_4106902=http://curitiba/%NomeURL_P%\n"
    "[XML]\nVersaoXML=2.00\nNameSpace=http://plain\nNameSpace_4106902=  http://variante  \n"
    "[Schemas]\nValidar=0\nCabecalho=plain.xsd\nServicoEnviar=plain.xsd\nCabecalho_4106902=cab.xsd\n"
    "ServicoEnviar_4106902=enviar.xsd\n"
    "[SoapAction]\nTeste=teste-plain\nRecepcionar=plain\nRecepcionar_4106902=rec\nGerar_4106902=gerar\n"
    "[URL_P]\nRecepcaoLoteRPS=http://plain\nGerarNFSe=http://plain-gerar\nRecepcaoLoteRPS_4106902=http://%NomeURL_P%\n"
    "[LinkNFSe]\nProducao=*******\nProducao_4106902=http://link/%NomeURL_P%\n";

// File names have to match the Provedor values of the list, because the provider's file is found
// by that name.
struct Arquivos {
  testing_support::TempDir dir;
  Arquivos() {
    testing_support::writeFile(dir / "Cidades.ini", kCidades);
    testing_support::writeFile(dir / "ISSFortaleza.ini", kISSFortaleza);
    testing_support::writeFile(dir / "Betha.ini", kBetha);
  }
  // Serves both the list and the provider files from one folder. Settings the files do not touch
  // are carried over from anterior, which is how a test can tell a value that was not read from
  // one that was read as empty.
  TConfigMunicipio Carregar(int codigo, const TConfigMunicipio& anterior = {}) {
    std::string pasta = dir.path().string();
    return CarregarMunicipio(codigo, pasta, pasta, anterior);
  }
};

TEST(ConfiguracaoIniLegado, AProviderFileFillsEveryRecordByTheRulesOfTheFiles) {
  Arquivos a;
  const TConfigMunicipio m = a.Carregar(2304400);
  // The municipality list: the provider of the text "Ginfes", its own file name.
  EXPECT_EQ(m.Provedor, proGINFES);
  EXPECT_EQ(m.xProvedor, "ISSFortaleza");
  EXPECT_EQ(m.xMunicipio, "Fortaleza");
  EXPECT_EQ(m.xUF, "CE");
  EXPECT_EQ(m.xLinkURL_P, "https://nfse.fortaleza.ce.gov.br");
  EXPECT_EQ(m.Banco_P, "FORTALEZA");
  // The list has no Banco_H, so the built-in name stands in.
  EXPECT_EQ(m.Banco_H, "BANCO_DEMONSTRACAO");
  // The list's versions win over the provider file's; an empty one takes the file's.
  EXPECT_EQ(m.ConfigXML.VersaoDados, "3.00");
  // The list gives no VersaoAtrib, which leaves the provider file's 1, while its VersaoDados of
  // 9.99 loses to the list's 3.00.
  EXPECT_EQ(m.ConfigXML.VersaoAtrib, "1");

  EXPECT_EQ(m.ConfigGeral.VersaoSoap, "1.2");
  // The blanks around ns3 in the file are trimmed.
  EXPECT_EQ(m.ConfigGeral.Prefixo3, "ns3");
  // The word ENTER, once trimmed, stands for a carriage return and a line feed.
  EXPECT_EQ(m.ConfigGeral.QuebradeLinha, "\r\n");
  // The file says 2: a number other than zero counts as on.
  EXPECT_TRUE(m.ConfigGeral.UseCertificateHTTP);
  EXPECT_TRUE(m.ConfigRemover.EComercial);
  EXPECT_FALSE(m.ConfigRemover.Tabulacao);  // not an integer: the default
  // The placeholder occurs twice in the value and both are replaced, with the production name here
  // and the homologation name below.
  EXPECT_EQ(m.ConfigNameSpace.Producao, "http://fortaleza.example/fortaleza");
  EXPECT_EQ(m.ConfigNameSpace.Homologacao, "http://fortalezahml.example");
  // 1 and -1 read as true, 0 and a missing key such as ConsSit as false.
  EXPECT_TRUE(m.ConfigAssinar.RPS);
  EXPECT_FALSE(m.ConfigAssinar.Lote);
  EXPECT_TRUE(m.ConfigAssinar.Cancelar);
  EXPECT_FALSE(m.ConfigAssinar.ConsSit);

  // The file has no Layout key; the name is derived from VersaoXML, and 1.00 gives ABRASFv1.
  EXPECT_EQ(m.ConfigXML.Layout, "ABRASFv1");
  EXPECT_EQ(m.ConfigXML.NameSpace, "http://www.ginfes.com.br/");
  // Comes from the key Dados of the XML section, and serves as the default for the envelopes
  // checked below.
  EXPECT_TRUE(m.ConfigXML.DadosStr);
  EXPECT_TRUE(m.ConfigSchemas.Validar);  // on when the file says nothing
  EXPECT_EQ(m.ConfigSchemas.DefTipos, "tipos_v03.xsd");
  EXPECT_EQ(m.ConfigSchemas.ServicoEnviar, "servico_enviar_lote_rps_envio_v03.xsd");
  // The file has no SoapAction section, so the actions fall back to an asterisk.
  for (const std::string* acao : {&m.ConfigSoapAction.Teste, &m.ConfigSoapAction.Recepcionar,
                                  &m.ConfigSoapAction.Cancelar, &m.ConfigSoapAction.ConsURL})
    EXPECT_EQ(*acao, "*");

  // Homologation: every URL but the sequence queries takes the lot's.
  const TConfigURL& u = m.ConfigURL;
  for (const std::string* url : {&u.HomRecepcaoLoteRPS, &u.HomConsultaLoteRPS, &u.HomConsultaNFSeRPS,
                                 &u.HomConsultaSitLoteRPS, &u.HomConsultaNFSe, &u.HomCancelaNFSe, &u.HomGerarNFSe,
                                 &u.HomRecepcaoSincrono, &u.HomSubstituiNFSe, &u.HomAbrirSessao,
                                 &u.HomFecharSessao, &u.HomConsultaURL})
    EXPECT_EQ(*url, "https://fortalezahml.example/ws");
  EXPECT_EQ(u.HomConsultaSeqRPS, "");
  EXPECT_EQ(u.ProConsultaSeqRPS, "");
  // Cancelling has no production key and takes the lot's URL, while GerarNFSe has its own and
  // keeps it.
  EXPECT_EQ(u.ProCancelaNFSe, "https://fortaleza.example/ws");
  EXPECT_EQ(u.ProGerarNFSe, "https://gerar.example");

  // Templates: up to the first missing number or "FIM", joined as they stand.
  EXPECT_EQ(m.ConfigEnvelope.CabecalhoMsg, "<cabecalho versao=\"3\"></cabecalho>");
  EXPECT_EQ(m.ConfigEnvelope.Recepcionar.Envelope, "<s:Envelope>%DadosMsg%</s:Envelope>");
  EXPECT_TRUE(m.ConfigEnvelope.Recepcionar.IncluiEncodingDados);
  EXPECT_TRUE(m.ConfigEnvelope.Recepcionar.DadosStr);  // the XML section's default
  // The file names no tags for this service; the group and element names are the loader's
  // defaults.
  EXPECT_EQ(m.ConfigEnvelope.Recepcionar.TagGrupo, "EnviarLoteRpsEnvio");
  EXPECT_EQ(m.ConfigEnvelope.Recepcionar.TagElemento, "LoteRps");
  // FIM is the very first text, which leaves the template empty even though Texto2 exists.
  EXPECT_EQ(m.ConfigEnvelope.Cancelar.Envelope, "");
  // The section's own DadosStr=0 overrides the default of the XML section.
  EXPECT_FALSE(m.ConfigEnvelope.Cancelar.DadosStr);
  EXPECT_EQ(m.ConfigEnvelope.Cancelar.DocElemento, "PedidoCancelamento");
  EXPECT_EQ(m.ConfigEnvelope.Substituir.InfElemento, "InfPedidoCancelamento");
  EXPECT_EQ(m.ConfigEnvelope.ConsURL.DocElemento, "ConsultarUrlVisualizacaoNfseEnvio");
  EXPECT_EQ(m.ConfigGeral.RetornoNFSe, "<Nfse>%DadosNFSe%</Nfse>");
  EXPECT_EQ(m.ConfigGeral.DadosSenha, "<Usuario>%Usuario%</Usuario><Senha>%Senha%</Senha>");
  // Seven asterisks without the municipality's key: no production link.
  EXPECT_EQ(m.ConfigGeral.ProLinkNFSe, "");
  EXPECT_EQ(m.ConfigGeral.HomLinkNFSe, "http://fortalezahml.example/nfse");
  EXPECT_EQ(m.ConfigGrupoMsgRet.GrupoMsg, "ListaMensagemRetorno");
  EXPECT_EQ(m.ConfigGrupoMsgRet.ConsNFSeRps, "ConsultarNfseRpsResposta");
}

TEST(ConfiguracaoIniLegado, TheMunicipalityVariantsReplaceWholeGroups) {
  Arquivos a;
  // Values from before the load mark the settings that this provider's files must leave alone.
  TConfigMunicipio anterior;
  anterior.ConfigSoapAction.Teste = "de antes";
  anterior.ConfigEnvelope.Teste.Envelope = "<teste/>";
  const TConfigMunicipio m = a.Carregar(4106902, anterior);
  // Placeholders are replaced in variants too: NomeURL_P of 4106902 is curitiba.
  EXPECT_EQ(m.ConfigNameSpace.Producao, "http://curitiba/curitiba");
  EXPECT_EQ(m.ConfigXML.NameSpace, "http://variante");
  EXPECT_EQ(m.ConfigXML.Layout, "ABRASFv2");
  EXPECT_FALSE(m.ConfigSchemas.Validar);
  EXPECT_EQ(m.ConfigSchemas.Cabecalho, "cab.xsd");
  EXPECT_EQ(m.ConfigSchemas.ServicoEnviar, "enviar.xsd");
  // Neither a plain key nor a variant exists for this schema, so it stays empty.
  EXPECT_EQ(m.ConfigSchemas.ServicoGerar, "");
  // The municipality's actions, "*" for those it lacks; Teste is not read at all.
  EXPECT_EQ(m.ConfigSoapAction.Recepcionar, "rec");
  EXPECT_EQ(m.ConfigSoapAction.Gerar, "gerar");
  EXPECT_EQ(m.ConfigSoapAction.Cancelar, "*");
  EXPECT_EQ(m.ConfigSoapAction.Teste, "de antes");
  // Every production URL is the variant's, the plain GerarNFSe notwithstanding.
  EXPECT_EQ(m.ConfigURL.ProRecepcaoLoteRPS, "http://curitiba");
  EXPECT_EQ(m.ConfigURL.ProGerarNFSe, "http://curitiba");
  EXPECT_EQ(m.ConfigURL.ProConsultaURL, "http://curitiba");
  // The municipality's own key wins over the seven asterisks of the plain one, so a production
  // link exists here.
  EXPECT_EQ(m.ConfigGeral.ProLinkNFSe, "http://link/curitiba");
  // Only the São Paulo and Blumenau providers read a test envelope.
  EXPECT_EQ(m.ConfigEnvelope.Teste.Envelope, "<teste/>");
}

// Each row is a whole SP.ini followed by the layout, line break and test envelope expected from
// it.
TEST(ConfiguracaoIniLegado, SmallRulesOfTheProviderFile) {
  struct Caso {
    const char* arquivo;  // SP.ini
    const char* layout;
    const char* quebra;
    const char* teste;  // the test envelope
  };
  // Without a version, or with 2.00, the layout is ABRASFv2. A Layout of ABRASF still gets its
  // suffix from the version, so 1.00 gives ABRASFv1, whereas EL is kept despite the same version.
  // Only the upper-case ENTER is turned into a line break; the lower-case word stays as text.
  const Caso casos[] = {
      {"[XML]\nVersaoXML=2.00\n[Geral]\nQuebradeLinha=enter\n[Teste]\nTexto1=<t>\nTexto2=</t>\n", "ABRASFv2",
       "enter", "<t></t>"},
      {"[XML]\n", "ABRASFv2", "", ""},
      {"[XML]\nLayout=EL\nVersaoXML=1.00\n[Teste]\nTexto1=FIM\n", "EL", "", ""},
      {"[XML]\nLayout=ABRASF\nVersaoXML=1.00\n[Geral]\nQuebradeLinha=ENTER\n", "ABRASFv1", "\r\n", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    // A new folder per row, so no SP.ini of an earlier row is around.
    Arquivos a;
    testing_support::writeFile(a.dir / "SP.ini", c.arquivo);
    const TConfigMunicipio m = a.Carregar(3550308);
    EXPECT_EQ(m.Provedor, proSP);
    EXPECT_EQ(m.ConfigXML.Layout, c.layout);
    EXPECT_EQ(m.ConfigGeral.QuebradeLinha, c.quebra);
    EXPECT_EQ(m.ConfigEnvelope.Teste.Envelope, c.teste);
    // The element name has its default even where the envelope is empty.
    EXPECT_EQ(m.ConfigEnvelope.Teste.TagElemento, "LoteRps");
  }
}

// The configuration as the component holds it, loaded from the test files.
struct Configuracao {
  // Declared first, so the files are written before the constructor body loads from them.
  Arquivos a;
  TConfiguracoesNFSe conf{nullptr};
  TGeralConfNFSe& g() { return conf.Geral(); }
  Configuracao() {
    // The parts have to exist before g() is used, and both folders have to be set before the code,
    // since writing the code loads the files.
    conf.CriarPartes();
    g().PathIniCidades = a.dir.path().string();
    g().PathIniProvedor = a.dir.path().string();
    g().setCodigoMunicipio(2304400);
  }
  // Returns the message of a failed load, or an empty string when it succeeds. An exception of
  // another type passes through and fails the test.
  std::string Erro(int codigo) {
    try {
      g().setCodigoMunicipio(codigo);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
  // Looks at the code, the list's fields, a URL and the XML record together, so a load that failed
  // after replacing part of the settings would show.
  void EsperarFortaleza() {
    EXPECT_EQ(g().CodigoMunicipio(), 2304400);
    EXPECT_EQ(g().Provedor(), proGINFES);
    EXPECT_EQ(g().xMunicipio(), "Fortaleza");
    EXPECT_EQ(g().Banco_H(), "BANCO_DEMONSTRACAO");
    EXPECT_EQ(g().ConfigURL().HomGerarNFSe, "https://fortalezahml.example/ws");
    EXPECT_EQ(g().ConfigXML().VersaoDados, "3.00");
  }
};

TEST(ConfiguracaoIniLegado, AFailedLoadKeepsThePreviousMunicipalityAndSaysWhy) {
  Configuracao c;
  c.EsperarFortaleza();
  const fs::path dir = c.a.dir.path();
  // A section without a provider, one with an unknown provider and a code with no section at all
  // give the same message.
  EXPECT_EQ(c.Erro(5300108), "Código do Municipio [5300108] não Encontrado.");
  c.EsperarFortaleza();
  EXPECT_EQ(c.Erro(1100015), "Código do Municipio [1100015] não Encontrado.");
  c.EsperarFortaleza();
  EXPECT_EQ(c.Erro(9999999), "Código do Municipio [9999999] não Encontrado.");
  // The municipality is known, its provider's file is missing.
  EXPECT_EQ(c.Erro(3550308), "Arquivo de Parâmetro não encontrado: " + (dir / "SP.ini").string());
  c.EsperarFortaleza();
  // The provider folder stays valid; the city list is what cannot be found.
  c.g().PathIniCidades = (dir / "outra").string();
  EXPECT_EQ(c.Erro(4106902), "Arquivo de Parâmetro não encontrado: " + (dir / "outra" / "Cidades.ini").string());
  c.EsperarFortaleza();
  // Writing 0 loads nothing and keeps the settings.
  c.g().setCodigoMunicipio(0);
  EXPECT_EQ(c.g().CodigoMunicipio(), 0);
  EXPECT_EQ(c.g().Provedor(), proGINFES);
}

TEST(ConfiguracaoIniLegado, AShippedFileThatFailsItsChecksumIsReportedAndNotUsed) {
  Configuracao c;
  const fs::path dir = c.a.dir.path();
  // Writes the digest as lower-case hexadecimal, two digits a byte with the high half first: 0xAF
  // becomes af.
  auto hex = [](const std::string& dados) {
    std::string h;
    // The byte has to be unsigned: as a signed char, 0x80 and above would shift to a negative
    // index.
    for (unsigned char b : fiscal::SHA256(dados)) {
      static const char* d = "0123456789abcdef";
      h += d[b >> 4];
      h += d[b & 15];
    }
    return h;
  };
  // The shipped list names both files; Betha's was altered after shipping.
  testing_support::writeFile(dir / kArquivoSomas,
                             hex(kCidades) + "  Cidades.ini\n" + hex("[XML]\n") + "  Betha.ini\n");
  EXPECT_EQ(c.Erro(4106902), std::string("Arquivo de Parâmetro não confere com a soma de verificação de ") +
                                 kArquivoSomas + ": " + (dir / "Betha.ini").string());
  // The city list matched its sum and was usable, yet the mismatch of the provider file leaves the
  // whole load without effect.
  c.EsperarFortaleza();
  // A file the list does not name is the shop's own; a listed file that matches loads.
  testing_support::writeFile(dir / kArquivoSomas, hex(kCidades) + "  Cidades.ini\n" + hex(kBetha) + "  Betha.ini\n");
  EXPECT_EQ(c.Erro(4106902), "");
  EXPECT_EQ(c.g().Provedor(), proBetha);
  // The extra section changes the list's digest, so even Fortaleza, whose own entry is unchanged,
  // no longer loads and Betha from the load before remains.
  testing_support::writeFile(dir / "Cidades.ini", std::string(kCidades) + "[1]\n");
  EXPECT_NE(c.Erro(2304400).find("Cidades.ini"), std::string::npos);
  EXPECT_EQ(c.g().Provedor(), proBetha);
}

TEST(ConfiguracaoIniLegado, WithoutAFolderTheFilesAreTheProgramFolders) {
  Arquivos a;
  // The program folder is shared by the whole process, which is why it is set back further down.
  os::setProgramFolder(a.dir.path());
  TConfiguracoesNFSe conf(nullptr);
  conf.CriarPartes();
  conf.Geral().setCodigoMunicipio(4106902);
  EXPECT_EQ(conf.Geral().Provedor(), proBetha);
  // Both folders were left empty; the load fills in the one it used.
  EXPECT_EQ(fs::path(conf.Geral().PathIniCidades), a.dir.path());

  // A relative folder lies below the program's folder, written as on Windows.
  fs::create_directories(a.dir / "NFS-e" / "ArqINI");
  // The target folder has to exist before the copies. Fortaleza needs just these two files.
  for (const char* f : {"Cidades.ini", "ISSFortaleza.ini"})
    fs::copy_file(a.dir / f, a.dir / "NFS-e" / "ArqINI" / f);
  conf.Geral().PathIniCidades = conf.Geral().PathIniProvedor = "NFS-e\\ArqINI";
  conf.Geral().setCodigoMunicipio(2304400);
  // Reset before the checks, so that other tests do not resolve their paths against this temporary
  // folder.
  os::setProgramFolder({});
  EXPECT_EQ(conf.Geral().Provedor(), proGINFES);
  // A relative folder keeps its text as the user wrote it, unlike the empty one above, which was
  // replaced by the full path.
  EXPECT_EQ(conf.Geral().PathIniCidades, "NFS-e\\ArqINI");
}

}  // namespace
}  // namespace nfse::legado

namespace nfse::legado {
namespace {

// The shipped files come from the current generation's municipality table: a municipality
// loads the same provider, name and addresses from both, and every shipped file passes the
// checksum list shipped beside it.
TEST(ConfiguracaoIniLegado, TheShippedFilesAgreeWithTheCurrentGenerationsTable) {
  // The embedded table is INI text with sections for municipality codes and for providers; both
  // kinds are read below.
  const ini::IniFile atual = ini::IniFile::fromText(nfse::TabelaMunicipiosEmbutida());
  struct Caso {
    int codigo;
    TnfseProvedor provedor;
    const char* arquivo;
  };
  // The provider value and the file name need not match: ISSFortaleza loads as proGINFES. The
  // shipped list gives 4106902 to ISSCuritiba, while the small list used by the tests above gives
  // it to Betha.
  const Caso casos[] = {
      {2304400, proGINFES, "ISSFortaleza"}, {4106902, proIssCuritiba, "ISSCuritiba"},
      {1100023, proFiorilli, "Fiorilli"},   {1200203, proBetha, "Betha"},
      {3550308, proSP, "SP"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    const std::string s = std::to_string(c.codigo);
    std::string pasta = testing_support::CaminhoFonte("nfse/legado/ArqINI");
    const TConfigMunicipio m = CarregarMunicipio(c.codigo, pasta, pasta, {});
    EXPECT_EQ(m.Provedor, c.provedor);
    EXPECT_EQ(m.xProvedor, c.arquivo);
    EXPECT_EQ(m.xMunicipio, atual.readString(s, "Nome"));
    EXPECT_EQ(m.xUF, atual.readString(s, "UF"));
    std::string pro = atual.readString(s, "ProRecepcionar");
    std::string hom = atual.readString(s, "HomRecepcionar");
    const std::string secao = atual.readString(s, "Provedor");
    // An address the municipality does not have itself is looked up in its provider's section,
    // which mirrors the fallback the loaded URLs have to show. The namespaces below are compared
    // without it.
    if (pro.empty()) pro = atual.readString(secao, "ProRecepcionar");
    if (hom.empty()) hom = atual.readString(secao, "HomRecepcionar");
    EXPECT_EQ(m.ConfigURL.ProRecepcaoLoteRPS, pro);
    // For these five municipalities GerarNFSe has the same production address as the lot.
    EXPECT_EQ(m.ConfigURL.ProGerarNFSe, pro);
    EXPECT_EQ(m.ConfigURL.HomConsultaLoteRPS, hom);
    EXPECT_EQ(m.ConfigXML.NameSpace, atual.readString(s, "ProXMLNameSpace"));
    EXPECT_EQ(m.ConfigNameSpace.Producao, atual.readString(s, "ProNameSpace"));
  }
  // Folders without a checksum list load as well, as the temporary ones above do, so the loop
  // would not notice if the list were absent.
  EXPECT_TRUE(fs::exists(fs::path(testing_support::CaminhoFonte("nfse/legado/ArqINI")) / kArquivoSomas));
}

}  // namespace
}  // namespace nfse::legado
