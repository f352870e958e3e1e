/*
 * Checks the legacy component by itself, without a municipality to talk to. ServicosDeTeste stands
 * in for the web-service set and writes each call down as a line of text, so a test sees which
 * operations got past the component's own checks and with which arguments. Componente sets the
 * component up over ini files in a temporary folder and gathers its log; its Notas fills the note
 * list and its Erro turns an exception into text. The later tests cover the helpers around the
 * operations: identifiers, addresses and links, schema files, the integrity hash, status events,
 * configuration copies and stored credentials.
 */
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/legado/componente/pnfsRUDaNFSe.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

namespace fs = std::filesystem;

// Each city leads to another provider, which is how a test chooses the limit on direct generation.
// Curitiba also has names and link bases per environment, _H for testing and _P for production,
// which fill %NomeMunicipio% and %LinkURL%.
const char* const kCidades =
    "[4106902]\nProvedor=Betha\nNome=Curitiba\nUF=PR\nNomeURL_H=curitibahml\nNomeURL_P=curitiba\n"
    "LinkURL_H=http://hml.link\nLinkURL_P=http://pro.link\n"
    "[3106200]\nProvedor=BHISS\nNome=Belo Horizonte\nUF=MG\n"
    "[3550308]\nProvedor=Ginfes\nNome=Sao Paulo\nUF=SP\n";
// The gaps matter to the address test: neither environment has a cancellation address, and
// production has no query address either, so the fallback to RecepcaoLoteRPS can be seen. The test
// link repeats %NumeroNFSe% to show that each occurrence is replaced.
const char* const kBetha =
    "[Assinar]\nRPS=0\n[XML]\nVersaoXML=2.02\n"
    "[URL_H]\nRecepcaoLoteRPS=http://h/lote\nConsultaNFSe=http://h/consulta\n"
    "[URL_P]\nRecepcaoLoteRPS=http://p/lote\n"
    "[LinkNFSe]\nProducao=%LinkURL%/%NomeMunicipio%?n=%NumeroNFSe%&c=%CodVerif%&im=%InscMunic%&cnpj=%Cnpj%\n"
    "Homologacao=%LinkURL%/%NumeroNFSe%/%NumeroNFSe%/%ChaveAcesso%\n";

// The web-service set as the component sees it: each call is recorded; a lot sent marks
// the notes the provider confirms.
class ServicosDeTeste : public TWebServices {
 public:
  // Keeps references only; both objects belong to Componente. There the list of calls is destroyed
  // before the component that owns this set, so a destructor here must not record anything.
  ServicosDeTeste(std::vector<std::string>& chamadas, TRUDaNFSe& comp) : chamadas_(chamadas), comp_(comp) {}
  // Zero-based positions in the note list. They stay in force for each later Envia, so the list
  // must be long enough for them.
  std::vector<std::size_t> confirmar;

  bool GeraLote(const std::string& lote, int q, bool s) override {
    return Registrar("GeraLote " + lote + " " + std::to_string(q) + (s ? " sincrono" : ""));
  }
  // Marks the notes before returning, because the component looks at Confirmada after this call to
  // decide what to print. EnviaSincrono marks nothing.
  bool Envia(const std::string& lote) override {
    for (std::size_t i : confirmar) comp_.NotasFiscais().Items(i).Confirmada = true;
    return Registrar("Envia " + lote);
  }
  bool EnviaSincrono(const std::string& lote) override { return Registrar("EnviaSincrono " + lote); }
  bool Gera(int rps, int lote) override { return Registrar("Gera " + std::to_string(rps) + " " + std::to_string(lote)); }
  bool TestaEnvio(const std::string& lote) override { return Registrar("TestaEnvio " + lote); }
  bool ConsultaSituacao(const std::string& p, const std::string& l) override {
    return Registrar("ConsultaSituacao " + p + " " + l);
  }
  bool ConsultaURL(const std::string&, const std::string&, const std::string& n, const std::string&) override {
    return Registrar("ConsultaURL " + n);
  }
  bool ConsultaLoteRps(const std::string& l, const std::string& p) override {
    return Registrar("ConsultaLoteRps " + l + " " + p);
  }
  // Number, series and type are joined without separators: 10, A and 1 are recorded as 10A1.
  bool ConsultaNFSeporRps(const std::string& n, const std::string& s, const std::string& t, const std::string&,
                          int) override {
    return Registrar("ConsultaNFSeporRps " + n + s + t);
  }
  bool ConsultaNFSe(const rtl::DateTime&, const rtl::DateTime&, const std::string& n, int, const std::string&,
                    const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&, const std::string&) override {
    return Registrar("ConsultaNFSe " + n);
  }
  bool CancelaNFSe(const std::string& c, const std::string& n, const std::string&, const std::string&,
                   const std::string&, const std::string&, const std::string&, const std::string&,
                   double) override {
    return Registrar("CancelaNFSe " + c + " " + n);
  }
  bool SubstituiNFSe(const std::string& c, const std::string& n, const std::string& m) override {
    return Registrar("SubstituiNFSe " + c + " " + n + " " + m);
  }

