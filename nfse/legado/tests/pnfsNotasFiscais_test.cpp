/*
 * Exercises TNotasFiscais and its notes: generating, signing, validating, loading, saving,
 * printing and mailing. The notes ask Componente for the configuration, the signing object,
 * identifiers, folders and file writing. Data starts in the TNFSe record that Preencher fills,
 * GerarXML turns it into XMLOriginal, and signing yields XMLAssinado; loading goes the other way,
 * from text to record. Each test builds its own component, while the test certificates are shared
 * by the whole run. Some signature checks also need the xmlsec1 command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/legado/pnfsNotasFiscais.h"
#include "platform/testing/caminhos.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

Decimal D(const char* texto) { return *Decimal::parsePlain(texto); }

fiscal_teste::CertificadosTeste& Certificados() {
  static fiscal_teste::CertificadosTeste c;
  return c;
}

std::string Ler(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The component as the notes see it: its configuration, the company certificate, the
// note identifier "RPS" + number and the RPS folder in a temporary directory.
class Componente : public TComponenteNFSeLegado {
 public:
  Componente() {
    ssl.setSSLCryptLib(fiscal::cryOpenSSL);
    ssl.setSSLXmlSignLib(fiscal::xsLibXml2);
    ssl.setArquivoPFX(Certificados().pfx);
    ssl.setSenha(Certificados().senha);
    config.Provedor = proWebISSv2;
    config.VersaoXML = "2.00";
    config.Identificador = "Id";
    config.AssinarComURI = true;
    config.NameSpace = "http://www.abrasf.org.br/nfse.xsd";
  }
  const TConfiguracaoNotas& Configuracao() const override { return config; }
  fiscal::TDFeSSL& SSL() override { return ssl; }
  // Saved names derive from this value: number 15 gives RPS15 and so RPS15-rps.xml. An empty
  // number gives an empty identifier, which the saving test uses to make GravarXML throw.
  std::string GetNumID(const TNFSe& n) const override {
    return n.IdentificacaoRps.Numero.empty() ? "" : "RPS" + n.IdentificacaoRps.Numero;
  }
  std::string GetPathRPS(const std::string&, const std::string&, const DateTime&) const override {
    return (dir.path() / "rps").string();
  }
  // An ofstream creates no folders, so the parent path is made first; a file already there is
  // overwritten.
  bool Gravar(const std::string& caminho, const std::string& conteudo) override {
    std::filesystem::create_directories(std::filesystem::path(caminho).parent_path());
    std::ofstream(caminho, std::ios::binary) << conteudo;
    return true;
  }

  TConfiguracaoNotas config;
  fiscal::TDFeSSL ssl;
  testing_support::TempDir dir;
};

// Prestador.Cnpj must match the certificate's company, or Assinar(true) throws; the signing test
// changes it to show that.
void Preencher(TNFSe& n, const std::string& numero) {
  n.IdentificacaoRps = {numero, "A", trRPS};
  n.DataEmissao = DateTime{{2023, 5, 10}, {}};
  n.Prestador.Cnpj = Certificados().cnpj;
  n.Prestador.InscricaoMunicipal = "98765";
  n.Servico.Valores.ValorServicos = D("100");
  n.Servico.ItemListaServico = "14.01";
  n.Servico.Discriminacao = "Conserto";
  n.Servico.CodigoMunicipio = "4106902";
}

TEST(NotasFiscaisLegado, GeneratingTakesTheConfigurationIntoTheWriter) {
  Componente c;
  // %NomeURL_HP% is a placeholder: generating puts in xNomeURL_H at first, and xNomeURL_P once
  // Ambiente is taProducao.
  c.config.NameSpace = "http://%NomeURL_HP%/nfse.xsd";
  c.config.xNomeURL_H = "homologa.exemplo.gov.br";
  c.config.xNomeURL_P = "nfse.exemplo.gov.br";
  TNotasFiscais notas(c);
  auto& n = notas.Add();
  Preencher(n.NFSe(), "15");
  // Calling rfind with position 0 tests for a prefix only. The Id 15A joins the RPS number 15 and
  // the series A.
  EXPECT_EQ(n.GerarXML().rfind("<Rps xmlns=\"http://homologa.exemplo.gov.br/nfse.xsd\"><InfDeclaracaoPrestacaoServico Id=\"15A\">", 0),
            0u)
      << n.XMLOriginal;
  EXPECT_TRUE(n.Alertas.empty()) << n.Alertas;
  // The note existed before this change, so the configuration has to be read at each GerarXML, not
  // when the note is added.
  c.config.Ambiente = fiscal::taProducao;
  EXPECT_EQ(n.GerarXML().rfind("<Rps xmlns=\"http://nfse.exemplo.gov.br/nfse.xsd\">", 0), 0u);
  n.NFSe().Prestador.Cnpj.clear();
  // A missing CNPJ does not stop generation; it is reported in Alertas, which was empty after the
  // first run.
  n.GerarXML();
  EXPECT_NE(n.Alertas.find("Nenhum valor informado"), std::string::npos);
  // Another provider of another layout.
  c.config.Provedor = proGINFES;
  c.config.VersaoXML = "1.00";
  n.NFSe().Prestador.Cnpj = Certificados().cnpj;
  n.GerarXML();
  EXPECT_NE(n.XMLOriginal.find("<InfRps Id=\"15A\">"), std::string::npos) << n.XMLOriginal;
}

TEST(NotasFiscaisLegado, SigningChecksTheCertificatesCompanyAndSavesTheSignedRps) {
  Componente c;
  c.config.Ambiente = fiscal::taProducao;
  c.config.Salvar = true;
  TNotasFiscais notas(c);
  auto& n = notas.Add();
  Preencher(n.NFSe(), "15");
  n.NFSe().Prestador.Cnpj = "12345678000195";  // another company
  EXPECT_THROW(n.Assinar(true), fiscal::ERUDaDFeException);
  EXPECT_TRUE(n.XMLAssinado.empty());

  n.NFSe().Prestador.Cnpj = Certificados().cnpj;
  notas.Assinar(true);
  EXPECT_EQ(n.XMLOriginal.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rps", 0), 0u);
  std::string erro;
  EXPECT_TRUE(c.ssl.VerificarAssinatura(n.XMLAssinado, erro, "InfDeclaracaoPrestacaoServico", "", "", "", "Id")) << erro;
  EXPECT_EQ(n.NomeArqRps, (c.dir.path() / "rps" / "RPS15-rps.xml").string());
  // Without a DTD or schema, xmlsec1 cannot know which attribute is an ID, so --id-attr names it;
  // otherwise the signature's reference to the element cannot be resolved.
  EXPECT_TRUE(fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + Certificados().clienteCert +
                                     " --id-attr:Id http://www.abrasf.org.br/nfse.xsd:InfDeclaracaoPrestacaoServico " +
                                     n.NomeArqRps));
  EXPECT_EQ(Ler(n.NomeArqRps), n.XMLAssinado);

  // A signed text given to another note is its signed text too; the stream gets the text.
  TNotasFiscais copia(c);
  auto& outra = copia.Add();
  outra.SetXML(n.XMLAssinado);
  EXPECT_EQ(outra.XMLAssinado, n.XMLAssinado);
  EXPECT_EQ(outra.NFSe().IdentificacaoRps.Numero, "15");
  std::ostringstream fluxo;
  EXPECT_TRUE(outra.GravarStream(fluxo));
  EXPECT_EQ(fluxo.str(), n.XMLAssinado);

  // Unsigned: the text as generated, no check.
  Componente h;
  TNotasFiscais outras(h);
  auto& o = outras.Add();
  Preencher(o.NFSe(), "16");
  o.NFSe().Prestador.Cnpj = "12345678000195";
  o.Assinar(false);
  EXPECT_EQ(o.XMLAssinado, o.XMLOriginal);
}

TEST(NotasFiscaisLegado, TheSaoPauloRpsSignatureString) {
  Componente c;
  c.config.Provedor = proSP;
  TNotasFiscais notas(c);
  auto& n = notas.Add();
  TNFSe& r = n.NFSe();
  r.Prestador.InscricaoMunicipal = "3960";
  r.IdentificacaoRps = {"152", "AB", trRPS};
  r.DataEmissao = DateTime{{2023, 5, 10}, {}};
  r.TipoTributacaoRPS = ttTribnoMun;
  r.Status = srNormal;
  r.Servico.Valores.IssRetido = stNormal;
  r.Servico.Valores.ValorServicos = D("1234.5");
  r.Servico.ItemListaServico = "07.02";
  struct Caso {
    const char* tomador;
    const char* intermediario;
    const char* fim;
  };
  // The end of the text is one digit for the kind of document and 14 for its number, punctuation
  // dropped: 123.456.789-09 gives 1 and 00012345678909, a CNPJ gives 2, no document gives 3 and
  // zeros. An intermediary adds its own 15 characters and an S, its IssRetido being left at the
  // default stRetencao; without one nothing is added.
  const Caso casos[] = {
      {"123.456.789-09", "", "100012345678909"},
      {"11.222.333/0001-81", "", "211222333000181"},
      {"", "", "300000000000000"},
      {"", "12345678909", "300000000000000100012345678909S"},
  };
  for (const auto& caso : casos) {
    r.Tomador.IdentificacaoTomador.CpfCnpj = caso.tomador;
    r.IntermediarioServico.CpfCnpj = caso.intermediario;
    const std::string s = n.TextoAssinaturaRps();
    // Widths are 8 for the municipal registration, 5 for the series padded with spaces, 12 for the
    // number, 8 for the date and 1 for the tax type: 34 in all.
    EXPECT_EQ(s.substr(0, 34), "00003960AB   00000000015220230510T") << s;
    EXPECT_EQ(s.substr(34, 3), "NN0") << s;
    // Starts at 36, on the 0 already checked above, because that is the first digit of the amount.
    // 1234.5 becomes 123450 cents in 15 digits, a second 15-digit amount is zero as no deduction
    // is set, and 07.02 loses its dot and is padded to 00702.
    EXPECT_EQ(s.substr(36), std::string("000000000123450") + "000000000000000" + "00702" + caso.fim) << s;
  }
  n.CalcularAssinaturaRps();
  EXPECT_FALSE(r.Assinatura.empty());
  // The record still holds the last case, so TextoAssinaturaRps rebuilds the same text that
  // CalcularAssinaturaRps signed.
  EXPECT_TRUE(c.ssl.ValidarHash(n.TextoAssinaturaRps(), fiscal::dgstSHA1, r.Assinatura, true));
}

TEST(NotasFiscaisLegado, ABatchIsSignedAndValidatedAgainstItsSchema) {
  Componente c;
  TNotasFiscais notas(c);
  notas.NumeroLote = "7";
  auto& n = notas.Add();
  Preencher(n.NFSe(), "15");
  n.NFSe().Tomador.RazaoSocial = "CLIENTE";
  n.GerarXML();
  // XMLOriginal is embedded straight after GerarXML, while it still starts at Rps; signing the
  // note would put an XML declaration in front, which is not allowed in the middle of a document.
  const std::string lote = "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"lote7\" versao=\"2.02\">"
                           "<NumeroLote>7</NumeroLote><CpfCnpj><Cnpj>" + Certificados().cnpj +
                           "</Cnpj></CpfCnpj><InscricaoMunicipal>98765</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps>"
                           "<ListaRps>" + n.XMLOriginal + "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";
  const std::string schema = testing_support::CaminhoFonte("nfse/schemas/abrasf/v2.02/nfse_v2-02.xsd");
  const std::string assinado = notas.AssinarLote(lote, "EnviarLoteRpsEnvio", "LoteRps", true);
  EXPECT_EQ(notas.XMLLoteOriginal.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio", 0), 0u);
  EXPECT_EQ(assinado, notas.XMLLoteAssinado);
  std::string erro;
  EXPECT_TRUE(c.ssl.VerificarAssinatura(assinado, erro, "LoteRps", "", "", "", "Id")) << erro;
  c.config.AssinarComURI = false;  // the signer then looks for the "ID" attribute
  EXPECT_EQ(notas.IdAtributo(), "ID");
  c.config.AssinarComURI = true;
  EXPECT_NO_THROW(notas.ValidarLote(assinado, schema));
  // An outside verifier takes the signature; altered, it refuses it.
  const auto arquivo = c.dir.path() / "lote.xml";
  const std::string verificar = "xmlsec1 --verify --pubkey-cert-pem " + Certificados().clienteCert +
                                " --id-attr:Id http://www.abrasf.org.br/nfse.xsd:LoteRps " + arquivo.string();
  c.Gravar(arquivo.string(), assinado);
  EXPECT_TRUE(fiscal_teste::Executar(verificar));
  std::string alterado = assinado;
  // 25 is the length of the searched text: 20 for the tag and 5 digits. One digit changes inside
  // the signed LoteRps, so the XML stays well formed and only the signature check fails.
  alterado.replace(alterado.find("<InscricaoMunicipal>98765"), 25, "<InscricaoMunicipal>98766");
  c.Gravar(arquivo.string(), alterado);
  EXPECT_FALSE(fiscal_teste::Executar(verificar));
  EXPECT_EQ(notas.AssinarLote(lote, "EnviarLoteRpsEnvio", "LoteRps", false), notas.XMLLoteOriginal);

  std::string quebrado = assinado;
  quebrado.replace(quebrado.find("<NumeroLote>7</NumeroLote>"), 26, "");
  try {
    notas.ValidarLote(quebrado, schema);
    ADD_FAILURE() << "an invalid batch passed";
  } catch (const ERUDaNFSeException& e) {
    // The 7 in the message comes from notas.NumeroLote, since the NumeroLote element was just
    // removed from the text.
    EXPECT_EQ(std::string(e.what()).rfind("Falha na validação dos dados do lote: 7\n", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("NumeroLote"), std::string::npos) << e.what();
  }
  EXPECT_EQ(notas.ErroValidacao, "Falha na validação dos dados do lote: 7\n");
  EXPECT_NE(notas.ErroValidacaoCompleto.find("NumeroLote"), std::string::npos);
}

std::string Nfse(const std::string& numero) {
  return "<CompNfse><Nfse><InfNfse><Numero>" + numero +
         "</Numero><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>" + numero +
         "</Numero></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse>"
         "</CompNfse>";
}

TEST(NotasFiscaisLegado, ATextIsCutIntoItsNotes) {
  Componente c;
  {  // two NFS-e
    TNotasFiscais notas(c);
    EXPECT_TRUE(notas.LoadFromString("<Lista>" + Nfse("1") + "\n" + Nfse("2") + "</Lista>"));
    ASSERT_EQ(notas.Count(), 2u);
    EXPECT_EQ(notas.Items(0).NFSe().Numero, "1");
    EXPECT_EQ(notas.Items(1).NFSe().Numero, "2");
  }
  {  // a second-layout batch of three RPS, each regenerated
    TNotasFiscais origem(c);
    std::string lote;
    for (const char* numero : {"1", "2", "3"}) {
      auto& n = origem.Add();
      Preencher(n.NFSe(), numero);
      lote += n.GerarXML();
    }
    TNotasFiscais notas(c);
    // Only the wrapper tags are escaped, so the loader must cope with escaped and plain markup in
    // one text.
    EXPECT_TRUE(notas.LoadFromString("&lt;ListaRps&gt;" + lote + "&lt;/ListaRps&gt;", true));
    ASSERT_EQ(notas.Count(), 3u);
    EXPECT_EQ(notas.Items(2).NFSe().IdentificacaoRps.Numero, "3");
    EXPECT_EQ(notas.Items(2).XMLOriginal, origem.Items(2).XMLOriginal);
  }
  {  // nothing known
    TNotasFiscais notas(c);
    EXPECT_FALSE(notas.LoadFromString("<Qualquer/>"));
  }
}

TEST(NotasFiscaisLegado, SavingEveryNoteUnderOneNameGivesEachItsOwnFile) {
  Componente c;
  TNotasFiscais notas(c);
  for (const char* numero : {"1", "2"}) Preencher(notas.Add().NFSe(), numero);
  const std::string pasta = (c.dir.path() / "saida").string();
  // No GerarXML is called here: GravarXML generates the text itself, as the number read back from
  // the second file later shows. With two notes the identifier goes before the extension, giving
  // lote-RPS2.xml; a shared name would let the second file overwrite the first.
  EXPECT_TRUE(notas.GravarXML(pasta + "/lote.xml"));
  ASSERT_NE(notas.Items(0).NomeArqRps, notas.Items(1).NomeArqRps);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Ler(notas.Items(i).NomeArqRps), notas.Items(i).XMLOriginal);
  EXPECT_EQ(notas.Items(1).NomeArqRps, pasta + "/lote-RPS2.xml");

  // A folder only: each note under its own identifier; nothing: in its RPS folder.
  EXPECT_TRUE(notas.GravarXML(pasta + "/"));
  EXPECT_EQ(notas.Items(0).NomeArqRps, pasta + "/RPS1-rps.xml");
  EXPECT_TRUE(notas.GravarXML());
  EXPECT_EQ(notas.Items(1).NomeArqRps, (c.dir.path() / "rps" / "RPS2-rps.xml").string());

  // Loading names the file the notes came from.
  TNotasFiscais lidas(c);
  EXPECT_TRUE(lidas.LoadFromFile(notas.Items(1).NomeArqRps));
  EXPECT_EQ(lidas.Items(0).NomeArqRps, notas.Items(1).NomeArqRps);
  EXPECT_EQ(lidas.Items(0).NFSe().IdentificacaoRps.Numero, "2");

  TNotasFiscais semId(c);
  semId.Add();
  // The new note has no number, so GetNumID returns an empty text and no file name can be formed.
  EXPECT_THROW(semId.GravarXML(), ERUDaNFSeException);
}

}  // namespace
}  // namespace nfse::legado

namespace nfse::legado {
namespace {

// A printer that makes a real file for each PDF and keeps what it was asked.
struct Impressora : TImpressoraNFSeLegado {
  explicit Impressora(const std::filesystem::path& pasta) : pasta(pasta) {}
  void ImprimirDANFSe(const TNFSe* n) override { impressas.push_back(n); }
  void ImprimirDANFSePDF(const TNFSe* n) override {
    // Counting up gives nota1.pdf, then nota2.pdf, so the PDFs of two mails stay apart. The method
    // returns nothing; the path left in ArquivoPDF is how the caller finds the file to attach.
    ArquivoPDF = (pasta / ("nota" + std::to_string(++pdfs) + ".pdf")).string();
    std::ofstream(ArquivoPDF) << "%PDF-1.4";
    impressas.push_back(n);
  }
  std::filesystem::path pasta;
  std::vector<const TNFSe*> impressas;
  int pdfs = 0;
};

struct ComImpressoraEEmail : Componente {
  // Base class members are built first, so dir already exists when its path is taken.
  Impressora impressora{dir.path()};
  bool comImpressora = true, comEmail = true;
  std::vector<std::string> anexos;
  std::string dados, nome;
  bool pdfExistiaAoEnviar = false;
  TImpressoraNFSeLegado* DANFSE() override { return comImpressora ? &impressora : nullptr; }
  bool TemEmail() const override { return comEmail; }
  void EnviarEmail(const std::string&, const std::string&, const std::vector<std::string>&,
                   const std::vector<std::string>&, const std::vector<std::string>& a, const std::string& d,
                   const std::string& n, const std::vector<std::string>&) override {
    anexos = a;
    dados = d;
    nome = n;
    // Looked up during the call, because a PDF that is not to be kept is gone once the note's
    // EnviarEmail returns; the PDF comes last in the list.
    pdfExistiaAoEnviar = !a.empty() && std::filesystem::exists(a.back());
  }
};

TEST(NotasFiscaisLegado, PrintingAndMailingGoThroughTheComponentsParts) {
  ComImpressoraEEmail c;
  TNotasFiscais notas(c);
  auto& n = notas.Add();
  Preencher(n.NFSe(), "15");
  n.LerXML(n.GerarXML());
  n.Imprimir();
  notas.Imprimir();
  ASSERT_EQ(c.impressora.impressas.size(), 2u);
  EXPECT_EQ(c.impressora.impressas[0], &n.NFSe());
  EXPECT_EQ(c.impressora.impressas[1], nullptr);  // every note
  EXPECT_EQ(c.impressora.Provedor, proWebISSv2);

  // The first true asks for a PDF, the last false has it deleted after sending. The caller's
  // attachment stays in front and the PDF is added behind it.
  n.EnviarEmail("cliente@exemplo.com.br", "NFS-e", {"Segue a nota."}, true, {}, {"/tmp/contrato.pdf"}, {}, false);
  ASSERT_EQ(c.anexos.size(), 2u);
  EXPECT_EQ(c.anexos[0], "/tmp/contrato.pdf");
  EXPECT_TRUE(c.pdfExistiaAoEnviar);
  EXPECT_FALSE(std::filesystem::exists(c.anexos[1]));  // not kept
  EXPECT_EQ(c.dados, n.XMLOriginal);
  EXPECT_EQ(c.nome, "RPS15-nfse.xml");
  n.EnviarEmail("cliente@exemplo.com.br", "NFS-e", {}, true);
  EXPECT_TRUE(std::filesystem::exists(c.anexos.back()));  // kept by default

  c.comImpressora = false;
  // One action goes through a note, the other through the list, and both must refuse with the same
  // message. ADD_FAILURE is reached only if nothing was thrown.
  for (const auto& acao : std::vector<std::function<void()>>{[&] { n.Imprimir(); }, [&] { notas.ImprimirPDF(); }}) {
    try {
      acao();
      ADD_FAILURE() << "printed without a printer";
    } catch (const ERUDaNFSeException& e) {
      EXPECT_STREQ(e.what(), "Componente DANFSE não associado.");
    }
  }
  c.comEmail = false;
  try {
    // The printer is still switched off, so the PDF argument is false: the refusal must be about
    // the mail component.
    n.EnviarEmail("a@b.com", "x", {}, false);
    ADD_FAILURE() << "mailed without a mail component";
  } catch (const ERUDaNFSeException& e) {
    EXPECT_STREQ(e.what(), "Componente RUDaMail não associado");
  }
}

}  // namespace
}  // namespace nfse::legado