 private:
  // Returns true in every case, so a false or an exception seen by a test comes from the component
  // and not from the service set.
  bool Registrar(const std::string& s) {
    chamadas_.push_back(s);
    return true;
  }
  std::vector<std::string>& chamadas_;
  TRUDaNFSe& comp_;
};

// Notes down the RPS number of each note it is given, or todas for a null pointer. PDF printing
// leaves no trace.
class Impressora : public TImpressoraNFSeLegado {
 public:
  std::vector<std::string> impressas;
  void ImprimirDANFSe(const TNFSe* n) override { impressas.push_back(n ? n->IdentificacaoRps.Numero : "todas"); }
  void ImprimirDANFSePDF(const TNFSe*) override {}
};

struct Componente {
  testing_support::TempDir dir;
  TRUDaNFSe comp;
  std::vector<std::string> chamadas;
  // Not an owner: the component takes the object over and this pointer only lets a test set
  // confirmar.
  ServicosDeTeste* ws = nullptr;
  std::vector<std::string> log;

  // Paths are set before the municipality code, which makes the component look up the city and its
  // provider file. The log handler captures this, and the service set refers to members, so a
  // Componente must stay where it was built.
  explicit Componente(int municipio = 4106902) {
    testing_support::writeFile(dir / "Cidades.ini", kCidades);
    testing_support::writeFile(dir / "Betha.ini", kBetha);
    testing_support::writeFile(dir / "BHISS.ini", "[XML]\nVersaoXML=1.00\n");
    testing_support::writeFile(dir / "Ginfes.ini", "[XML]\nVersaoXML=1.00\n");
    auto& g = comp.Configuracoes().Geral();
    g.Salvar = false;
    g.PathIniCidades = g.PathIniProvedor = dir.path().string();
    g.setCodigoMunicipio(municipio);
    comp.Configuracoes().Arquivos().PathRPS = (dir / "rps").string();
    auto servicos = std::make_unique<ServicosDeTeste>(chamadas, comp);
    // Taken before the move, which leaves servicos empty.
    ws = servicos.get();
    comp.SetWebServices(std::move(servicos));
    // Leaves the second argument untouched, so errors are logged and still raised. Tests that want
    // them handled put in their own handler.
    comp.OnGerarLog = [this](const std::string& l, bool&) { log.push_back(l); };
  }
  // Replaces the list, with RPS numbers from 1 to n; zero leaves it empty.
  void Notas(int n) {
    comp.NotasFiscais().Clear();
    for (int i = 1; i <= n; ++i) {
      TNFSe& nfse = comp.NotasFiscais().Add().NFSe();
      nfse.IdentificacaoRps.Numero = std::to_string(i);
      nfse.IdentificacaoRps.Serie = "A";
    }
  }
  std::string Erro(const std::function<bool()>& op) {
    try {
      op();
    } catch (const fiscal::ERUDaDFeException& e) {
      return e.what();
    }
    return "";
  }
};

// An operation that fails its count must leave three traces only: the exception, one log line and
// untouched notes. The limit is inclusive: 50 notes pass and 51 do not.
TEST(RUDaNFSeLegado, LotOperationsCheckTheCountBeforeAnythingIsSignedOrSent) {
  struct Caso {
    const char* operacao;
    int notas;
    const char* erro;  // empty: the call goes through
    const char* chamada;
  };
  // Start of the limit message. The rows of the table give just its tail, such as "50 RPS)
  // excedido. Quantidade atual: 51".
  const std::string excedido = "ERRO: Conjunto de RPS transmitidos (máximo de ";
  const Caso casos[] = {
      {"Enviar", 0, "ERRO: Nenhum RPS adicionado ao Lote", ""},
      {"Enviar", 50, "", "Envia 7"},
      {"Enviar", 51, "50 RPS) excedido. Quantidade atual: 51", ""},
      {"EnviarSincrono", 51, "50 RPS) excedido. Quantidade atual: 51", ""},
      {"EnviarSincrono", 2, "", "EnviaSincrono 7"},
      {"TesteEnviar", 51, "50 RPS) excedido. Quantidade atual: 51", ""},
      {"TesteEnviar", 0, "ERRO: Nenhum RPS adicionado ao Lote", ""},
      {"GerarLote", 11, "10 RPS) excedido. Quantidade atual: 11", ""},
      {"GerarLote", 10, "", "GeraLote 7 10 sincrono"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.operacao) + " " + std::to_string(c.notas));
    Componente t;
    t.Notas(c.notas);
    const std::string op = c.operacao;
    const std::string erro = t.Erro([&] {
      if (op == "Enviar") return t.comp.Enviar(7);
      if (op == "EnviarSincrono") return t.comp.EnviarSincrono(7);
      if (op == "TesteEnviar") return t.comp.TesteEnviar(7);
      // Here the limit of 10 comes from the caller, whereas the other operations apply their own
      // 50.
      return t.comp.GerarLote(7, 10, true);
    });
    if (*c.erro == '\0') {
      EXPECT_EQ(erro, "");
      EXPECT_EQ(t.chamadas, std::vector<std::string>{c.chamada});
      // The notes have been turned into XML by the time the call is made. In the failing cases the
      // same field must be empty, which proves the count is checked first.
      EXPECT_NE(t.comp.NotasFiscais().Items(0).XMLOriginal.find("<Rps"), std::string::npos);
      continue;
    }
    // rfind with position 0 tests for a prefix: a text that begins with ERRO is the whole message,
    // and any other is added to the common start.
    const std::string esperado = std::string(c.erro).rfind("ERRO", 0) == 0 ? c.erro : excedido + c.erro;
    EXPECT_EQ(erro, esperado);
    // The log puts its own ERRO: before the exception text, which already starts with one, so the
    // word stands there twice.
    EXPECT_EQ(t.log, std::vector<std::string>{"ERRO: " + esperado});
    EXPECT_TRUE(t.chamadas.empty());
    if (c.notas > 0) {
      EXPECT_EQ(t.comp.NotasFiscais().Items(0).XMLOriginal, "");
    }
  }
}

TEST(RUDaNFSeLegado, DirectGenerationTakesThreeNotesForThreeProvidersAndOneForTheOthers) {
  struct Caso {
    int municipio, notas;
    const char* erro;
  };
  // 3106200 leads to BHISS, which takes up to three notes, and 3550308 to Ginfes, which takes one.
  // The message for an empty list says componente here, not Lote as for the lot operations.
  const Caso casos[] = {
      {3106200, 2, ""},
      {3106200, 3, ""},
      {3106200, 4, "ERRO: Conjunto de RPS transmitidos (máximo de 3 RPS) excedido. Quantidade atual: 4"},
      {3550308, 2, "ERRO: Conjunto de RPS transmitidos (máximo de 1 RPS) excedido. Quantidade atual: 2"},
      {3550308, 1, ""},
      {3550308, 0, "ERRO: Nenhum RPS adicionado ao componente"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.municipio) + " " + std::to_string(c.notas));
    Componente t(c.municipio);
    t.Notas(c.notas);
    EXPECT_EQ(t.Erro([&] { return t.comp.Gerar(5, 2); }), c.erro);
    // The RPS number comes first and the lot second, so Gerar(5, 2) is recorded as Gera 5 2.
    EXPECT_EQ(t.chamadas, *c.erro ? std::vector<std::string>{} : std::vector<std::string>{"Gera 5 2"});
  }
}

// A handler that takes the error suppresses the exception, so nothing unwinds the call; the
// operation has to stop by itself and return false before it signs or sends.
TEST(RUDaNFSeLegado, AnErrorTheLogHandlerTakesStillEndsTheOperation) {
  Componente t;
  t.comp.OnGerarLog = [&](const std::string& l, bool& tratado) {
    t.log.push_back(l);
    tratado = true;
  };
  // Three different checks fail in turn: 51 notes in a lot, a substitution with no note, and
  // direct generation with two notes where the provider takes one. That gives the three log
  // entries expected below.
  t.Notas(51);
  EXPECT_FALSE(t.comp.Enviar(1));
  t.Notas(0);
  EXPECT_FALSE(t.comp.SubstituirNFSe("1", "2"));
  t.Notas(2);
  EXPECT_FALSE(t.comp.Gerar(1));
  EXPECT_TRUE(t.chamadas.empty());
  EXPECT_EQ(t.log.size(), 3u);
  EXPECT_EQ(t.comp.NotasFiscais().Items(0).XMLOriginal, "");
}

// Each call fills in one argument more than the last and so reaches the next check. With code,
// number and note present, only the final call gets to the service set.
TEST(RUDaNFSeLegado, SubstitutionChecksTheCodeThenTheNumberThenTheNotes) {
  Componente t;
  EXPECT_EQ(t.Erro([&] { return t.comp.SubstituirNFSe("", ""); }), "ERRO: Código de Cancelamento não informado");
  EXPECT_EQ(t.Erro([&] { return t.comp.SubstituirNFSe("1", ""); }), "ERRO: Numero da NFS-e não informada");
  EXPECT_EQ(t.Erro([&] { return t.comp.SubstituirNFSe("1", "9"); }), "ERRO: Nenhum RPS adicionado ao Lote");
  t.Notas(1);
  EXPECT_TRUE(t.comp.SubstituirNFSe("1", "9", "erro"));
  EXPECT_EQ(t.chamadas, std::vector<std::string>{"SubstituiNFSe 1 9 erro"});
}

TEST(RUDaNFSeLegado, QueriesAndCancellationPassTheirArgumentsOn) {
  Componente t;
  // The two queries take their arguments in opposite order, protocol first here and lot first in
  // ConsultarLoteRps. The letters P and L in the values would reveal a swap.
  EXPECT_TRUE(t.comp.ConsultarSituacao("P1", "L1"));
  EXPECT_TRUE(t.comp.ConsultarLoteRps("L2", "P2"));
  EXPECT_TRUE(t.comp.ConsultarNFSeporRps("10", "A", "1"));
  EXPECT_TRUE(t.comp.CancelarNFSe("2", "77"));
  EXPECT_EQ(t.chamadas, (std::vector<std::string>{"ConsultaSituacao P1 L1", "ConsultaLoteRps L2 P2",
                                                  "ConsultaNFSeporRps 10A1", "CancelaNFSe 2 77"}));
  // Without a service set the component raises its own error and does not follow a null pointer.
  TRUDaNFSe semServicos;
  EXPECT_THROW(semServicos.ConsultarLoteRps("1", "2"), fiscal::ERUDaDFeException);
}

TEST(RUDaNFSeLegado, ConfirmedNotesArePrintedAfterASendWhenAsked) {
  Componente t;
  t.Notas(3);
  // Positions 0 and 2 are the notes numbered 1 and 3, the numbers expected from the printer later.
  t.ws->confirmar = {0, 2};
  EXPECT_TRUE(t.comp.Enviar(1, true));  // no printer: nothing printed, no failure

  Impressora impressora;
  t.comp.SetDANFSE(&impressora);
  // Moves the status away from idle first; otherwise the check after the send would hold even if
  // Enviar never reset it.
  t.comp.SetStatus(stNFSeRecepcao);
  EXPECT_TRUE(t.comp.Enviar(1, false));
  EXPECT_TRUE(impressora.impressas.empty());
  EXPECT_EQ(t.comp.Status(), stNFSeIdle);

  // Clears the marks of the earlier sends, so what gets printed depends on the confirmations of
  // this call alone.
  t.comp.NotasFiscais().Items(0).Confirmada = false;
  t.comp.NotasFiscais().Items(2).Confirmada = false;
  EXPECT_TRUE(t.comp.Enviar(1, true));
  EXPECT_EQ(impressora.impressas, (std::vector<std::string>{"1", "3"}));

  Impressora outra;
  // The notice detaches the printer in use, even though the object named is outra and not the one
  // set before.
  t.comp.Notification(&outra);
  EXPECT_EQ(t.comp.DANFSE(), nullptr);
}

// The short form is number plus series, taking the note's number if there is one and the RPS
// number otherwise: 123A, then 7A.
TEST(RUDaNFSeLegado, TheNoteIdentifier) {
  Componente t;
  TNFSe n;
  n.Numero = "123";
  n.IdentificacaoRps.Numero = "7";
  n.IdentificacaoRps.Serie = "A";
  EXPECT_EQ(t.comp.GetNumID(n), "123A");
  n.Numero.clear();
  EXPECT_EQ(t.comp.GetNumID(n), "7A");

  t.comp.Configuracoes().Arquivos().NomeLongoNFSe = true;
  t.comp.Configuracoes().WebServices().setUF("PR");
  n.Prestador.Cnpj = "12.345.678/0001-95";
  n.DataEmissao = rtl::DateTime{{2024, 3, 5}, {}};
  // The long form has fixed widths: 41 for PR, year and month as 2403, the CNPJ stripped to 14
  // digits, a constant 56, and the number padded to 15 digits. The literals are split along these
  // parts and joined by the compiler.
  EXPECT_EQ(t.comp.GetNumID(n), "41" "2403" "12345678000195" "56" "000000000000007");
  n.PrestadorServico.IdentificacaoPrestador.Cnpj = "99887766000155";
  n.IdentificacaoRps.Numero = "7X";
  // Two rules at once: the CNPJ of PrestadorServico wins over that of Prestador, and a number that
  // is not purely digits, 7X, counts as zero and does not raise an error.
  EXPECT_EQ(t.comp.GetNumID(n), "41" "2403" "99887766000155" "56" "000000000000000");

  try {
    t.comp.GetNumID(nullptr);
    ADD_FAILURE();
  } catch (const nfse::ERUDaNFSeException& e) {
    EXPECT_STREQ(e.what(), "Não foi informado o objeto TNFSe para gerar a chave!");
  }
}

// An operation without an address of its own falls back to RecepcaoLoteRPS of the same
// environment, never to the other environment. The component starts in the test environment.
TEST(RUDaNFSeLegado, UrlsAndLinksOfTheEnvironment) {
  Componente t;
  double versao = 2.02;
  std::string url = "antes";
  t.comp.LerServicoDeParams(LayNfseConsultaNfse, versao, url);
  EXPECT_EQ(url, "http://h/consulta");
  t.comp.LerServicoDeParams(LayNfseCancelaNfse, versao, url);
  EXPECT_EQ(url, "http://h/lote");
  EXPECT_EQ(versao, 2.02);
  // The number fills both of its places and K goes into %ChaveAcesso%. X is not used, since this
  // template has no %CodVerif%.
  EXPECT_EQ(t.comp.LinkNFSe(std::int64_t{55}, "X", "K"), "http://hml.link/55/55/K");

  auto& g = t.comp.Configuracoes().Geral();
  g.Emitente.InscMun = "123";
  g.Emitente.CNPJ = "11222333000181";
  t.comp.Configuracoes().WebServices().Ambiente = fiscal::taProducao;
  t.comp.LerServicoDeParams(LayNfseConsultaNfse, versao, url);
  EXPECT_EQ(url, "http://p/lote");
  // A number given as a double is written without decimals, 42.0 as 42. The percent sign inside
  // the verification code is copied as it is, neither encoded nor mistaken for the start of a
  // placeholder.
  EXPECT_EQ(t.comp.LinkNFSe(42.0, "AB%C"),
            "http://pro.link/curitiba?n=42&c=AB%C&im=123&cnpj=11222333000181");
}

// infNFSe decides even when infCanc comes before it in the text, and a document with neither
// counts as a note. Confirmed codes are a subset of processed ones: 110, 301 and 302 are processed
// but not confirmed, and 101 is neither.
TEST(RUDaNFSeLegado, SchemaKindsAndAnswerCodes) {
  EXPECT_EQ(TRUDaNFSe::IdentificaSchema("<x><infCanc/><infNFSe/></x>"), schNFSe);
  EXPECT_EQ(TRUDaNFSe::IdentificaSchema("<x><infCanc/></x>"), schCancNFSe);
  EXPECT_EQ(TRUDaNFSe::IdentificaSchema("<x/>"), schNFSe);
  for (int v : {100, 150}) EXPECT_TRUE(TRUDaNFSe::cStatConfirmada(v)) << v;
  for (int v : {110, 301, 302, 101}) EXPECT_FALSE(TRUDaNFSe::cStatConfirmada(v)) << v;
  for (int v : {100, 110, 150, 301, 302}) EXPECT_TRUE(TRUDaNFSe::cStatProcessado(v)) << v;
  for (int v : {0, 101, 303}) EXPECT_FALSE(TRUDaNFSe::cStatProcessado(v)) << v;
  TRUDaNFSe c;
  EXPECT_EQ(c.SchemaDoServico(LayOutToServico(LayNfseConsultaLote)), "ConsNFSe");
  EXPECT_EQ(c.SchemaDoServico(LayOutToServico(LayNfseSubstituiNfse)), "SubNFSe");
  EXPECT_EQ(c.SchemaDoServico("SemServico"), "");
}

// From the input only a, b and c survive: the space, CR, LF, tab and the two UTF-8 bytes of ç are
// dropped. The access key is appended, so the SHA-512 is taken over abcCHAVE.
TEST(RUDaNFSeLegado, TheIntegrityHashTakesTheVisibleCharactersAndTheAccessKey) {
  Componente t;
  t.comp.SSL().setSSLCryptLib(fiscal::cryOpenSSL);
  t.comp.Configuracoes().Geral().Emitente.WebChaveAcesso = "CHAVE";
  unsigned char d[SHA512_DIGEST_LENGTH];
  const std::string esperado = "abcCHAVE";
  SHA512(reinterpret_cast<const unsigned char*>(esperado.data()), esperado.size(), d);
  std::ostringstream hex;
  // Two lowercase hex digits per byte; without the added zero, a byte such as 10 would come out as
  // a and shorten the text. The cast to int makes the stream print a number and not a character.
  for (unsigned char b : d) hex << std::hex << (b < 16 ? "0" : "") << int(b);
  EXPECT_EQ(t.comp.GerarIntegridade("a b\r\n\tc\xC3\xA7"), hex.str());
}

TEST(RUDaNFSeLegado, StatusChangesAreAnnouncedOnce) {
  TRUDaNFSe c;
  std::vector<TStatusRUDaNFSe> vistos;
  c.OnStatusChange = [&](TRUDaNFSe& comp) { vistos.push_back(comp.Status()); };
  // A new component is already idle, so this changes nothing and raises no event; nor does the
  // repeated stNFSeConsulta.
  c.SetStatus(stNFSeIdle);
  c.SetStatus(stNFSeConsulta);
  c.SetStatus(stNFSeConsulta);
  // The status turns to stNFSeEmail before the missing mail component is noticed, and goes back to
  // idle although the call throws. Both changes are announced.
  EXPECT_THROW(c.EnviarEmail("a@b.c", "x", nullptr, nullptr, nullptr, nullptr, "", nullptr, nullptr),
               fiscal::ERUDaDFeException);  // no mail component
  EXPECT_EQ(vistos, (std::vector<TStatusRUDaNFSe>{stNFSeConsulta, stNFSeEmail, stNFSeIdle}));
}

// Assign brings over the provider and the issuer's data, including nested fields, but neither the
// service addresses nor the list of login parameters.
TEST(RUDaNFSeLegado, AFreshConfigurationAndItsCopies) {
  TRUDaNFSe c;
  auto& conf = c.Configuracoes();
  EXPECT_EQ(conf.Geral().Provedor(), proNenhum);
  EXPECT_FALSE(conf.Geral().ConsultaLoteAposEnvio);
  EXPECT_EQ(conf.WebServices().ResourceName, "RUDaNFSeServicos");

  Componente t;
  auto& g = t.comp.Configuracoes().Geral();
  g.Emitente.WebChaveAcesso = "K";
  g.Emitente.DadosEmitente.Bairro = "Centro";
  g.Emitente.DadosSenhaParams.push_back({"Usuario", "u"});
  conf.Geral().Assign(g);
  EXPECT_EQ(conf.Geral().Provedor(), proBetha);
  EXPECT_EQ(conf.Geral().ConfigURL().HomRecepcaoLoteRPS, "");
  EXPECT_EQ(conf.Geral().Emitente.WebChaveAcesso, "K");
  EXPECT_EQ(conf.Geral().Emitente.DadosEmitente.Bairro, "Centro");
  EXPECT_TRUE(conf.Geral().Emitente.DadosSenhaParams.empty());
}

TEST(RUDaNFSeLegado, CredentialsAreSealedInTheIniAndMaskedInSavedCopies) {
  testing_support::TempDir chave;
  // Must be set before GravarIni and LerIni, which need the same key to seal the values and open
  // them again. The setting is global, so the test resets it at the end.
  secrets::setKeyFile(chave / "vorlen.key");
  Componente t;
  auto& e = t.comp.Configuracoes().Geral().Emitente;
  e.WebUser = "loja";
  // The ampersand makes the plain value differ from its XML form, s3cr&amp;t, which is what
  // masking has to recognise in the saved text.
  e.WebSenha = "s3cr&t";
  e.WebFraseSecr = "frase secreta";
  e.WebChaveAcesso = "CHAVE-9";

  auto ini = ini::IniFile::fromText("");
  t.comp.Configuracoes().Geral().GravarIni(ini);
  const std::string texto = ini.text();
  for (const char* s : {"s3cr&t", "frase secreta", "CHAVE-9"}) EXPECT_EQ(texto.find(s), std::string::npos) << s;
  // The user name stays readable in the ini; only the password, the phrase and the key are sealed.
  EXPECT_NE(texto.find("loja"), std::string::npos);
  TRUDaNFSe outro;
  outro.Configuracoes().Geral().LerIni(ini);
  EXPECT_EQ(outro.Configuracoes().Geral().Emitente.WebSenha, "s3cr&t");
  EXPECT_EQ(outro.Configuracoes().Geral().Emitente.WebChaveAcesso, "CHAVE-9");

  // The salvo folder does not exist yet, so Gravar has to create it.
  const fs::path arquivo = t.dir / "salvo" / "1-env-lot.xml";
  ASSERT_TRUE(t.comp.Gravar(arquivo.string(),
                            "<Lote><Senha>s3cr&amp;t</Senha><Frase>frase secreta</Frase>"
                            "<Chave a=\"CHAVE-9\"/><Numero>CHAVE-90</Numero></Lote>"));
  std::ifstream in(arquivo);
  std::stringstream salvo;
  salvo << in.rdbuf();
  EXPECT_NE(salvo.str().find("<Senha>****</Senha><Frase>****</Frase><Chave a=\"****\"/>"), std::string::npos);
  // Masking applies to a whole element or attribute value. CHAVE-90 merely begins with the key
  // CHAVE-9 and must be saved unchanged.
  EXPECT_NE(salvo.str().find("<Numero>CHAVE-90</Numero>"), std::string::npos);
  secrets::setKeyFile({});
}

TEST(RUDaNFSeLegado, TheSchemaFileOfAnOperation) {
  Componente t;
  fs::create_directories(t.dir / "schemas");
  testing_support::writeFile(t.dir / "schemas" / "ConsNFSe_v1.00.xsd", "<xs:schema/>");
  testing_support::writeFile(t.dir / "schemas" / "CancNFSe_v2.02.xsd", "<xs:schema/>");
  t.comp.Configuracoes().Arquivos().setPathSchemas((t.dir / "schemas").string());
  // The name is the schema's name, _v and the version with two decimals, so 1.0 selects
  // ConsNFSe_v1.00.xsd. The folder holds nothing for the URL query below, and the result is then
  // an empty name, not an exception.
  EXPECT_EQ(fs::path(t.comp.GerarNomeArqSchema(LayNfseConsultaLote, 1.0)).filename(), "ConsNFSe_v1.00.xsd");
  EXPECT_EQ(fs::path(t.comp.GerarNomeArqSchema(LayNfseCancelaNfse, 2.02)).filename(), "CancNFSe_v2.02.xsd");
  EXPECT_EQ(t.comp.GerarNomeArqSchema(LayNfseConsultaURL, 1.0), "");
}

}  // namespace
}  // namespace nfse::legado
